#pragma once
// The settings record as one piece of text, the form the browser's storage
// keeps it in (one item, replaced whole, so a group of writes lands together
// or not at all). A header line, then one line per key:
//     mergefall record 1
//     i 2 globleHammer
//     f 0.5 globleScore
//     b 1 FirstTimeLaunch
// type (b, i, f), the value, then the key as the rest of the line (maybe
// empty) with '%', control bytes and bytes that are not UTF-8 written as %XX
// (%25, %0A, ...). Values keep every bit of the double they are held in; a
// float key's NaN and infinities are written "nan", "inf", "-inf". Text that
// does not read back exactly is damaged.
// Plain C++ (no browser needed), so the native tests check it too.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/SettingsStore.h"
#include "engine/Utf8.h"

namespace eng::record_text {

inline constexpr std::string_view kHeader = "mergefall record 1";

// '%', control bytes and bytes that are not UTF-8 are written as %XX, so that
// any key the store takes comes back byte for byte through the browser's
// storage, which keeps text only.
inline std::string escapeKey(std::string_view key) {
    std::string out;
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < key.size();) {
        const auto c = static_cast<unsigned char>(key[i]);
        const size_t n = c >= 0x80 ? utf8::sequenceAt(key, i) : 1;
        if (n > 1) {
            out.append(key.substr(i, n));
            i += n;
            continue;
        }
        if (c == '%' || c < 0x20 || c == 0x7f || c >= 0x80) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

inline std::optional<std::string> unescapeKey(std::string_view text) {
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int high = i + 1 < text.size() ? hex(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// A value as text that reads back as the same value: every bit of a finite
// one, and NaN and the infinities (which a float key can hold) by name.
inline std::string valueText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char number[40];
    std::snprintf(number, sizeof number, "%.17g", v);
    return number;
}

inline std::string encode(const std::map<std::string, StoreValue>& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, v] : values) {
        const char type = v.type == StoreType::Bool ? 'b' : v.type == StoreType::Int ? 'i' : 'f';
        out += type;
        out += ' ';
        out += valueText(v.value);
        out += ' ';
        out += escapeKey(key);
        out += '\n';
    }
    return out;
}

// The values, or nothing with *why set to what is wrong (one line).
inline std::optional<std::map<std::string, StoreValue>> decode(std::string_view text, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (text.substr(0, kHeader.size()) != kHeader || text.size() == kHeader.size() || text[kHeader.size()] != '\n')
        return fail("it does not start with the line '" + std::string(kHeader) + "'");
    if (text.back() != '\n') return fail("its last line is cut short");
    std::map<std::string, StoreValue> values;
    size_t pos = kHeader.size() + 1;
    int lineNo = 1;
    while (pos < text.size()) {
        ++lineNo;
        const size_t end = text.find('\n', pos);
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // The key may be empty: the line ends with the space after the value.
        if (line.size() < 4 || line[1] != ' ') return fail(where + "not 'type value key'");
        StoreValue v;
        switch (line[0]) {
        case 'b': v.type = StoreType::Bool; break;
        case 'i': v.type = StoreType::Int; break;
        case 'f': v.type = StoreType::Float; break;
        default: return fail(where + "unknown type '" + std::string(1, line[0]) + "'");
        }
        const size_t gap = line.find(' ', 2);
        if (gap == std::string_view::npos || gap == 2) return fail(where + "not 'type value key'");
        const std::string number(line.substr(2, gap - 2));
        char* stop = nullptr;
        v.value = std::strtod(number.c_str(), &stop);
        const bool named = number == "nan" || number == "inf" || number == "-inf";
        if (*stop != '\0' || (!std::isfinite(v.value) && !(named && v.type == StoreType::Float)))
            return fail(where + "'" + number + "' is not a number");
        if (v.type == StoreType::Bool && v.value != 0 && v.value != 1) return fail(where + "a bool is 0 or 1");
        if (v.type == StoreType::Int &&
            (v.value != std::floor(v.value) || v.value < -2147483648.0 || v.value > 2147483647.0))
            return fail(where + "'" + number + "' is not a 32-bit whole number");
        std::optional<std::string> key = unescapeKey(line.substr(gap + 1));
        if (!key) return fail(where + "bad % escape in the key");
        if (!values.emplace(std::move(*key), v).second) return fail(where + "the key appears twice");
    }
    return values;
}

}  // namespace eng::record_text
