#include "board/BoardRules.h"

#include <climits>
#include <cstdio>

namespace rules {

LandingScan scanLanding(const Slot* column, int rows, bool bottomSavedFilled, int previousRow) {
    LandingScan scan;
    scan.row = previousRow;
    const int top = rows - 1;
    for (int r = 0; r <= top; ++r) {
        const Slot& s = column[r];
        if ((!s.shown || s.tag == kTagEmpty) && s.idle) {
            scan.row = r;
            scan.freedRow = r;
            return scan;
        }
        if (bottomSavedFilled) {
            if (column[top].shown && column[top].idle) scan.row = top;
        } else {
            scan.clearBottomTag = true;
            scan.row = 0;
        }
    }
    return scan;
}

DropRule chooseDropRule(const DropSituation& s) {
    const bool wild = s.current == kTagWild;
    const bool settled = s.at.idle && s.below.idle && s.columnFree;
    // A merge row last set by an earlier drag may have gone stale since (the brick
    // below it was crushed): a brick let go there would float over an empty slot,
    // where the next brick landing in that hole could never merge with it. Only a
    // slot with a brick beneath it, or the bottom one, takes a brick.
    const bool resting = s.mergeRow == 0 || s.below.shown;
    if (s.mergeRow == 0 && wild && s.overBottom && !s.bottom.shown && s.bottom.idle)
        return DropRule::WildOntoEmptyColumn;
    if (s.mergeRow >= 1 && wild && s.overAt && !s.at.shown && settled && resting) return DropRule::WildOntoColumn;
    if (s.mergeRow == s.topRow && wild && s.overAt && s.at.shown && settled) return DropRule::WildOntoFullColumn;
    if (s.mergeRow == s.topRow && s.at.tag == s.current && s.overAt && s.at.shown && settled)
        return DropRule::EqualOntoFullColumn;
    if (s.overAt && !wild && !s.at.shown && settled && resting) return DropRule::Land;
    return DropRule::DiscardOrFail;
}

bool merges(int upperTag, int lowerTag) { return upperTag == lowerTag; }

bool boardStuck(const Slot* topSlots, int columns, int current) {
    if (current == kTagWild) return false;
    for (int c = 0; c < columns; ++c)
        if (topSlots[c].tag == current || !topSlots[c].shown) return false;
    return true;
}

unsigned sanitizeColumn(int* values, int rows) {
    unsigned cleared = 0;
    for (int r = 1; r < rows; ++r) {
        if (values[r] == values[r - 1]) {
            values[r] = kTagEmpty;
            cleared |= 1u << r;
        }
    }
    return cleared;
}

bool specialMayBeDealt(bool blocked, int dealtInLevel, float progressPercent) {
    return !blocked && dealtInLevel < kMaxSpecialsPerLevel && progressPercent > 50;
}

Special blockedAfterLevelUp(bool hammerBlocked, bool wildBlocked, bool bombBlocked) {
    if (hammerBlocked && wildBlocked) return Special::Hammer;
    if (wildBlocked && bombBlocked) return Special::Wild;
    return Special::Bomb;
}

int brickValue(int exponent) {
    if (exponent < 0) return 0;
    if (exponent > 30) return INT_MAX;
    return 1 << exponent;
}

float mergeScore(int exponent) { return 2.0f * static_cast<float>(brickValue(exponent)); }

float stageStartScore(int stage) {
    // In double: the product of two ints overflows long before the stages run out.
    return static_cast<float>(500.0 * (static_cast<double>(stage) - 1) * (static_cast<double>(stage) + 8));
}

float progressPercent(float score, int stage) {
    return (score - stageStartScore(stage)) / (10.0f * static_cast<float>(stage) + 40.0f);
}

std::string scoreText(float value, float decision) {
    char text[64];
    if (decision < 10000) {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    } else {
        // Divided as a float, so that 12345 reads 12.35K.
        const float thousands = value / 1000.0f;
        std::snprintf(text, sizeof text, "%.2fK", static_cast<double>(thousands));
    }
    return text;
}

}  // namespace rules
