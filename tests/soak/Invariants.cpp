#include "tests/soak/Invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "host/ScreenLookup.h"
#include "play/PlayArea.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ThemeTable.h"
#include "tests/soak/PlayLedger.h"
#include "tests/soak/RecordFileCheck.h"
#include "tests/soak/SceneStack.h"

namespace soak {

namespace {

eng::SettingsStore* store() { return eng::SettingsStore::get(); }

// The node itself is counted along with its descendants, so a scene without children gives 1.
size_t countNodes(const eng::Node* n) {
    size_t total = 1;
    for (const eng::Node* c : n->getChildren()) total += countNodes(c);
    return total;
}

std::string outOfRange(const std::string& key, double value, const char* range) {
    return eng::format("record %s is %.9g, outside %s", key.c_str(), value, range);
}

}  // namespace

Invariants::Invariants(eng::HeadlessBackend& backend, Limits limits) : backend_(backend), limits_(limits) {
    // The only writes that may lower the score are the record's reset sequences.
    GameRecord::setWriteObserver([this](const std::string& key) {
        // One event sets two flags because they are consumed at different moments: checkRecord()
        // clears resetSeen_ after its score test, and check() clears ledgerReset_ when it passes
        // it on. With a single flag the ledger, which runs later, would miss the reset.
        if (key == "globleScore") {
            resetSeen_ = true;
            ledgerReset_ = true;
            ++coverage_.recordResets;
        }
    });
}

// The observer captures this, so it has to be removed before the object goes away.
Invariants::~Invariants() { GameRecord::setWriteObserver(nullptr); }

// Calling it again replaces the ledger and so starts its books anew. A fileEvery of 0 turns off
// the periodic file check, while checkFileNow() still works.
void Invariants::watch(const ScriptedInput& input, const std::string& recordFile, uint64_t fileEvery) {
    ledger_ = std::make_unique<PlayLedger>(input);
    recordFile_ = recordFile;
    fileEvery_ = fileEvery;
}

std::string Invariants::checkFileNow() { return recordFile_.empty() ? std::string() : checkRecordFile(recordFile_); }

std::string Invariants::check() {
    if (std::string e = checkEngine(); !e.empty()) return e;
    if (std::string e = checkSceneStack(); !e.empty()) return e;
    if (std::string e = checkRecord(); !e.empty()) return e;
    if (std::string e = checkPlayScreen(); !e.empty()) return e;
    // Counts only the checks that got through the four tests above; the file interval below is
    // measured in this number.
    ++checks_;
    if (ledger_) {
        // Copied and cleared before the call, so one reset excuses one ledger check even if that
        // check returns an error.
        const bool reset = ledgerReset_;
        ledgerReset_ = false;
        if (std::string e = ledger_->check(reset); !e.empty()) return e;
    }
    // With the default of 600 the file is compared at checks 600, 1200 and so on. Testing for > 0
    // first also keeps the remainder from dividing by zero.
    if (fileEvery_ > 0 && checks_ % fileEvery_ == 0) return checkFileNow();
    return {};
}

std::string Invariants::checkEngine() {
    auto* director = eng::Director::getInstance();
    // Asked before the stack is read, so an ended director is reported as such and not as a
    // missing scene.
    if (director->hasEnded()) return "the director ended: the last scene was popped";
    const std::vector<eng::Scene*> stack = director->stack();
    if (stack.empty()) return "no scene is running";
    if (plugin::Simulation::presenting()) ++coverage_.adFrames;

    size_t total = 0;
    for (eng::Scene* s : stack) {
        coverage_.screens.insert(s->getName());
        const size_t n = countNodes(s);
        total += n;
        // try_emplace stores the count only the first time an arrival value turns up and otherwise
        // returns the stored one. With the default growth of 150, a screen first seen with 200
        // nodes passes at 350 and fails at 351.
        auto [it, first] = firstCount_.try_emplace(s->arrival(), n);
        if (!first && n > it->second + limits_.screenGrowth)
            return eng::format("screen %s grew from %zu to %zu nodes", s->getName().c_str(), it->second, n);
    }
    const size_t actions = director->getActionManager()->size();
    const size_t timers = director->getScheduler()->timerCount();
    const size_t pictures = eng::TextureCache::get()->loadedCount();
    // The peaks are noted before the limits are tested, so a frame that breaks a limit still shows
    // in the coverage.
    coverage_.mostNodes = std::max(coverage_.mostNodes, total);
    coverage_.mostActions = std::max(coverage_.mostActions, actions);
    coverage_.mostTimers = std::max(coverage_.mostTimers, timers);
    if (total > limits_.totalNodes) return eng::format("%zu nodes on the scene stack", total);
    if (actions > limits_.actions) return eng::format("%zu actions held by the action manager", actions);
    if (timers > limits_.timers) return eng::format("%zu timers held by the scheduler", timers);
    if (pictures > limits_.pictures) return eng::format("%zu pictures held by the texture cache", pictures);

    const std::vector<std::string> missing = backend_.missingFiles();
    if (!missing.empty()) {
        std::string names;
        for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
        return "the game asked for files that do not exist: " + names;
    }
    return {};
}

std::string Invariants::checkRecord() {
    auto* s = store();
    // Before the first launch has run there is no record to speak of.
    if (!s->getBoolForKey("FirstTimeLaunch")) return {};

    for (int c = 0; c < GameRecord::kColumns; ++c) {
        for (int r = 0; r < GameRecord::kStoredRows; ++r) {
            const std::string card = GameRecord::cardKey(c, r);
            const int v = s->getIntegerForKey(card);
            if (v < 0 || v > PlayArea::kTag2048) return outOfRange(card, v, "0..11");
            const std::string rocket = GameRecord::rocketKey(c, r);
            if (s->getIntegerForKey(rocket) != 0) return outOfRange(rocket, s->getIntegerForKey(rocket), "0..0");
        }
    }
    struct IntRange {
        const char* key;
        int low, high;
        const char* text;
    };
    static const IntRange ranges[] = {
        {"globleflgAdsCnt", 0, 2, "0..2"},          {"globleHammer", 0, INT32_MAX, ">= 0"},
        {"globleProgrssScore", 1, INT32_MAX, ">= 1"}, {"globleLvl", 1, INT32_MAX, ">= 1"},
        {"globle2048Count", 0, INT32_MAX, ">= 0"},  {"globleExtraCard", 0, 2, "0..2"},
        {"globleBg", 1, themes::kCount, "a theme's number"},
    };
    for (const IntRange& range : ranges) {
        const int v = s->getIntegerForKey(range.key);
        if (v < range.low || v > range.high) return outOfRange(range.key, v, range.text);
    }
    const float score = s->getFloatForKey("globleScore");
    const float best = s->getFloatForKey("globleHighScore");
    if (!std::isfinite(score) || score < 0) return outOfRange("globleScore", score, "finite, >= 0");
    if (best < score) return eng::format("record best score %.9g is below the score %.9g", best, score);

    if (haveScore_ && score < lastScore_ && !resetSeen_)
        return eng::format("the score went down from %.9g to %.9g without a record reset", lastScore_, score);
    haveScore_ = true;
    lastScore_ = score;
    resetSeen_ = false;
    coverage_.bestScore = std::max(coverage_.bestScore, score);
    coverage_.bestLevel = std::max(coverage_.bestLevel, s->getIntegerForKey("globleLvl"));
    coverage_.most2048 = std::max(coverage_.most2048, s->getIntegerForKey("globle2048Count"));
    return {};
}

std::string Invariants::checkPlayScreen() {
    PlayArea* area = screen_lookup::playAreaOf(eng::Director::getInstance()->getRunningScene());
    if (!area) return {};
    const PlaySnapshot play = area->snapshot();
    ++coverage_.playFrames;
    if (const char* popup = popupName(play.popup)) coverage_.popups.insert(popup);
    auto* s = store();

    for (int c = 0; c < PlaySnapshot::kColumns; ++c) {
        for (int r = 0; r < play.rows; ++r) {
            // Hidden or busy slots may differ from the record for a while, so they are skipped
            // here and compared once shown and idle.
            if (!play.shown[c][r] || play.busy[c][r]) continue;
            const int saved = s->getIntegerForKey(GameRecord::cardKey(c, r));
            if (play.tags[c][r] != saved)
                return eng::format("slot (%d,%d) shows tag %d at rest but its record holds %d", c, r,
                                   play.tags[c][r], saved);
        }
    }

    const float score = s->getFloatForKey("globleScore");
    // A screen that replaces the play screen is built at once and may start a
    // new score (the main menu does) while the play screen is still on top
    // until the next frame, doing nothing more.
    const bool leaving = eng::Director::getInstance()->hasPendingSceneChange();
    // The comparison is exact, with no tolerance. Only this one is waived during a scene change;
    // the labels below are still held against the record.
    if (!leaving && SCORE != score) return eng::format("SCORE is %.9g but the record's score is %.9g", SCORE, score);
    if (play.labels.score != rules::scoreText(score))
        return "the score label reads '" + play.labels.score + "' for a score of " + rules::scoreText(score);
    const std::string level = eng::format("LEVEL %d", s->getIntegerForKey("globleLvl"));
    if (play.labels.level != level)
        return "the level label reads '" + play.labels.level + "', the record says '" + level + "'";
    const std::string discards = eng::format("%d/2", s->getIntegerForKey("globleflgAdsCnt"));
    if (play.labels.discards != discards)
        return "the discard label reads '" + play.labels.discards + "', the record says '" + discards + "'";

    for (int c = 0; c < PlaySnapshot::kColumns; ++c) {
        // A reserved column or one with a cascade step to come may hold an equal pair for the
        // moment, so it is left for a later frame.
        if (play.columnBusy[c] || play.cascadePending[c]) continue;
        bool idle = true;
        for (int r = 0; r < play.rows && idle; ++r) idle = !play.busy[c][r];
        if (!idle) continue;
        for (int r = 1; r < play.rows; ++r) {
            const int upper = play.tags[c][r], lower = play.tags[c][r - 1];
            // Tags 3 and 3 at rows 1 and 2 are reported, while two zeros are just empty slots.
            // Tags above 11 are not numbered bricks and may lie on each other.
            if (play.shown[c][r] && play.shown[c][r - 1] && upper == lower && upper >= 1 &&
                upper <= PlayArea::kTag2048)
                return eng::format("settled column %d holds an unmerged pair of %d at rows %d and %d", c, upper,
                                   r - 1, r);
        }
    }
    return {};
}

}  // namespace soak
