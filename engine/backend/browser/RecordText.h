#pragma once
// The settings record as one piece of text, the form the browser's storage
// keeps it in (one item, replaced whole, so a group of writes lands together
// or not at all). A header line, then one line per key:
//     mergefall record 1
//     i 2 globleHammer
//     f 0.5 globleScore
//     b 1 FirstTimeLaunch
// type (b, i, f), the value, then the key as the rest of the line with '%',
// CR and LF written as %25, %0D and %0A. Values keep every bit of the double
// they are held in. Text that does not read back exactly is damaged.
// Plain C++ (no browser needed), so the native tests check it too.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/SettingsStore.h"

namespace eng::record_text {

inline constexpr std::string_view kHeader = "mergefall record 1";

inline std::string escapeKey(std::string_view key) {
    std::string out;
    for (char ch : key) {
        if (ch == '%')
            out += "%25";
        else if (ch == '\n')
            out += "%0A";
        else if (ch == '\r')
            out += "%0D";
        else
            out += ch;
    }
    return out;
}

inline std::optional<std::string> unescapeKey(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const std::string_view code = text.substr(i + 1, 2);
        if (code == "25")
            out += '%';
        else if (code == "0A")
            out += '\n';
        else if (code == "0D")
            out += '\r';
        else
            return std::nullopt;
        i += 2;
    }
    return out;
}

inline std::string encode(const std::map<std::string, StoreValue>& values) {
    std::string out(kHeader);
    out += '\n';
    char number[40];
    for (const auto& [key, v] : values) {
        const char type = v.type == StoreType::Bool ? 'b' : v.type == StoreType::Int ? 'i' : 'f';
        std::snprintf(number, sizeof number, "%.17g", v.value);
        out += type;
        out += ' ';
        out += number;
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
        if (line.size() < 5 || line[1] != ' ') return fail(where + "not 'type value key'");
        StoreValue v;
        switch (line[0]) {
        case 'b': v.type = StoreType::Bool; break;
        case 'i': v.type = StoreType::Int; break;
        case 'f': v.type = StoreType::Float; break;
        default: return fail(where + "unknown type '" + std::string(1, line[0]) + "'");
        }
        const size_t gap = line.find(' ', 2);
        if (gap == std::string_view::npos || gap == 2 || gap + 1 >= line.size())
            return fail(where + "not 'type value key'");
        const std::string number(line.substr(2, gap - 2));
        char* stop = nullptr;
        v.value = std::strtod(number.c_str(), &stop);
        if (*stop != '\0' || !std::isfinite(v.value)) return fail(where + "'" + number + "' is not a number");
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
