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

// Every number is written the one way, in decimal digits: an optional sign,
// digits with an optional fraction (and, where fractions are allowed, an
// exponent). No hexadecimal, no "inf" or "nan", no spaces, as for the C
// library's parse that would take them for some types and not for others.
inline bool decimalText(const std::string& s, bool fraction) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t whole = digits();
    if (!fraction) return whole > 0 && i == s.size();
    size_t part = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        part = digits();
    }
    if (whole + part == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// The parse stopped at the end of the text, not at a NUL inside it.
inline bool wholeText(const std::string& s, const char* end) { return end == s.c_str() + s.size(); }

// The C library's parse of the whole text into *v: false when the text is
// empty, the parse stops short of its end or reports the value out of range.
template <class T, class Parse>
bool parseWhole(const std::string& s, Parse parse, T* v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    *v = parse(s.c_str(), &end);
    return errno == 0 && wholeText(s, end);
}

// A 32-bit whole number.
inline bool toInt(const std::string& s, int* out) {
    long v = 0;
    if (!decimalText(s, false)) return false;
    if (!parseWhole(s, [](const char* p, char** end) { return std::strtol(p, end, 10); }, &v) || v < INT_MIN ||
        v > INT_MAX)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// A whole number of 0 or more, up to 2^64 - 1.
inline bool toCount(const std::string& s, uint64_t* out) {
    if (s.empty() || s[0] == '-' || s[0] == '+' || !decimalText(s, false)) return false;
    unsigned long long v = 0;
    if (!parseWhole(s, [](const char* p, char** end) { return std::strtoull(p, end, 10); }, &v)) return false;
    *out = v;
    return true;
}

// A finite number of type T (double or float), read by the parse for that type.
template <class T, class Parse>
bool toFinite(const std::string& s, Parse parse, T* out) {
    T v = 0;
    if (!decimalText(s, true) || !parseWhole(s, parse, &v) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A finite number.
inline bool toDouble(const std::string& s, double* out) {
    return toFinite(s, [](const char* p, char** end) { return std::strtod(p, end); }, out);
}

// A finite number that fits a float.
inline bool toFloat(const std::string& s, float* out) {
    return toFinite(s, [](const char* p, char** end) { return std::strtof(p, end); }, out);
}

}  // namespace number_text
