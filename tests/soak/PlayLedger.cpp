#include "tests/soak/PlayLedger.h"

#include <cmath>
#include <vector>

#include "board/BoardRules.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "host/ScreenLookup.h"
#include "play/PlayArea.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/GameRecord.h"
#include "tests/soak/ScriptedInput.h"

namespace soak {

namespace {

eng::SettingsStore* store() { return eng::SettingsStore::get(); }

// Matches the second dimension of the board arrays; the ledger reads rows 0 to 7 of the record and
// no higher ones.
constexpr int kRows = 8;

// Adds up face values: tags 3 and 4 give 8 + 16 = 24. The sum only illustrates the error message;
// the verdict comes from cascadeStep().
double brickSum(const int board[4][8]) {
    double sum = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < kRows; ++r)
            if (board[c][r] >= 1 && board[c][r] <= PlayArea::kTag2048) sum += std::ldexp(1.0, board[c][r]);
    return sum;
}

std::string columnText(const int column[8]) {
    std::string out;
    for (int r = 0; r < kRows; ++r) out += (r ? " " : "") + std::to_string(column[r]);
    return out;
}

// Where, between two frames, one column changed by at most one cascade step:
// the points it scored and the 2048s it made, or false when the change is no
// cascade step at all.
bool cascadeStep(const int before[8], const int after[8], double* scored, int* made) {
    // A merge touches exactly two neighbouring rows: [5 3 3 0] to [5 4 0 0] changes rows 1 and 2.
    // An unchanged column is fine too and adds nothing to the totals.
    std::vector<int> changed;
    for (int r = 0; r < kRows; ++r)
        if (before[r] != after[r]) changed.push_back(r);
    if (changed.empty()) return true;
    if (changed.size() != 2 || changed[1] != changed[0] + 1) return false;
    const int lower = changed[0], upper = changed[1];
    const int n = before[lower];
    // Both rows must have held the same brick below 2048, and the upper one must end empty. A
    // brick sliding into a gap, [4 0 1] to [4 1 0], fails because the lower row held 0.
    if (n < 1 || n >= PlayArea::kTag2048 || before[upper] != n || after[upper] != 0) return false;
    // Two bricks of tag 10 would make tag 11, but the new 2048 leaves the board at once: both rows
    // must read 0, and its bonus is added to the merge score.
    if (n + 1 == PlayArea::kTag2048) {
        if (after[lower] != 0) return false;
        *scored += rules::mergeScore(n) + rules::k2048Score;
        *made += 1;
        return true;
    }
    if (after[lower] != n + 1) return false;
    *scored += rules::mergeScore(n);
    return true;
}

}  // namespace

std::string PlayLedger::check(bool resetSeen) {
    auto* s = store();
    if (!s->getBoolForKey("FirstTimeLaunch")) return {};
    const float best = s->getFloatForKey("globleHighScore");
    if (best_ >= 0 && best < best_)
        return eng::format("the best score went down from %.9g to %.9g", static_cast<double>(best_),
                           static_cast<double>(best));
    best_ = best;

    const bool input = input_.inputCount() != lastInputs_;
    lastInputs_ = input_.inputCount();
    quietFrames_ = input ? 0 : quietFrames_ + 1;

    followAds();
    PlayArea* area = screen_lookup::playAreaOf(eng::Director::getInstance()->getRunningScene());
    if (!area || resetSeen || area != area_) {
        // Another screen, a new play screen or a reset: start the books afresh.
        have_ = false;
        area_ = area;
        for (auto& f : busyFor_) f = 0;
        inputOffFor_ = hammerWrongFor_ = 0;
        popupTapped_ = levelUpShown_ = false;
        popupTappedAt_ = 0;
    }
    if (!area) return {};
    // An input acts at once or at the next frame's update; after that only
    // timers and actions move the board.
    const bool quiet = quietFrames_ >= 2;
    if (std::string e = checkBoard(area, quiet); !e.empty()) return e;
    return checkLiveness(area);
}

// An ad the player ended leaves the screen: that very presentation may not
// stay on for long after it. Followed on every screen and told apart by its
// serial, so that a new ad of the same kind (a queued one shown the moment
// the last one closes, or one shown while the play screen is away) counts as
// a new one.
void PlayLedger::followAds() {
    const plugin::Presentation* onScreen = plugin::Simulation::presenting();
    const std::string shown =
        onScreen ? eng::format("%s %s %d, presentation %llu", plugin::networkName(onScreen->network),
                               onScreen->placement.c_str(), onScreen->rewarded ? 1 : 0,
                               static_cast<unsigned long long>(onScreen->serial))
                 : std::string();
    if (input_.adEndedAtFrame() != adEndSeen_) {
        adEndSeen_ = input_.adEndedAtFrame();
        endedAd_ = lastAd_;
    }
    if (shown != endedAd_) endedAd_.clear();
    lastAd_ = shown;
}

