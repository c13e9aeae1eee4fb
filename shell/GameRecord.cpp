#include "shell/GameRecord.h"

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

void setWriteObserver(std::function<void(const std::string& key)> observer) {
    writeObserver() = std::move(observer);
}

}  // namespace GameRecord
