#pragma once
// Numbers as flags and script lines write them: the whole text must be the
// number, and it must fit.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace number_text {

// The parse stopped at the end of the text, not at a NUL inside it.
inline bool wholeText(const std::string& s, const char* end) { return end == s.c_str() + s.size(); }

// A 32-bit whole number.
inline bool toInt(const std::string& s, int* out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || errno != 0 || !wholeText(s, end) || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

// A whole number of 0 or more, up to 2^64 - 1.
inline bool toCount(const std::string& s, uint64_t* out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || !wholeText(s, end)) return false;
    *out = v;
    return true;
}

// A finite number.
inline bool toDouble(const std::string& s, double* out) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || errno != 0 || !wholeText(s, end) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A finite number that fits a float.
inline bool toFloat(const std::string& s, float* out) {
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (s.empty() || errno != 0 || !wholeText(s, end) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace number_text
