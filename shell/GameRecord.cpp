#include "shell/GameRecord.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "shell/Globals.h"
#include "shell/ThemeTable.h"

namespace GameRecord {

namespace {

std::function<void(const std::string&)>& writeObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

eng::SettingsStore* store() { return eng::SettingsStore::get(); }

void wrote(const std::string& key) {
    store()->flush();
    if (writeObserver()) writeObserver()(key);
}

// The store's own accessors for a bool, int or float value.
template <class T>
void assign(const std::string& key, T v) {
    // The argument's type picks the accessor, so literals matter: 0.0f is stored as a float and 0
    // as an integer. Whatever is neither bool nor int takes the float branch.
    if constexpr (std::is_same_v<T, bool>)
        store()->setBoolForKey(key, v);
    else if constexpr (std::is_same_v<T, int>)
        store()->setIntegerForKey(key, v);
    else
        store()->setFloatForKey(key, v);
}

template <class T>
T get(const std::string& key) {
    if constexpr (std::is_same_v<T, bool>)
        return store()->getBoolForKey(key);
    else if constexpr (std::is_same_v<T, int>)
        return store()->getIntegerForKey(key);
    else
        return store()->getFloatForKey(key);
}

// A write of the record: told to the observer after its flush.
template <class T>
void write(const std::string& key, T v) {
    assign(key, v);
    wrote(key);
}

// The slots' keys, formatted once: the board writes them at every move, and
// the resets write all of them at once.
constexpr int kKeyRows = 12;
enum class SlotFamily { Card, Rocket };
// The table holds 2 x 4 x 12 = 96 keys, cards first, in the order the index below assumes: rocket
// column 2, row 5 is (1 * 4 + 2) * 12 + 5 = 77. A slot outside the table is formatted into one
// shared string, so that reference holds its key only until the next such call.
const std::string& slotKeyOf(SlotFamily family, int column, int row) {
    static const auto keys = [] {
        std::vector<std::string> k;
        for (auto key : {cardKey, rocketKey})
            for (int c = 0; c < kColumns; ++c)
                for (int r = 0; r < kKeyRows; ++r) k.push_back(key(c, r));
        return k;
    }();
    static std::string other;
    const int f = family == SlotFamily::Card ? 0 : 1;
    if (column >= 0 && column < kColumns && row >= 0 && row < kKeyRows)
        return keys[(f * kColumns + column) * kKeyRows + row];
    other = family == SlotFamily::Card ? cardKey(column, row) : rocketKey(column, row);
    return other;
}
const std::string& cardKeyOf(int column, int row) { return slotKeyOf(SlotFamily::Card, column, row); }

const char* specialFlag(int kind) {
    // Kinds 1 to 3 map to indexes 0 to 2; any other kind falls back to the first flag.
    static const char* const flags[] = {"flgExtra1", "flgExtra2", "flgExtra3"};
    return flags[kind >= 1 && kind <= 3 ? kind - 1 : 0];
}

// Here rows is a count, not a last index. Each slot takes two flushed writes, so 10 rows make 4 x
// 10 x 2 = 80.
void clearBoard(int rows) {
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < rows; ++row) {
            write(cardKeyOf(column, row), 0);
            write(slotKeyOf(SlotFamily::Rocket, column, row), 0);
        }
    }
}

}  // namespace

std::string cardKey(int column, int row) { return eng::format("globleCard_%d_%d", column, row); }
std::string rocketKey(int column, int row) { return eng::format("globleCardRoket_%d_%d", column, row); }

template <class T>
T Entry<T>::operator()() const {
    return get<T>(key);
}
template <class T>
void Entry<T>::set(T value) const {
    write(key, value);
}
// The bodies of Entry exist only in this file, so a further value type needs an instantiation here
// and an extern line in the header.
template struct Entry<bool>;
template struct Entry<int>;
template struct Entry<float>;

bool specialBlocked(int kind) { return get<bool>(specialFlag(kind)); }
void setSpecialBlocked(int kind, bool blocked) { write(specialFlag(kind), blocked); }
int card(int column, int row) { return get<int>(cardKeyOf(column, row)); }
void setCard(int column, int row, int value) { write(cardKeyOf(column, row), value); }

void together(const std::function<void()>& fn) { store()->transaction(fn); }

