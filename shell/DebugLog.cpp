/*
 * Appends each tagged line to one in-process list and, on request, prints it to stderr too.
 */
#include "shell/DebugLog.h"

#include <cstdio>
#include <cstdlib>

namespace debug_log {

namespace {
std::vector<std::string>& store() {
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

void write(const std::string& tag, const std::string& text) {
    store().push_back(tag + ": " + text);
    // Looked up at every write; an empty value counts as unset.
    const char* echo = std::getenv("MERGEFALL_DEBUG_LOG");
    if (echo && *echo) std::fprintf(stderr, "D/%s: %s\n", tag.c_str(), text.c_str());
}

const std::vector<std::string>& lines() { return store(); }

void clear() { store().clear(); }

}  // namespace debug_log
