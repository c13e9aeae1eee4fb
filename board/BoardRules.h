#pragma once
// The board's decisions as plain functions of plain values: where a brick
// lands, which drop rule a release takes, whether a pair merges, whether the
// board is stuck, what a restored column keeps, which special brick may be
// dealt, which one is blocked next, and the score's arithmetic. No engine and
// no record here: PlayArea reads the board (board/Board.h) and the record, asks these,
// and runs the actions, timers and writes itself. The timings of the play
// screen's actions are named here as well, with their units.
#include <string>

namespace rules {

// ---- brick tags (the exponent of a brick's value, or a special brick) -------
inline constexpr int kTagEmpty = 0;
inline constexpr int kTag2048 = 11;
inline constexpr int kTagWild = 100;
inline constexpr int kTagBomb = 101;
inline constexpr int kTagHammer = 102;

// A slot as the rules see it: its tag, whether its brick is shown (horizontal
// scale not 0) and whether it is idle (runs no action).
struct Slot {
    int tag = kTagEmpty;
    bool shown = false;
    bool idle = true;
};

// ---- the landing row ---------------------------------------------------------
// The per-frame scan of a column for the row a dropped brick would take:
// the lowest free slot (shown nothing or tag 0, and idle). With no free slot,
// the top row when the record's bottom slot holds a brick and the top slot is
// shown and idle; the previous landing row when the bottom holds a brick
// otherwise; row 0 when the record's bottom slot is empty.
struct LandingScan {
    int row = 0;
    // The free slot found: it is emptied outright (actions stopped, hidden, tag 0).
    int freedRow = -1;
    // The bottom slot's tag is cleared (its record says empty).
    bool clearBottomTag = false;
};
LandingScan scanLanding(const Slot* column, int rows, bool bottomSavedFilled, int previousRow);

// ---- the drop rule of a release ----------------------------------------------
enum class DropRule {
    WildOntoEmptyColumn,    // A: a wild card onto an empty column becomes a 2
    WildOntoColumn,         // B: a wild card raises the top brick of a column
    WildOntoFullColumn,     // C: the same on a full column
    EqualOntoFullColumn,    // D: an equal brick onto the top of a full column
    Land,                   // E: a plain or special brick lands in the free slot
    DiscardOrFail,          // F: no column took it: the discard test, else a failed drop
};
struct DropSituation {
    int current = 0;           // tag of the brick in hand
    int mergeRow = 0;          // the target column's merge row
    int topRow = 0;            // rows - 1
    Slot at;                   // the slot at the merge row
    Slot below;                // the slot below it (the bottom slot itself at row 0)
    Slot bottom;               // the column's bottom slot
    bool overAt = false;       // the brick in hand overlaps the slot at the merge row
    bool overBottom = false;   // ... the bottom slot
    bool columnFree = false;   // the column's cascade does not hold it
};
DropRule chooseDropRule(const DropSituation& s);

// ---- the merge test ------------------------------------------------------------
// A cascade step merges the brick at the merge row into the one below it
// (the merge row is above row 0).
bool merges(int upperTag, int lowerTag);

// ---- the stuck test --------------------------------------------------------------
// No column takes the brick in hand: every top slot is shown and differs from
// it, and it is no wild card.
bool boardStuck(const Slot* topSlots, int columns, int current);

// ---- the sanitation of a restored column ------------------------------------------
// A brick equal to the one directly below it (only left by a cascade step that
// was pending when the screen was left) is dropped. Changes `values` in place,
// bottom up, and returns a mask of the rows that were cleared.
unsigned sanitizeColumn(int* values, int rows);

// ---- special bricks ------------------------------------------------------------------
enum class Special { Hammer = 1, Wild = 2, Bomb = 3 };
inline constexpr int kMaxSpecialsPerLevel = 2;

// ---- discards ---------------------------------------------------------------------
inline constexpr int kDiscardsPerGame = 2;
// The discard fill's percentage per discard used.
inline constexpr float kDiscardFillPercentPerUse = 100.0f / kDiscardsPerGame;
// A special brick that won its draw is dealt when its kind is not blocked,
// fewer than two were dealt in the level and the level bar is past half.
bool specialMayBeDealt(bool blocked, int dealtInLevel, float progressPercent);
// After a level-up one kind is blocked and the other two are open: the hammer
// brick when hammer and wild card were blocked, the wild card when wild card and
// bomb were, else the bomb.
Special blockedAfterLevelUp(bool hammerBlocked, bool wildBlocked, bool bombBlocked);

// ---- score arithmetic --------------------------------------------------------------
// 2^exponent as an integer (0 below 0, saturated beyond the int range).
int brickValue(int exponent);
// What a merge of a pair of `exponent` bricks scores.
float mergeScore(int exponent);
inline constexpr float k2048Score = 2048;
// Score at which progress stage `stage` (1..) begins.
float stageStartScore(int stage);
// The level bar's percentage for `score` in stage `stage`.
float progressPercent(float score, int stage);
// The score as shown: "%.0f" below 10000 (as `decision` reads), else thousands with "%.2fK".
std::string scoreText(float value, float decision);
inline std::string scoreText(float value) { return scoreText(value, value); }

// ---- timing of the play screen (seconds unless said otherwise) -------------------
namespace timing {
// Repeat count that stands for "for ever".
inline constexpr unsigned kForever = 4294967295u;

// Drag and drop.
inline constexpr float kLandingJumpSeconds = 0.3f;
inline constexpr float kLandingRestSeconds = 0.2f;
inline constexpr float kStuckCheckDelaySeconds = 1.0f;

// Merge cascade.
inline constexpr float kCascadeStepSeconds = 0.6f;
inline constexpr float kColumnReleaseSeconds = 0.1f;
inline constexpr float kEmptiedSlotBusySeconds = 0.7f;
inline constexpr float kComboBadgeRiseSeconds = 1.1f;
inline constexpr float k2048ShowSeconds = 0.5f;
inline constexpr float k2048ToCentreSeconds = 1.0f;
inline constexpr float k2048GrowSeconds = 0.5f;
inline constexpr float k2048HoldSeconds = 1.0f;
inline constexpr float k2048ToCounterSeconds = 0.5f;
inline constexpr float k2048ShrinkSeconds = 0.5f;

// Dealing.
inline constexpr float kDealPauseSeconds = 0.1f;
inline constexpr float kDealSlideSeconds = 0.1f;
inline constexpr float kDealJumpSeconds = 0.1f;
inline constexpr float kHandStrokeSeconds = 1.0f;
inline constexpr float kHandRestartDelaySeconds = 0.3f;
inline constexpr float kHandFirstDelaySeconds = 1.5f;

// Special bricks.
inline constexpr float kBombRowStaggerSeconds = 0.1f;
inline constexpr float kBombFirstRowSeconds = 0.5f;
inline constexpr float kBombCollapseSeconds = 0.1f;
inline constexpr float kBombEmptiedBusySeconds = 0.5f;
inline constexpr float kHammerBrickJumpSeconds = 0.5f;
inline constexpr float kHammerBrickRestSeconds = 0.2f;
inline constexpr float kHammerBrickFlightSeconds = 0.5f;

// Hammer, discard and gift box.
inline constexpr float kHammerSwingFrameSeconds = 0.02f;
inline constexpr int kHammerSwingFrames = 19;
inline constexpr float kHammerBlowSeconds = 0.38f;
inline constexpr float kHammerLeaveSeconds = 1.0f;
inline constexpr float kCrushStartSeconds = 0.36f;
inline constexpr float kCrushFrameSeconds = 0.03f;
inline constexpr int kCrushFrames = 5;
// A power-up button's press rests this long after its steps (shell/PressSteps.h).
inline constexpr float kPressRestSeconds = 1.0f;
inline constexpr float kGiftPopupDelaySeconds = 0.5f;
inline constexpr float kGiftBobPauseSeconds = 2.0f;
inline constexpr float kGiftBobSeconds = 0.5f;
inline constexpr float kDiscardPulsePauseSeconds = 5.0f;
inline constexpr float kDiscardPulseStepSeconds = 0.2f;

// Offer popups: each part waits as long as it then takes for each half of its grow-in.
inline constexpr float kOfferPictureGrowSeconds = 0.1f;
inline constexpr float kOfferButtonsGrowSeconds = 0.2f;

// Score and level-up.
inline constexpr float kLevelUpAdDelaySeconds = 0.5f;
inline constexpr float kRewardHammerDelaySeconds = 0.3f;
inline constexpr float kRewardHammerFlightSeconds = 1.0f;

// End of game.
inline constexpr float kEndBricksShrinkDelaySeconds = 0.1f;
inline constexpr float kEndNextShrinkDelaySeconds = 0.2f;
inline constexpr float kEndBrickShrinkSeconds = 0.1f;
inline constexpr float kEndBottomRowBurstSeconds = 1.0f;
inline constexpr float kEndRowStaggerSeconds = 0.1f;
inline constexpr float kEndSlotShrinkSeconds = 0.15f;
inline constexpr float kEndToGameOverSeconds = 3.0f;

// Building the play screen.
inline constexpr float kColumnMarkerJumpSeconds = 0.5f;
inline constexpr float kColumnMarkerRestSeconds = 0.2f;
inline constexpr float kBricksSlideDelaySeconds = 0.2f;
inline constexpr float kBricksSlideSeconds = 0.5f;
}  // namespace timing

}  // namespace rules
