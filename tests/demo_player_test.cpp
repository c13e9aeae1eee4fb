// The demo player's greedy choice of a column for the brick in hand: it has
// to make merges when it can and keep the board open otherwise, or the demo
// ends its game in a handful of drops.
#include <gtest/gtest.h>

#include "host/DemoPlayer.h"
#include "play/PlayArea.h"

namespace {

TEST(DemoPlayerChoice, GreedyColumnForTheBrickInHand) {
    constexpr int kRows = 8;
    struct Case {
        const char* name;
        int brick;
        int tops[4], counts[4];
        int skip;
        int want;
    };
    const int wild = PlayArea::kTagWild, bomb = PlayArea::kTagBomb, hammer = PlayArea::kTagHammer;
    const Case cases[] = {
        {"equal top merges", 3, {1, 3, 2, 0}, {2, 5, 1, 0}, -1, 1},
        {"equal top on a full column still merges", 3, {3, 1, 2, 4}, {8, 2, 1, 3}, -1, 0},
        {"a top one step higher comes next", 2, {1, 4, 3, 0}, {1, 2, 3, 0}, -1, 2},
        {"a full column one step higher is no use", 2, {3, 1, 1, 1}, {8, 2, 3, 4}, -1, 1},
        {"otherwise the emptiest column", 5, {1, 2, 3, 4}, {3, 1, 2, 4}, -1, 1},
        {"the skipped column is left out", 3, {3, 1, 2, 1}, {2, 5, 1, 6}, 0, 2},
        {"nothing fits on a full board", 5, {1, 2, 3, 4}, {8, 8, 8, 8}, -1, -1},
        {"a wild card goes on the highest pile", wild, {1, 2, 3, 4}, {3, 6, 2, 8}, -1, 3},
        {"a wild card on an empty board takes the emptiest", wild, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 0},
        {"a bomb clears the highest pile that takes it", bomb, {1, 2, 3, 4}, {3, 6, 2, 8}, -1, 1},
        {"a hammer brick goes where there is room", hammer, {1, 2, 3, 4}, {3, 6, 2, 8}, -1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemoPlayer::chooseColumn(c.brick, c.tops, c.counts, 4, kRows, c.skip), c.want) << c.name;
}

TEST(DemoPlayerChoice, DropLineNamesBrickColumnLevelAndScore) {
    DemoPlayer::Drop d;
    d.number = 12;
    d.column = 2;
    d.brick = 5;
    d.level = "LEVEL 1";
    d.score = "156";
    EXPECT_EQ(DemoPlayer::describe(d), "drop 12: 32 on column 2, LEVEL 1, score 156");
    d.brick = PlayArea::kTagWild;
    EXPECT_EQ(DemoPlayer::describe(d), "drop 12: wild card on column 2, LEVEL 1, score 156");
}

}  // namespace
