#pragma once
// What must hold after every frame of the real game, whatever the input:
//  - the scene stack is one the screen flow reaches, with no stopped screen
//    left behind (tests/soak/SceneStack.h);
//  - the engine: a scene runs and the director has not ended; no screen grows
//    by more than a bounded number of nodes while it lives, and the totals of
//    nodes, running actions, timers and loaded pictures stay bounded; every
//    picture and sound the game asked for exists;
//  - the record: board slots (rows 0 to 9) hold 0 to 11, the unused rocket keys
//    stay 0, discards used are 0 to 2, hammers at least 0, the progress stage
//    and the level at least 1, special bricks of the level 0 to 2, the theme 1
//    to 3, the score finite and at least 0 and never above the best score;
//  - the score of a game never goes down: it only drops with a record reset
//    (first launch, a new game after game over, a restart from the pause screen);
//  - while the play screen runs (it is the screen on top):
//      * every slot that shows a brick (horizontal scale not 0) and runs no
//        action carries the tag its record key holds. A slot with a running
//        action is in the middle of a change (a landing jump, the 0.7 s a merged
//        upper brick stays busy at scale 0 with its old tag, a bomb's collapse,
//        the end-of-game burst) and is compared once it is idle again; a slot at
//        scale 0 shows nothing and may keep a stale tag (it is cleared when a
//        drag next scans the column);
//      * SCORE equals the record's score, and the score, level and discard
//        labels show the record;
//      * a settled column (not reserved, no cascade step pending, every slot
//        idle) has no two equal bricks on top of each other: the cascade merges
//        every equal pair it makes, and the restore drops one it finds;
//  - with watch(): the frame-to-frame books and liveness of PlayLedger.h, and
//    the record file equal to the record in memory (RecordFileCheck.h).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"

namespace soak {

struct Limits {
    size_t screenGrowth = 150;  // nodes a screen may gain over what it had when first seen
    size_t totalNodes = 4000;
    size_t actions = 4000;
    size_t timers = 400;
    size_t pictures = 400;
};

// What a run went through, to show how far the monkey got.
struct Coverage {
    std::set<std::string> screens;
    std::set<std::string> popups;
    int recordResets = 0;  // the first launch included
    int bestLevel = 0;
    int most2048 = 0;
    float bestScore = 0;
    size_t mostNodes = 0;
    size_t mostActions = 0;
    size_t mostTimers = 0;
    uint64_t playFrames = 0;
    uint64_t adFrames = 0;
};

class ScriptedInput;
class PlayLedger;

class Invariants {
public:
    explicit Invariants(eng::HeadlessBackend& backend, Limits limits = {});
    // The checks that follow the game from frame to frame by what the input
    // did (tests/soak/PlayLedger.h), and, with a record file, that the file
    // equals the record in memory every fileEvery frames.
    void watch(const ScriptedInput& input, const std::string& recordFile, uint64_t fileEvery = 600);
    // The record file against memory now (empty when no file is watched).
    std::string checkFileNow();
    ~Invariants();
    Invariants(const Invariants&) = delete;
    Invariants& operator=(const Invariants&) = delete;

    // After a frame: empty when everything holds, else one line saying what broke.
    std::string check();
    const Coverage& coverage() const { return coverage_; }

private:
    std::string checkEngine();
    std::string checkRecord();
    std::string checkPlayScreen();

    eng::HeadlessBackend& backend_;
    Limits limits_;
    Coverage coverage_;
    std::map<uint64_t, size_t> firstCount_;  // node count of each screen when first seen
    bool resetSeen_ = false;
    bool ledgerReset_ = false;
    std::unique_ptr<PlayLedger> ledger_;
    std::string recordFile_;
    uint64_t fileEvery_ = 600;
    uint64_t checks_ = 0;
    bool haveScore_ = false;
    float lastScore_ = 0;
};

}  // namespace soak
