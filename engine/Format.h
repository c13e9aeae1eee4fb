/*
 * Formats printf-style arguments into a std::string, trying a stack buffer first and going to the
 * heap only for results of 512 characters or more.
 */
#pragma once
// printf-style formatting for picture names and number texts.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace eng {

[[gnu::format(printf, 1, 2)]] inline std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // A negative count means an encoding error and gives an empty string.
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    // One extra character for the terminator vsnprintf writes; the final resize drops it.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up ap, so it has to be started again.
    va_start(ap, fmt);
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    va_end(ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace eng
