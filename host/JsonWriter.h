#pragma once
// A small writer for one-line JSON: objects, arrays, strings, numbers (floats
// in their shortest exact form), booleans, null, and ready-made JSON text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Utf8.h"

class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }

    JsonWriter& key(std::string_view k) {
        separate();
        quoted(k);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }

    JsonWriter& value(std::string_view s) {
        separate();
        quoted(s);
        return *this;
    }
    // Without this overload a string literal would convert to bool and be written as true.
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(const std::string& s) { return value(std::string_view(s)); }
    JsonWriter& value(bool b) { return raw(b ? "true" : "false"); }
    JsonWriter& value(int v) { return raw(std::to_string(v)); }
    JsonWriter& value(int64_t v) { return raw(std::to_string(v)); }
    JsonWriter& value(uint64_t v) { return raw(std::to_string(v)); }
    JsonWriter& value(float v) { return number(v); }
    JsonWriter& value(double v) { return number(v); }
    JsonWriter& null() { return raw("null"); }
    // Text that is already JSON.
    JsonWriter& raw(std::string_view json) {
        // The text goes in unescaped, but still gets its comma; numbers, booleans and null rely on
        // this too.
        separate();
        out_ += json;
        return *this;
    }

    template <class T>
    JsonWriter& field(std::string_view k, const T& v) {
        key(k);
        return value(v);
    }
    template <class T>
    JsonWriter& array(const std::vector<T>& items) {
        beginArray();
        for (const auto& item : items) value(item);
        return endArray();
    }

    const std::string& str() const { return out_; }

private:
    JsonWriter& open(char c) {
        separate();
        out_ += c;
        first_.push_back(true);
        return *this;
    }
    JsonWriter& close(char c) {
        out_ += c;
        first_.pop_back();
        return *this;
    }
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (first_.empty()) return;
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
    template <class F>
    JsonWriter& number(F v) {
        if (!std::isfinite(v)) return null();
        char buf[64];
        if constexpr (std::is_integral_v<F>) {
            auto res = std::to_chars(buf, buf + sizeof buf, v);
            return raw(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
        } else {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
            auto res = std::to_chars(buf, buf + sizeof buf, v);
            return raw(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
#else
            // Older standard libraries (the WebAssembly one) lack floating-point
            // to_chars: take the shortest %g form that reads back as the same value.
            for (int digits = 1; digits <= 17; ++digits) {
                std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
                if (static_cast<F>(std::strtod(buf, nullptr)) == v) break;
            }
            return raw(std::string_view(buf));
#endif
        }
    }
    // Bytes that are not UTF-8 (a key from a record file can hold any) are
    // written as U+FFFD, so that the line stays JSON.
    void quoted(std::string_view s) {
        out_ += '"';
        for (size_t i = 0; i < s.size(); ++i) {
            const char ch = s[i];
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 0x80) {
                const size_t n = eng::utf8::sequenceAt(s, i);
                if (n == 0) {
                    out_ += "\ufffd";
                } else {
                    out_.append(s.substr(i, n));
                    i += n - 1;
                }
                continue;
            }
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out_ += esc;
                } else {
                    out_ += ch;
                }
            }
        }
        out_ += '"';
    }

    std::string out_;
    // One flag per open container, true until its first item is written.
    std::vector<bool> first_;
    bool afterKey_ = false;
};