std::string PlayLedger::checkBoard(PlayArea* area, bool quiet) {
    (void)area;
    // Works from the record rather than from the slots on screen.
    auto* s = store();
    int board[4][8];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < kRows; ++r) board[c][r] = s->getIntegerForKey(GameRecord::cardKey(c, r));
    const float score = s->getFloatForKey("globleScore");
    const int made = s->getIntegerForKey("globle2048Count");
    std::string broke;
    if (have_ && quiet) {
        double scored = 0;
        int madeNow = 0;
        for (int c = 0; c < 4 && broke.empty(); ++c) {
            // Totals build up over the four columns, since several may merge in the same frame,
            // but each column may take only one step.
            if (!cascadeStep(board_[c], board[c], &scored, &madeNow))
                broke = eng::format(
                    "brick conservation: column %d went from [%s] to [%s] in a frame without input, which no "
                    "merge does (board sum %.0f -> %.0f)",
                    c, columnText(board_[c]).c_str(), columnText(board[c]).c_str(), brickSum(board_),
                    brickSum(board));
        }
        if (broke.empty() && made - made2048_ != madeNow)
            broke = eng::format("the 2048 count went from %d to %d while the board made %d", made2048_, made, madeNow);
        // Half a point of tolerance absorbs float rounding.
        if (broke.empty() && std::fabs(static_cast<double>(score) - static_cast<double>(score_) - scored) > 0.5)
            broke = eng::format("the score rose from %.9g to %.9g, but what was merged and cleared is worth %.0f",
                                static_cast<double>(score_), static_cast<double>(score), scored);
    }
    // Stored on noisy and broken frames too, so each comparison spans a single check.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < kRows; ++r) board_[c][r] = board[c][r];
    score_ = score;
    made2048_ = made;
    have_ = true;
    return broke;
}

std::string PlayLedger::checkLiveness(PlayArea* area) {
    auto* director = eng::Director::getInstance();
    // Time stands while the frame loop is stopped (the game in the background).
    if (!director->isAnimating()) return {};
    const PlaySnapshot play = area->snapshot();
    for (int c = 0; c < PlaySnapshot::kColumns; ++c) {
        busyFor_[c] = play.columnBusy[c] ? busyFor_[c] + 1 : 0;
        if (busyFor_[c] > limits_.busyColumnFrames)
            return eng::format("column %d has been busy for %.1f s: its cascade never frees it", c,
                               static_cast<double>(busyFor_[c]) / 60.0);
    }
    inputOffFor_ = director->getEventDispatcher()->isEnabled() ? 0 : inputOffFor_ + 1;
    if (inputOffFor_ > limits_.inputOffFrames)
        return eng::format("input has been off for %.1f s", static_cast<double>(inputOffFor_) / 60.0);
    if (!endedAd_.empty() && input_.frameCount() - adEndSeen_ > limits_.adAfterEndFrames)
        return eng::format("an ad ended %.1f s ago is still on the screen (%s)",
                           static_cast<double>(input_.frameCount() - adEndSeen_) / 60.0, endedAd_.c_str());

    // A tap anywhere closes a level-up popup (a queued one may open at once
    // in its place, and the queue is one shorter then).
    // The popup takes only a touch that began while it showed: a touch that
    // went down in the frame before it appeared belongs to the board.
    const bool levelUp = play.popup == PlayPopup::LevelUp || play.popup == PlayPopup::LevelUpNoReward;
    const bool levelUpBefore = levelUpShown_;
    levelUpShown_ = levelUp;
    const bool inputNow = quietFrames_ == 0;
    if (!levelUp) {
        downOnPopup_ = popupTapped_ = false;
    } else if (inputNow && input_.lastInput().rfind("down ", 0) == 0) {
        downOnPopup_ = levelUpBefore;
    } else if (inputNow && input_.lastInput().rfind("up ", 0) == 0 && downOnPopup_ && !popupTapped_) {
        popupTapped_ = true;
        popupTappedAt_ = input_.frameCount();
        queueAtTap_ = static_cast<size_t>(play.queuedLevelUps);
    } else if (popupTapped_ && static_cast<size_t>(play.queuedLevelUps) < queueAtTap_) {
        downOnPopup_ = popupTapped_ = false;
    } else if (popupTapped_ && input_.frameCount() - popupTappedAt_ > limits_.popupAfterTapFrames) {
        return eng::format("a level-up popup is still open %.1f s after a tap",
                           static_cast<double>(input_.frameCount() - popupTappedAt_) / 60.0);
    }

    const int hammers = store()->getIntegerForKey("globleHammer");
    hammerWrongFor_ = play.labels.hammers == eng::format("%d", hammers) ? 0 : hammerWrongFor_ + 1;
    if (hammerWrongFor_ > limits_.hammerLabelFrames)
        return "the hammer label reads '" + play.labels.hammers + "' for " + std::to_string(hammers) +
               " hammers in the record";
    return {};
}

}  // namespace soak
