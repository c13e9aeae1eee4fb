#pragma once
// Book-keeping of the play screen from one frame to the next, for the soak:
//  - brick conservation: in a frame with no input (and the one after it), when
//    no drop, hammer blow, wild card or bomb can happen, the record's board
//    changes only by cascade merges: in a column, a pair of equal bricks n, n
//    becomes n + 1 below and nothing above, or, for a pair of 1024s, nothing
//    at all with the 2048 count one higher. The board's sum (of brick values)
//    stays, or drops by 2048 for each 2048 made;
//  - the score rises in such a frame by exactly what was merged (the merged
//    brick's value) and cleared (2048 more for each 2048 made);
//  - the best score never goes down;
//  - the hammer label shows the record's hammers (within a moment: the
//    reward hammer's flight updates it when it lands);
//  - liveness, counted in frames that run (the play screen on top and the
//    frame loop going): a column's cascade frees it, the event dispatcher
//    comes back on, an ad that was ended leaves the screen, and a level-up
//    popup closes after a tap, each within its time limit.
#include <cstddef>
#include <cstdint>
#include <string>

class PlayArea;

namespace soak {

class ScriptedInput;

class PlayLedger {
public:
    struct Limits {
        uint64_t busyColumnFrames = 12 * 60;   // the longest cascade is 7 merges of 0.6 s
        uint64_t inputOffFrames = 8 * 60;      // fades and popups switch input off for a moment
        uint64_t adAfterEndFrames = 3 * 60;
        uint64_t popupAfterTapFrames = 3 * 60;
        uint64_t hammerLabelFrames = 3 * 60;   // the reward hammer flies for 1.3 s
    };
    explicit PlayLedger(const ScriptedInput& input) : input_(input) {}
    PlayLedger(const ScriptedInput& input, Limits limits) : input_(input), limits_(limits) {}

    // After a frame. resetSeen: a record reset ran since the previous frame.
    std::string check(bool resetSeen);

private:
    std::string checkBoard(PlayArea* area, bool quiet);
    std::string checkLiveness(PlayArea* area);
    void followAds();

    const ScriptedInput& input_;
    Limits limits_;
    bool have_ = false;
    const PlayArea* area_ = nullptr;
    int board_[4][8]{};
    float score_ = 0;
    int made2048_ = 0;
    float best_ = -1;
    uint64_t lastInputs_ = 0;
    uint64_t quietFrames_ = 0;  // frames since the last input
    uint64_t busyFor_[4]{};
    uint64_t inputOffFor_ = 0;
    uint64_t hammerWrongFor_ = 0;
    uint64_t popupTappedAt_ = 0;
    bool popupTapped_ = false;
    bool downOnPopup_ = false;
    bool levelUpShown_ = false;  // at the previous frame's check, before this frame's input
    size_t queueAtTap_ = 0;
    uint64_t adEndSeen_ = 0;
    std::string endedAd_;  // the ad on screen when one was last ended, while it stays
    std::string lastAd_;
};

}  // namespace soak
