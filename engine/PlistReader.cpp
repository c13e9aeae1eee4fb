#include "engine/PlistReader.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "engine/AssetFile.h"

namespace eng {

// Falls back when the key is absent and also when its text does not start with a number. Trailing
// text is ignored: "12px" gives 12, while "" or "px" gives the fallback.
double PlistDict::number(const std::string& key, double fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    const char* s = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // strtod leaves end at s when it could convert nothing, which tells a real 0 from text that is
    // no number.
    return end == s ? fallback : v;
}

std::string PlistDict::text(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

namespace {

// Holds a reference, so the text must outlive the cursor. The index i stays within 0..s.size(),
// which keeps the compare and find calls in range.
struct Cursor {
    const std::string& s;
    size_t i = 0;
    void skipSpace() {
        for (;;) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
            // Only "<!" and "<?" open what is skipped; a tag or text is where the skipping ends.
            if (i + 1 >= s.size() || s[i] != '<' || (s[i + 1] != '!' && s[i + 1] != '?')) return;
            // Comments are tested before the general "<!" case, because a comment may hold a '>':
            // in "<!-- a > b -->" the general case would stop in the middle.
            if (s.compare(i, 4, "<!--") == 0) {
                size_t e = s.find("-->", i + 4);
                // Without an end mark the rest of the text is skipped, so the next tag read fails
                // instead of looping here.
                i = e == std::string::npos ? s.size() : e + 3;
                continue;
            }
            if (s.compare(i, 2, "<?") == 0) {
                size_t e = s.find("?>", i + 2);
                i = e == std::string::npos ? s.size() : e + 2;
                continue;
            }
            if (s.compare(i, 2, "<!") == 0) {
                size_t e = s.find('>', i + 2);
                i = e == std::string::npos ? s.size() : e + 1;
                continue;
            }
            return;
        }
    }
    // Reads "<name ...>" or "<name/>"; returns the name, sets selfClosing.
    bool openTag(std::string* name, bool* selfClosing) {
        skipSpace();
        // A closing tag is refused without being consumed, so the caller can still try closeTag at
        // the same place.
        if (i >= s.size() || s[i] != '<' || (i + 1 < s.size() && s[i + 1] == '/')) return false;
        size_t e = s.find('>', i);
        if (e == std::string::npos) return false;
        // The tag's inside, i + 1 to innerEnd, without a closing slash; its name ends at a space.
        size_t innerEnd = e;
        *selfClosing = innerEnd > i + 1 && s[innerEnd - 1] == '/';
        // For "<true/>" the slash is at 5 and '>' at 6, so innerEnd drops from 6 to 5 and the name
        // is the four letters from 1. Attributes after a space are passed over unread.
        if (*selfClosing) --innerEnd;
        size_t nameEnd = i + 1;
        while (nameEnd < innerEnd && s[nameEnd] != ' ' && s[nameEnd] != '\t' && s[nameEnd] != '\r' && s[nameEnd] != '\n')
            ++nameEnd;
        name->assign(s, i + 1, nameEnd - i - 1);
        i = e + 1;
        return !name->empty();
    }
    // Whether "</name>" stands at p (compared in place: no text is built).
    bool closeTagAt(size_t p, const std::string& name) const {
        // The "</" test comes first: once it holds, p + 2 is at most the text's size, so the
        // second compare cannot throw. Requiring '>' right after the name keeps "</keys>" from
        // closing "key".
        return s.compare(p, 2, "</") == 0 && s.compare(p + 2, name.size(), name) == 0 &&
               p + 2 + name.size() < s.size() && s[p + 2 + name.size()] == '>';
    }
    bool closeTag(const std::string& name) {
        skipSpace();
        if (!closeTagAt(i, name)) return false;
        // The three extra characters are "</" and ">": "</key>" is 3 + 3 = 6 long.
        i += name.size() + 3;
        return true;
    }
    // Takes the raw text up to the matching closing tag, passing over closing tags of other names.
    // The cursor stops on that tag, not after it, so closeTag must follow; on failure it does not
    // move.
    bool textUntil(const std::string& name, std::string* out) {
        size_t e = s.find("</", i);
        while (e != std::string::npos && !closeTagAt(e, name)) e = s.find("</", e + 1);
        if (e == std::string::npos) return false;
        *out = s.substr(i, e - i);
        i = e;
        return true;
    }
};

// Entities replaced and the white space around trimmed, in place, in one
// pass: the text is built anew once instead of being shifted at each entity.
void unescape(std::string& v) {
    const std::pair<std::string_view, char> table[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    // Numbers, the most of a particle file's values, have nothing to unescape.
    if (v.find('&') != std::string::npos) {
        std::string out;
        out.reserve(v.size());
        const std::string_view in(v);
        for (size_t i = 0; i < in.size();) {
            bool replaced = false;
            if (in[i] == '&') {
                for (const auto& [from, to] : table) {
                    if (in.compare(i, from.size(), from) == 0) {
                        out += to;
                        i += from.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced) out += in[i++];
        }
        v = std::move(out);
    }
    const size_t a = v.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) {
        v.clear();
        return;
    }
    v.erase(v.find_last_not_of(" \t\r\n") + 1);
    v.erase(0, a);
}

// The offset is where the cursor stands when the error is noticed, which can be just after the
// offending tag, since openTag has already consumed it.
bool fail(std::string* error, const std::string& msg, const Cursor& c) {
    if (error) *error = msg + " at byte " + std::to_string(c.i);
    return false;
}

}  // namespace

std::optional<PlistDict> parsePlist(const std::string& xml, std::string* error) {
    Cursor c{xml};
    std::string name;
    bool self = false;
    if (!c.openTag(&name, &self)) {
        fail(error, "no root element", c);
        return std::nullopt;
    }
    // The <plist> wrapper is optional: a bare <dict> as the root is accepted too, and then no
    // </plist> is asked for at the end.
    bool wrapped = name == "plist";
    if (wrapped && !c.openTag(&name, &self)) {
        fail(error, "empty plist", c);
        return std::nullopt;
    }
    if (name != "dict" || self) {
        fail(error, "expected <dict>", c);
        return std::nullopt;
    }
    PlistDict dict;
    for (;;) {
        // The end of the dictionary is tried before a key; when it is not there, closeTag has
        // skipped only white space and comments, so openTag can go on from the same place.
        if (c.closeTag("dict")) break;
        if (!c.openTag(&name, &self) || name != "key" || self) {
            fail(error, "expected <key> or </dict>", c);
            return std::nullopt;
        }
        std::string key;
        if (!c.textUntil("key", &key) || !c.closeTag("key")) {
            fail(error, "unterminated <key>", c);
            return std::nullopt;
        }
        unescape(key);
        if (!c.openTag(&name, &self)) {
            fail(error, "missing value for key '" + key + "'", c);
            return std::nullopt;
        }
        std::string value;
        // Only these three may be self-closing. The booleans become "1" and "0" so that number()
        // can read them; <real/> and <integer/> are errors, having no digits to give.
        if (self) {
            if (name == "true") value = "1";
            else if (name == "false") value = "0";
            else if (name == "string") value.clear();
            else {
                fail(error, "unsupported empty <" + name + "/> for key '" + key + "'", c);
                return std::nullopt;
            }
        } else if (name == "real" || name == "integer" || name == "string") {
            // The text is not checked to be numeric, even for <real>; number() deals with that
            // when it is asked.
            if (!c.textUntil(name, &value) || !c.closeTag(name)) {
                fail(error, "unterminated <" + name + "> for key '" + key + "'", c);
                return std::nullopt;
            }
            unescape(value);
        } else {
            fail(error, "unsupported value <" + name + "> for key '" + key + "'", c);
            return std::nullopt;
        }
        // When a key occurs twice, the later value replaces the earlier one.
        dict.values[std::move(key)] = std::move(value);
    }
    if (wrapped && !c.closeTag("plist")) {
        fail(error, "expected </plist>", c);
        return std::nullopt;
    }
    return dict;
}

std::optional<PlistDict> readPlistFile(const std::string& path, std::string* error) {
    // Only a regular file of a description's size: a pipe would block the
    // game, and an endless file would fill the memory.
    std::string xml, why;
    if (!asset_file::read(path, asset_file::kLongestDescription, &xml, &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return parsePlist(xml, error);
}

}  // namespace eng
