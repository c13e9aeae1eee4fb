/*
 * Starts from fixed defaults, lets non-empty environment variables replace them, and keeps the
 * first result for the whole run.
 */
#include "shell/AppSettings.h"

#include <cstdlib>

namespace {

void override(std::string& value, const char* variable) {
    const char* v = std::getenv(variable);
    if (v && *v) value = v;
}

}  // namespace

AppSettings AppSettings::defaults() {
    return {"Mergefall", "org/mergefall/app/AppActivity", "https://play.google.com/store/apps/dev?id=mergefall"};
}

AppSettings AppSettings::fromEnvironment() {
    AppSettings s = defaults();
    override(s.windowName, "MERGEFALL_WINDOW_NAME");
    override(s.hostActivityClass, "MERGEFALL_HOST_CLASS");
    override(s.developerPage, "MERGEFALL_DEVELOPER_PAGE");
    return s;
}

const AppSettings& AppSettings::current() {
    static const AppSettings settings = fromEnvironment();
    return settings;
}

// Points into the string held by current()'s static, which is never modified, so no copy is
// needed.
const char* AppActivityClassName = AppSettings::current().hostActivityClass.c_str();
