// The board's decisions on their own, as tables of situations and answers:
// no screen, no record, no engine.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "board/BoardRules.h"

namespace {

using rules::Slot;

constexpr int kRows = 8;
// The fields are the tag, whether the slot shows a brick, and whether it is at rest. An empty slot
// is at rest, otherwise nothing could land in it.
constexpr Slot kEmpty{0, false, true};
Slot brick(int tag) { return {tag, true, true}; }
// The slot is taken by value, so marking it busy leaves the caller's slot as it was.
Slot busy(Slot s) {
    s.idle = false;
    return s;
}

// A column from the bottom up; the rest empty.
std::vector<Slot> column(std::vector<Slot> bottomUp) {
    bottomUp.resize(kRows, kEmpty);
    return bottomUp;
}

// A slot is free when it is at rest and either hidden or of tag 0. The scan takes the lowest such
// slot, and two situations have answers of their own: a full column, and a bottom brick that the
// record does not hold.
TEST(BoardRules, LandingRowIsTheLowestFreeSlot) {
    struct Case {
        const char* name;
        std::vector<Slot> column;
        bool bottomSaved;
        // The row from the scan before. It matters in a full column whose top slot is busy: the
        // answer then stays at this row, 2 in that case, instead of going to the top.
        int previous;
        // row is where the brick would go, freed is the free slot that was found, or -1 for none.
        // They differ in a full column: row 7 is still given, so that an equal brick can merge
        // there, but freed is -1.
        int row, freed;
        // Asking for the bottom tag to be cleared does not free that slot for the same scan: {2,
        // 3} without a saved bottom still lands on row 2. Only when the whole column is full does
        // the answer fall to row 0.
        bool clearBottom;
    } cases[] = {
        {"empty column", column({}), false, 5, 0, 0, false},
        {"on top of three", column({brick(1), brick(2), brick(3)}), true, 0, 3, 3, false},
        {"a hidden brick with a tag is free", column({brick(1), {4, false, true}}), true, 0, 1, 1, false},
        {"a shown slot of tag 0 is free", column({brick(1), {0, true, true}}), true, 0, 1, 1, false},
        {"a busy slot is skipped", column({brick(1), busy(kEmpty)}), true, 0, 2, 2, false},
        {"full column, top at rest: the top row",
         std::vector<Slot>(kRows, brick(3)), true, 2, kRows - 1, -1, false},
        {"full column, top busy: the row stays",
         [] { auto c = std::vector<Slot>(kRows, brick(3)); c[kRows - 1].idle = false; return c; }(), true, 2, 2, -1,
         false},
        {"a bottom brick the record does not hold is cleared",
         column({brick(2), brick(3)}), false, 4, 2, 2, true},
        {"full column, empty record: row 0", std::vector<Slot>(kRows, brick(3)), false, 6, 0, -1, true},
    };
    for (const Case& c : cases) {
        const rules::LandingScan scan = rules::scanLanding(c.column.data(), kRows, c.bottomSaved, c.previous);
        EXPECT_EQ(scan.row, c.row) << c.name;
        EXPECT_EQ(scan.freedRow, c.freed) << c.name;
        EXPECT_EQ(scan.clearBottomTag, c.clearBottom) << c.name;
    }
}

TEST(BoardRules, DropRuleOfARelease) {
    using R = rules::DropRule;
    const int top = kRows - 1;
    // Builds one release from the few facts that the cases vary. A single flag sets both overlap
    // answers, so a brick is over both slots or over neither.
    auto situation = [&](int current, int mergeRow, Slot at, Slot below, bool over, bool free) {
        rules::DropSituation s;
        s.current = current;
        s.mergeRow = mergeRow;
        s.topRow = top;
        s.at = at;
        s.below = below;
        // With merge row 0 the target slot is itself the bottom one; for higher rows the slot
        // below is used for both.
        s.bottom = mergeRow == 0 ? at : below;
        s.overAt = over;
        s.overBottom = over;
        s.columnFree = free;
        return s;
    };
    const int wild = rules::kTagWild;
    struct Case {
        // The letter names the expected rule. A ignores whether the column is free, while E needs
        // it. B wants an empty target with a brick under it, and C and D apply at the top row,
        // where the target is full. What fits none of these ends in F.
        const char* name;
        rules::DropSituation s;
        R rule;
    } cases[] = {
        {"A: wild card onto an empty column", situation(wild, 0, kEmpty, kEmpty, true, true), R::WildOntoEmptyColumn},
        {"A holds on a busy column too", situation(wild, 0, kEmpty, kEmpty, true, false), R::WildOntoEmptyColumn},
        {"B: wild card onto a column", situation(wild, 3, kEmpty, brick(4), true, true), R::WildOntoColumn},
        {"C: wild card onto a full column", situation(wild, top, brick(5), brick(6), true, true),
         R::WildOntoFullColumn},
        {"D: equal brick onto a full column", situation(5, top, brick(5), brick(6), true, true),
         R::EqualOntoFullColumn},
        {"E: a brick lands", situation(3, 2, kEmpty, brick(4), true, true), R::Land},
        {"E: a special brick lands", situation(rules::kTagBomb, 2, kEmpty, brick(4), true, true), R::Land},
        {"F: not over the slot", situation(3, 2, kEmpty, brick(4), false, true), R::DiscardOrFail},
        {"F: the column's cascade holds it", situation(3, 2, kEmpty, brick(4), true, false), R::DiscardOrFail},
        {"F: the brick below still moves", situation(3, 2, kEmpty, busy(brick(4)), true, true), R::DiscardOrFail},
        {"F: unequal brick onto a full column", situation(4, top, brick(5), brick(6), true, true), R::DiscardOrFail},
        {"F: wild card over a shown slot below the top", situation(wild, 3, brick(2), brick(4), true, true),
         R::DiscardOrFail},
        {"F: a brick over an empty slot (a stale merge row)", situation(3, 2, kEmpty, kEmpty, true, true),
         R::DiscardOrFail},
        {"F: a wild card over an empty slot (a stale merge row)", situation(wild, 2, kEmpty, kEmpty, true, true),
         R::DiscardOrFail},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::chooseDropRule(c.s), c.rule) << c.name;
}

// Only the top slots are passed in, one for each column. A plain brick needs one that is empty or
// has its own tag, a wild card fits on any brick, and a bomb gets no such favour.
TEST(BoardRules, StuckOnlyWhenNoTopSlotTakesTheBrick) {
    struct Case {
        const char* name;
        std::vector<Slot> tops;
        int current;
        bool stuck;
    } cases[] = {
        {"all full, none equal", {brick(1), brick(2), brick(3), brick(4)}, 5, true},
        {"one equal top", {brick(1), brick(2), brick(5), brick(4)}, 5, false},
        {"one top slot empty", {brick(1), kEmpty, brick(3), brick(4)}, 5, false},
        {"a wild card always fits", {brick(1), brick(2), brick(3), brick(4)}, rules::kTagWild, false},
        {"a bomb does not", {brick(1), brick(2), brick(3), brick(4)}, rules::kTagBomb, true},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::boardStuck(c.tops.data(), 4, c.current), c.stuck) << c.name;
}

TEST(BoardRules, RestoredColumnDropsABrickEqualToTheOneBelow) {
    struct Case {
        std::vector<int> in, out;
        // Bit r is set when row r was cleared. In {5, 4, 4, 4, 2, 1, 0, 0} row 2 equals row 1 and
        // goes, row 3 then meets a 0 and stays, and row 7 equals the empty row 6: bits 2 and 7.
        unsigned cleared;
    } cases[] = {
        {{1, 2, 3, 0, 0, 0, 0, 0}, {1, 2, 3, 0, 0, 0, 0, 0}, 0b11110000},
        {{3, 3, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0}, 0b11111110},
        {{5, 4, 4, 4, 2, 1, 0, 0}, {5, 4, 0, 4, 2, 1, 0, 0}, 0b10000100},
    };
    // The case is copied because sanitizeColumn writes its result into the column it is given.
    for (Case c : cases) {
        // Empty rows above the last brick equal each other: clearing them changes nothing.
        EXPECT_EQ(rules::sanitizeColumn(c.in.data(), kRows), c.cleared);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(BoardRules, MergeTestAndScore) {
    EXPECT_TRUE(rules::merges(4, 4));
    EXPECT_FALSE(rules::merges(4, 5));
    struct Case {
        int exponent;
        int value;
        // A merge scores twice the brick's value. The doubling has to be done in float: for
        // exponent 30 it gives 2^31, which no longer fits an int. Exponents past 30 stop at
        // INT_MAX, and negative ones give 0.
        float merge;
    } cases[] = {{-1, 0, 0}, {0, 1, 2}, {1, 2, 4}, {10, 1024, 2048}, {30, 1 << 30, 2147483648.0f},
                 {31, INT_MAX, 2.0f * static_cast<float>(INT_MAX)}};
    for (const Case& c : cases) {
        EXPECT_EQ(rules::brickValue(c.exponent), c.value) << c.exponent;
        EXPECT_EQ(rules::mergeScore(c.exponent), c.merge) << c.exponent;
    }
}

TEST(BoardRules, StagesAndTheLevelBar) {
    struct Case {
        int stage;
        float start;
        // Stages are 5000, 6000, 7000 and 8000 points long, so one percent of stage 4 is 80 points
        // and 26000 gives (26000 - 18000) / 80 = 100.
        float score, percent;
    } cases[] = {{1, 0, 2500, 50}, {2, 5000, 8000, 50}, {3, 11000, 14500, 50}, {4, 18000, 26000, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(rules::stageStartScore(c.stage), c.start) << c.stage;
        EXPECT_FLOAT_EQ(rules::progressPercent(c.score, c.stage), c.percent) << c.stage;
    }
}

TEST(BoardRules, ScoreTextJudgesTheDecisionValue) {
    struct Case {
        // decision picks the form and value supplies the digits. From 10000 on the short form is
        // used, so 500 judged by 12345 reads 0.50K, while 12345 judged by 500 is written out in
        // full.
        float value, decision;
        const char* text;
    } cases[] = {{0, 0, "0"}, {9999, 9999, "9999"}, {10000, 10000, "10.00K"}, {12345, 12345, "12.35K"},
                 {12345, 500, "12345"}, {500, 12345, "0.50K"}};
    for (const Case& c : cases) EXPECT_EQ(rules::scoreText(c.value, c.decision), c.text) << c.value;
}

TEST(BoardRules, SpecialBricksDealtAndBlocked) {
    struct Deal {
        bool blocked;
        int dealt;
        // The bar must be past the half: 51 passes and 50 does not. The kind must also be
        // unblocked and fewer than two specials dealt.
        float progress;
        bool may;
    } deals[] = {{false, 0, 51, true}, {false, 1, 99, true}, {false, 2, 99, false},
                 {true, 0, 99, false}, {false, 0, 50, false}};
    for (const Deal& d : deals)
        EXPECT_EQ(rules::specialMayBeDealt(d.blocked, d.dealt, d.progress), d.may)
            << d.blocked << " " << d.dealt << " " << d.progress;

    using S = rules::Special;
    // Hammer and wild together give Hammer, whatever the bomb flag says; wild with bomb gives
    // Wild. The other turns, even the one with no flag set, give Bomb.
    struct Turn {
        bool hammer, wild, bomb;
        S blocked;
    } turns[] = {{true, true, false, S::Hammer}, {true, true, true, S::Hammer}, {false, true, true, S::Wild},
                 {true, false, true, S::Bomb},   {false, false, true, S::Bomb}, {false, false, false, S::Bomb}};
    for (const Turn& t : turns)
        EXPECT_EQ(rules::blockedAfterLevelUp(t.hammer, t.wild, t.bomb), t.blocked)
            << t.hammer << t.wild << t.bomb;
}

}  // namespace
