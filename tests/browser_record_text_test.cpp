// The text form the browser build keeps the settings record in: every value
// and key comes back exactly, the form itself stays readable by later builds,
// and text that is not a whole record is refused with a reason.
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/browser/RecordText.h"

using eng::StoreType;
using eng::StoreValue;
namespace record_text = eng::record_text;

namespace {

// Each type is held as a double. A bool becomes 1 or 0, and every 32-bit int and every float fits
// a double exactly, so any difference after the round trip comes from the text form.
StoreValue b(bool v) { return {StoreType::Bool, v ? 1.0 : 0.0}; }
StoreValue i(int v) { return {StoreType::Int, static_cast<double>(v)}; }
StoreValue f(float v) { return {StoreType::Float, static_cast<double>(v)}; }

// Compares the bytes because == takes 0.0 and -0.0 for equal and would not notice a lost sign.
bool sameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

TEST(BrowserRecordText, EveryValueAndKeyComesBackExactly) {
    const std::map<std::string, StoreValue> cases[] = {
        {},
        {{"FirstTimeLaunch", b(true)}, {"flgExtra1", b(false)}},
        {{"globleHammer", i(2)}, {"low", i(INT_MIN)}, {"high", i(INT_MAX)}, {"zero", i(0)}},
        // Floats that have no short decimal form, and the signed zero.
        {{"globleScore", f(0.1f)}, {"tiny", f(1e-38f)}, {"big", f(3.4e38f)}, {"third", f(1.0f / 3)},
         {"minus zero", f(-0.0f)}},
        // Keys with the characters the form escapes, spaces, and UTF-8.
        {{"100% sure", i(1)}, {"two\nlines", i(2)}, {"cr\rhere", i(3)}, {"%0A literal", i(4)},
         {"  padded  ", i(5)}, {"caf\xc3\xa9", i(6)}},
        // Every value and key the store takes: the empty key, bytes that are
        // not UTF-8, control bytes, and a float's NaN and infinities.
        {{"", i(7)}, {"k\xff\xc3", i(8)}, {"tab\there\x7f", i(9)}, {"nan", f(NAN)},
         {"up", f(INFINITY)}, {"down", f(-INFINITY)}},
    };
    for (const auto& values : cases) {
        const std::string text = record_text::encode(values);
        std::string why;
        const auto back = record_text::decode(text, &why);
        ASSERT_TRUE(back) << why << "\n" << text;
        ASSERT_EQ(back->size(), values.size()) << text;
        for (const auto& [key, v] : values) {
            auto it = back->find(key);
            ASSERT_NE(it, back->end()) << "lost key '" << key << "'\n" << text;
            EXPECT_EQ(it->second.type, v.type) << key;
            if (std::isnan(v.value))
                EXPECT_TRUE(std::isnan(it->second.value)) << key;
            else
                EXPECT_TRUE(sameBits(it->second.value, v.value)) << key << ": " << it->second.value << " vs " << v.value;
        }
    }
}

// Records already saved in players' browsers must stay readable: the form is fixed.
TEST(BrowserRecordText, KeepsItsWrittenForm) {
    // The map sorts its keys by byte value, which puts capitals first, so the lines come out in a
    // different order from the one written here.
    const std::map<std::string, StoreValue> values{
        {"FirstTimeLaunch", b(true)}, {"globleHammer", i(-3)}, {"globleScore", f(0.5f)}, {"a%b\nc", i(7)}};
    // A line break in a key becomes %0A, which keeps each entry on one line, and % itself becomes
    // %25, so that a key holding the characters %0A is not read back as a line break.
    EXPECT_EQ(record_text::encode(values),
              "mergefall record 1\n"
              "b 1 FirstTimeLaunch\n"
              "i 7 a%25b%0Ac\n"
              "i -3 globleHammer\n"
              "f 0.5 globleScore\n");
    // An empty record still has its first line, which tells it from an empty text; decode refuses
    // the latter.
    EXPECT_EQ(record_text::encode({}), "mergefall record 1\n");
}

TEST(BrowserRecordText, RefusesTextThatIsNotAWholeRecord) {
    const std::string head = "mergefall record 1\n";
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "does not start with"},
        {"mergefall record 1", "does not start with"},
        {"mergefall record 2\n", "does not start with"},
        {"{\"globleHammer\":2}\n", "does not start with"},
        {head + "i 2 globleHammer", "cut short"},
        {head + "\n", "line 2: not 'type value key'"},
        {head + "i 2 k\nx 1 other\n", "line 3: unknown type 'x'"},
        {head + "i 2\n", "not 'type value key'"},
        {head + "i  2 k\n", "not 'type value key'"},
        {head + "i two k\n", "'two' is not a number"},
        {head + "i 2x k\n", "'2x' is not a number"},
        // Only a float can be NaN or infinite, and only by those names.
        {head + "i nan k\n", "'nan' is not a number"},
        {head + "b inf k\n", "'inf' is not a number"},
        {head + "f infinity k\n", "'infinity' is not a number"},
        {head + "f NAN k\n", "'NAN' is not a number"},
        {head + "i 1.5 k\n", "not a 32-bit whole number"},
        {head + "i 2147483648 k\n", "not a 32-bit whole number"},
        {head + "b 2 k\n", "a bool is 0 or 1"},
        {head + "i 1 bad%zzescape\n", "bad % escape"},
        {head + "i 1 end%2\n", "bad % escape"},
        {head + "i 1 k\ni 2 k\n", "line 3: the key appears twice"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(record_text::decode(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << "for " << c.text << " got: " << why;
    }
}

}  // namespace
