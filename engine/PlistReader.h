#pragma once
// Reads the flat XML property lists that describe particle emitters: one
// <dict> of <key> followed by <real>, <integer>, <string>, <true/> or <false/>.
#include <map>
#include <optional>
#include <string>

namespace eng {

struct PlistDict {
    std::map<std::string, std::string> values;
    double number(const std::string& key, double fallback = 0) const;
    std::string text(const std::string& key, const std::string& fallback = {}) const;
};

// Parses the text of a property list. Returns nullopt and fills `error` when
// the text is not a well-formed flat dictionary.
std::optional<PlistDict> parsePlist(const std::string& xml, std::string* error = nullptr);
std::optional<PlistDict> readPlistFile(const std::string& path, std::string* error = nullptr);

}  // namespace eng