void initFirstLaunch() {
    // The initialised flag is written first, which is sound only because the transaction lands
    // whole: a kill halfway cannot leave the flag set without the other values.
    store()->transaction([] {
        write("FirstTimeLaunch", true);
        write("FirstTimeLaunchHand", false);
        write("flgInfo", false);
        write("globleScore", 0.0f);
        write("globleHighScore", 0.0f);
        write("globleHammer", 2);
        write("globleflgAdsCnt", 0);
        write("globleLvl", 1);
        write("globleProgrssScore", 1);
        write("globle2048Count", 0);
        write("globleExtraCard", 0);
        write("globleBg", 1);
        write("flgExtra1", false);
        write("flgExtra2", false);
        // The bomb brick starts blocked, unlike its two siblings.
        write("flgExtra3", true);
        clearBoard(kStoredRows);
    });
}

void resetForNewGame() {
    // SCORE is a program variable outside the store, so the transaction does not cover it and it
    // is zeroed separately to match the record.
    SCORE = 0;
    store()->transaction([] {
        write("globleScore", 0.0f);
        write("globleflgAdsCnt", 0);
        clearBoard(indexLast);
        write("globle2048Count", 0);
        write("globleProgrssScore", 1);
        // A new game gets one hammer; only the very first game gets two.
        write("globleHammer", 1);
        write("globleExtraCard", 0);
    });
}

void resetFromPause() {
    SCORE = 0;
    // The transaction lands whole, so the differing order shows only to the write observer.
    store()->transaction([] {
        write("globleExtraCard", 0);
        write("globleScore", 0.0f);
        write("globleflgAdsCnt", 0);
        write("globle2048Count", 0);
        clearBoard(indexLast);
        write("globleProgrssScore", 1);
        write("globleHammer", 1);
    });
}

namespace {

struct IntRange {
    const char* key;
    int low, high;
};

// 17 significant digits are enough to tell any two doubles apart.
std::string numberText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return eng::format("%.17g", v);
}

}  // namespace

void repairRanges() {
    static const IntRange ints[] = {
        {"globleLvl", 1, kMaxLevel},          {"globleHammer", 0, kMaxHammers},
        {"globleflgAdsCnt", 0, 2},            {"globleExtraCard", 0, 2},
        {"globleBg", 1, themes::kCount},                   {"globleProgrssScore", 1, kMaxStage},
        {"globle2048Count", 0, kMax2048Count},
    };
    std::string repaired;
    auto note = [&](const std::string& key, const std::string& was, const std::string& now) {
        repaired += (repaired.empty() ? "" : ", ") + key + " " + was + " -> " + now;
    };
    auto* s = store();
    auto storedValue = [&](const std::string& key) {
        const auto it = s->entries().find(key);
        return it == s->entries().end() ? 0.0 : it->second.value;
    };
    auto repairInt = [&](const std::string& key, int low, int high) {
        const int v = s->getIntegerForKey(key);
        const double raw = storedValue(key);
        int fixed = v < low ? low : v > high ? high : v;
        // A brick outside the board's values is no brick at all.
        if (low == 0 && high == 11 && fixed != v) fixed = 0;
        if (fixed == v && !std::isnan(raw) && std::trunc(raw) == v) return;
        note(key, numberText(raw), std::to_string(fixed));
        write(key, fixed);
    };
    s->transaction([&] {
        for (const auto& r : ints) repairInt(r.key, r.low, r.high);
        // The score first: a best score below it is none the game could have
        // made, so the best is at least the score as repaired.
        double score = 0;
        for (const char* key : {"globleScore", "globleHighScore"}) {
            const double v = storedValue(key);
            double fixed = std::isnan(v) || v < 0 ? 0 : v > kMaxScore ? kMaxScore : v;
            if (key == std::string("globleScore")) score = fixed;
            else if (fixed < score) fixed = score;
            if (fixed == v) continue;
            note(key, numberText(v), numberText(static_cast<float>(fixed)));
            write(key, static_cast<float>(fixed));
        }
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < 8; ++row) repairInt(cardKey(column, row), 0, 11);
    });
    if (!repaired.empty()) {
        std::fprintf(stderr, "game record: values out of range, repaired: %s\n", repaired.c_str());
        std::fflush(stderr);
    }
}

// The test comes before the addition because signed overflow is undefined in C++.
int plusOne(int v) { return v < INT_MAX ? v + 1 : v; }
int minusOne(int v) { return v > INT_MIN ? v - 1 : v; }

void setWriteObserver(std::function<void(const std::string& key)> observer) {
    writeObserver() = std::move(observer);
}

}  // namespace GameRecord
