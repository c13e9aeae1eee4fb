#include "shell/GameRecord.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "shell/Globals.h"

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

void writeBool(const std::string& key, bool v) {
    store()->setBoolForKey(key, v);
    wrote(key);
}

void writeInt(const std::string& key, int v) {
    store()->setIntegerForKey(key, v);
    wrote(key);
}

void writeFloat(const std::string& key, float v) {
    store()->setFloatForKey(key, v);
    wrote(key);
}

void put(const std::string& key, bool v) {
    store()->setBoolForKey(key, v);
    store()->flush();
}
void put(const std::string& key, int v) {
    store()->setIntegerForKey(key, v);
    store()->flush();
}
void put(const std::string& key, float v) {
    store()->setFloatForKey(key, v);
    store()->flush();
}
bool getBool(const std::string& key) { return store()->getBoolForKey(key); }
int getInt(const std::string& key) { return store()->getIntegerForKey(key); }
float getFloat(const std::string& key) { return store()->getFloatForKey(key); }

// The slots' keys, formatted once: the board writes them at every move.
constexpr int kKeyRows = 12;
const std::string& cardKeyOf(int column, int row) {
    static const auto keys = [] {
        std::vector<std::string> k;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kKeyRows; ++r) k.push_back(cardKey(c, r));
        return k;
    }();
    static std::string other;
    if (column >= 0 && column < kColumns && row >= 0 && row < kKeyRows) return keys[column * kKeyRows + row];
    other = cardKey(column, row);
    return other;
}

const char* specialFlag(int kind) {
    static const char* const flags[] = {"flgExtra1", "flgExtra2", "flgExtra3"};
    return flags[kind >= 1 && kind <= 3 ? kind - 1 : 0];
}

void clearBoard(int rows) {
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < rows; ++row) {
            writeInt(cardKey(column, row), 0);
            writeInt(rocketKey(column, row), 0);
        }
    }
}

}  // namespace

std::string cardKey(int column, int row) { return eng::format("globleCard_%d_%d", column, row); }
std::string rocketKey(int column, int row) { return eng::format("globleCardRoket_%d_%d", column, row); }

bool firstTimeLaunch() { return getBool("FirstTimeLaunch"); }
bool tutorialDone() { return getBool("FirstTimeLaunchHand"); }
void setTutorialDone(bool done) { put("FirstTimeLaunchHand", done); }
float score() { return getFloat("globleScore"); }
void setScore(float score) { put("globleScore", score); }
float bestScore() { return getFloat("globleHighScore"); }
void setBestScore(float best) { put("globleHighScore", best); }
int hammers() { return getInt("globleHammer"); }
void setHammers(int hammers) { put("globleHammer", hammers); }
int discardsUsed() { return getInt("globleflgAdsCnt"); }
void setDiscardsUsed(int used) { put("globleflgAdsCnt", used); }
int level() { return getInt("globleLvl"); }
void setLevel(int level) { put("globleLvl", level); }
int progressStage() { return getInt("globleProgrssScore"); }
void setProgressStage(int stage) { put("globleProgrssScore", stage); }
int made2048() { return getInt("globle2048Count"); }
void setMade2048(int made) { put("globle2048Count", made); }
int specialsDealt() { return getInt("globleExtraCard"); }
void setSpecialsDealt(int dealt) { put("globleExtraCard", dealt); }
int theme() { return getInt("globleBg"); }
void setTheme(int theme) { put("globleBg", theme); }
bool specialBlocked(int kind) { return getBool(specialFlag(kind)); }
void setSpecialBlocked(int kind, bool blocked) { put(specialFlag(kind), blocked); }
int card(int column, int row) { return getInt(cardKeyOf(column, row)); }
void setCard(int column, int row, int value) { put(cardKeyOf(column, row), value); }

void initFirstLaunch() {
    store()->transaction([] {
        writeBool("FirstTimeLaunch", true);
        writeBool("FirstTimeLaunchHand", false);
        writeBool("flgInfo", false);
        writeFloat("globleScore", 0.0f);
        writeFloat("globleHighScore", 0.0f);
        writeInt("globleHammer", 2);
        writeInt("globleflgAdsCnt", 0);
        writeInt("globleLvl", 1);
        writeInt("globleProgrssScore", 1);
        writeInt("globle2048Count", 0);
        writeInt("globleExtraCard", 0);
        writeInt("globleBg", 1);
        writeBool("flgExtra1", false);
        writeBool("flgExtra2", false);
        // The bomb brick starts blocked, unlike its two siblings.
        writeBool("flgExtra3", true);
        clearBoard(kStoredRows);
    });
}

void resetForNewGame() {
    SCORE = 0;
    store()->transaction([] {
        writeFloat("globleScore", 0.0f);
        writeInt("globleflgAdsCnt", 0);
        clearBoard(indexLast);
        writeInt("globle2048Count", 0);
        writeInt("globleProgrssScore", 1);
        // A new game gets one hammer; only the very first game gets two.
        writeInt("globleHammer", 1);
        writeInt("globleExtraCard", 0);
    });
}

void resetFromPause() {
    SCORE = 0;
    store()->transaction([] {
        writeInt("globleExtraCard", 0);
        writeFloat("globleScore", 0.0f);
        writeInt("globleflgAdsCnt", 0);
        writeInt("globle2048Count", 0);
        clearBoard(indexLast);
        writeInt("globleProgrssScore", 1);
        writeInt("globleHammer", 1);
    });
}

namespace {

struct IntRange {
    const char* key;
    int low, high;
};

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
        {"globleBg", 1, 3},                   {"globleProgrssScore", 1, kMaxStage},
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
        writeInt(key, fixed);
    };
    s->transaction([&] {
        for (const auto& r : ints) repairInt(r.key, r.low, r.high);
        for (const char* key : {"globleScore", "globleHighScore"}) {
            const double v = storedValue(key);
            const double fixed = std::isnan(v) || v < 0 ? 0 : v > kMaxScore ? kMaxScore : v;
            if (fixed == v) continue;
            note(key, numberText(v), numberText(static_cast<float>(fixed)));
            writeFloat(key, static_cast<float>(fixed));
        }
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < 8; ++row) repairInt(cardKey(column, row), 0, 11);
    });
    if (!repaired.empty()) {
        std::fprintf(stderr, "game record: values out of range, repaired: %s\n", repaired.c_str());
        std::fflush(stderr);
    }
}

int plusOne(int v) { return v < INT_MAX ? v + 1 : v; }
int minusOne(int v) { return v > INT_MIN ? v - 1 : v; }

void setWriteObserver(std::function<void(const std::string& key)> observer) {
    writeObserver() = std::move(observer);
}

}  // namespace GameRecord
