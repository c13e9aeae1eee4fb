// Dragging the current brick and the drop rules, driven through touches and frames.
#include "PlayFixture.h"

namespace {

struct DropCase {
    const char* name;
    std::vector<int> column;  // column 2 before the drop, rows from the bottom
    int current;
    std::vector<int> after;  // column 2's slot tags right after the drop
    std::vector<bool> afterShown;
    std::vector<int> saved;  // column 2 in the record right after the drop
    const char* sound;
    float scoreAdded;
    // The three do not go together: a wild card on a full column (case C) schedules the cascade
    // yet leaves the busy flag down.
    bool busy, cascade, dealt;
};

class DropRules : public PlayTest, public ::testing::WithParamInterface<DropCase> {};

std::vector<bool> padShown(std::vector<bool> v) {
    v.resize(8, false);
    return v;
}

TEST_P(DropRules, RuleOutcome) {
    const DropCase& c = GetParam();
    setColumn(2, c.column);
    start();
    giveCurrent(c.current);
    // Read before the drop, since after a drop that lands this brick is the current one.
    const int next = play_->nextBrick()->getTag();
    const float score = SCORE;
    dropOn(2);
    // effects() hands over the sounds gathered so far and clears them, so this demands exactly one
    // sound from the drop.
    EXPECT_EQ(effects(), std::vector<std::string>{c.sound});
    EXPECT_EQ(tags(2), pad(c.after));
    EXPECT_EQ(shown(2), padShown(c.afterShown));
    EXPECT_EQ(savedColumn(2), pad(c.saved));
    EXPECT_EQ(SCORE - score, c.scoreAdded);
    EXPECT_EQ(store()->getFloatForKey("globleScore"), SCORE);
    EXPECT_EQ(in().boardBusy[2], c.busy);
    EXPECT_EQ(play_->isScheduled("cardCalculation2"), c.cascade);
    EXPECT_FALSE(in().dragging);
    EXPECT_FALSE(in().dropOutline->isVisible());
    EXPECT_EQ(play_->currentBrick()->getTag(), c.dealt ? next : c.current);
    if (!c.dealt) {
        EXPECT_EQ(play_->currentBrick()->getPosition(), in().homePos[0]);
    }
}

// Full, with no equal neighbours and a 3 on top: a 3 merges with it, a wild card raises it and a 5
// is refused. The resulting 4 sits on a 7, so no second merge can follow.
const std::vector<int> kFull = {1, 2, 3, 4, 5, 6, 7, 3};
const std::vector<bool> kAllShown(8, true);

// A brick with tag n is worth 2 to the n, so case B turns an 8 into a 16 and adds 16. An equal
// brick on a full column (D) makes the same 16 but adds 32. Just landing adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, DropRules,
    ::testing::Values(
        DropCase{"A_wildOnEmptyColumnBecomesATwo", {}, 100, {1}, {true}, {1}, "push.mp3", 0, false, false, true},
        DropCase{"B_wildRaisesTheTopBrick", {2, 3}, 100, {2, 4}, {true, true}, {2, 4}, "push.mp3", 16, true, true, true},
        DropCase{"C_wildOnFullColumn", kFull, 100, {1, 2, 3, 4, 5, 6, 7, 4}, kAllShown, {1, 2, 3, 4, 5, 6, 7, 4},
                 "push.mp3", 16, false, true, true},
        DropCase{"D_equalBrickOnFullColumnDoubles", kFull, 3, {1, 2, 3, 4, 5, 6, 7, 4}, kAllShown,
                 {1, 2, 3, 4, 5, 6, 7, 4}, "push.mp3", 32, true, true, true},
        DropCase{"E_landsOnTop", {2, 3}, 5, {2, 3, 5}, {true, true, true}, {2, 3, 5}, "push.mp3", 0, true, true, true},
        DropCase{"E_landsOnEmptyColumn", {}, 4, {4}, {true}, {4}, "push.mp3", 0, true, true, true},
        DropCase{"F_unequalBrickOnFullColumnFails", kFull, 5, kFull, kAllShown, kFull, "wrong_item.mp3", 0, false,
                 false, false}),
    [](const auto& info) { return std::string(info.param.name); });

using DragDrop = PlayTest;

// Over no column and no button.
constexpr eng::Vec2 kAway{384, 800};

TEST_F(DragDrop, BrickFollowsTheFingerHeldAboveIt) {
    start();
    down(play_->currentBrick()->getPosition());
    EXPECT_TRUE(in().dragging);
    move({300, 400});
    EXPECT_EQ(play_->currentBrick()->getPosition(), eng::Vec2(300, 400 + PlayArea::kFingerOffset * design::sy()));
    move({-50, 2000});
    EXPECT_EQ(play_->currentBrick()->getPosition(), eng::Vec2(-50, 2000 + PlayArea::kFingerOffset * design::sy()));
}

TEST_F(DragDrop, TouchBesideTheBrickStartsNoDrag) {
    start();
    eng::Vec2 home = in().homePos[0];
    down({home.x + 200, home.y});
    EXPECT_FALSE(in().dragging);
    move({300, 400});
    EXPECT_EQ(play_->currentBrick()->getPosition(), home);
}

TEST_F(DragDrop, DropOnARunningCascadeFails) {
    setColumn(0, {4});
    start();
    giveCurrent(3);
    dropOn(0);
    effects();
    ASSERT_TRUE(in().boardBusy[0]);
    wait(0.45);  // the dealt brick has settled, the cascade step is still pending
    giveCurrent(5);
    dropOn(0);
    EXPECT_EQ(effects(), std::vector<std::string>{"wrong_item.mp3"});
    EXPECT_EQ(tags(0), pad({4, 3}));
    // Once the column is free again the same drop lands.
    wait(0.4);
    ASSERT_FALSE(in().boardBusy[0]);
    dropOn(0);
    EXPECT_EQ(tags(0), pad({4, 3, 5}));
}

TEST_F(DragDrop, WildCardOntoAnEmptyColumnIgnoresItsBusyFlag) {
    start();
    giveCurrent(PlayArea::kTagWild);
    hold(in().slotPos[3][0]);
    ASSERT_EQ(in().targetColumn, 3);
    in().boardBusy[3] = true;  // as while a cascade runs in the column
    up(fingerFor(in().slotPos[3][0]));
    EXPECT_EQ(tags(3), pad({1}));

    giveCurrent(2);
    in().stopHandBricks();
    hold(in().slotPos[2][0]);
    in().boardBusy[2] = true;
    up(fingerFor(in().slotPos[2][0]));
    EXPECT_EQ(tags(2), pad({}));
    EXPECT_EQ(effects().back(), "wrong_item.mp3");
}

TEST_F(DragDrop, LowerColumnWinsWhenTheBrickOverlapsTwo) {
    const std::vector<int> full = {1, 2, 3, 5, 6, 7, 8, 4};
    setColumn(0, full);
    setColumn(1, full);
    start();
    giveCurrent(4);
    const eng::Vec2 between = (in().slotPos[0][7] + in().slotPos[1][7]) * 0.5f;
    hold(between);
    ASSERT_TRUE(in().overlapsCurrent(in().slot[0][7]));
    ASSERT_TRUE(in().overlapsCurrent(in().slot[1][7]));
    EXPECT_EQ(in().targetColumn, 0);
    up(fingerFor(between));
    EXPECT_EQ(tags(0)[7], 5);
    EXPECT_EQ(tags(1)[7], 4);
}

TEST_F(DragDrop, QuickReleaseUsesTheLastTargetColumn) {
    start();
    const eng::Vec2 over = in().slotPos[2][0];
    down(play_->currentBrick()->getPosition());
    move(fingerFor(over));
    up(fingerFor(over));
    // No frame saw the brick over column 2; the last target (column 0) does not lie under it.
    EXPECT_EQ(effects(), std::vector<std::string>{"wrong_item.mp3"});
    EXPECT_EQ(tags(2), pad({}));
}

// mergeRow keeps the last row a frame worked out. Here it stays 2 while the hammer empties row 1,
// so going by it alone would put a brick in row 2 with nothing beneath. That drop has to fail, and
// the next one lands in row 1.
TEST_F(DragDrop, AQuickReleaseOnAStaleMergeRowLeavesNoBrickFloatingOverAHole) {
    setColumn(0, {3, 5});
    start();
    // Held over column 0 for a frame (its merge row becomes row 2), let go off the board.
    hold(in().slotPos[0][2]);
    ASSERT_EQ(in().mergeRow[0], 2);
    const eng::Vec2 away = fingerFor(design::pos(384, 620));
    move(away);
    frames(1);
    up(away);
    // The hammer crushes the 5 below that row.
    store()->setIntegerForKey("globleHammer", 1);
    for (eng::Vec2 p : {in().hammerButton->getPosition(), in().slotPos[0][1]}) {
        down(p);
        frames(1);
        up(p);
    }
    ASSERT_EQ(card(0, 1), 0);
    // The brick counts as crushed at once, but its picture goes only when the hammer's swing of
    // 0.76 s is over.
    wait(1.0);
    effects();
    // Let go over row 2 before any frame saw the brick there: the drop still reads row 2.
    down(play_->currentBrick()->getPosition());
    move(fingerFor(in().slotPos[0][2]));
    up(fingerFor(in().slotPos[0][2]));
    EXPECT_EQ(effects(), std::vector<std::string>{"wrong_item.mp3"});
    EXPECT_EQ(savedColumn(0), pad({3}));
    EXPECT_EQ(shown(0), padShown({true}));
    // The next drop lands where the brick can rest.
    dropOn(0);
    EXPECT_EQ(shown(0), padShown({true, true}));
}

// The cases share one screen. Each release happens at kAway, over no column, so the board stays
// the same from case to case.
TEST_F(DragDrop, DropTargetOutline) {
    setColumn(0, {1, 2, 3, 4, 5, 6, 7, 8});
    setColumn(1, {1, 2, 3, 4, 5, 6, 7, 3});
    setColumn(2, {5});
    start();
    auto* outline = in().dropOutline;
    struct Case {
        const char* name;
        int current, column, row;
        bool visible;
    } cases[] = {
        {"emptyLandingSlot", 3, 2, 1, true},
        {"fullColumnEqualTop", 3, 1, 7, true},
        {"fullColumnOtherTop", 3, 0, 7, false},
        {"wildOverFullColumn", PlayArea::kTagWild, 1, 7, false},
    };
    // The outline marks a slot where a plain brick can land or merge. A wild card over a full
    // column gets none, although that drop would be accepted (case C above).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giveCurrent(c.current);
        hold(in().slotPos[c.column][c.row]);
        EXPECT_EQ(in().targetColumn, c.column);
        EXPECT_EQ(in().targetRow, c.row);
        EXPECT_EQ(outline->isVisible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(outline->getPosition(), in().slotPos[c.column][c.row]);
        }
        // Leaving the column keeps the outline where it was.
        move(fingerFor(kAway));
        // A frame has to see the brick away from the column. Even then the outline keeps its
        // state, and only the release hides it.
        frames(1);
        EXPECT_EQ(outline->isVisible(), c.visible);
        up(fingerFor(kAway));
        EXPECT_FALSE(outline->isVisible());
        effects();
    }
}

// The glow needs a discard left, with at most one of two used, and the first-play hint out of the
// way. The store is filled before start(), so each case builds its screen from its own values.
TEST_F(DragDrop, DiscardGlowWhileTheBrickIsOverTheDiscardButton) {
    struct Case {
        const char* name;
        int discardsUsed;
        bool hintOver, glow;
    } cases[] = {{"free", 0, true, true}, {"oneUsed", 1, true, true}, {"bothUsed", 2, true, false},
                 {"duringFirstPlay", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store()->setIntegerForKey("globleflgAdsCnt", c.discardsUsed);
        store()->setBoolForKey("FirstTimeLaunchHand", c.hintOver);
        store()->flush();
        start();
        hold(in().discardButton->getPosition());
        EXPECT_EQ(in().discardGlow->isVisible(), c.glow);
        move(fingerFor(kAway));
        frames(1);
        // Unlike the drop outline, the glow goes out in the first frame after the brick has left,
        // while it is still held.
        EXPECT_FALSE(in().discardGlow->isVisible());
    }
}

TEST_F(DragDrop, StuckBoardSchedulesTheEndOfGameCheck) {
    struct Case {
        const char* name;
        std::vector<int> tops;
        int current;
        bool stuck;
    } cases[] = {
        {"noTopMatchesAPlainBrick", {5, 6, 7, 8}, 4, true},
        {"bombBrick", {5, 6, 7, 8}, PlayArea::kTagBomb, true},
        {"hammerBrick", {5, 6, 7, 8}, PlayArea::kTagHammer, true},
        {"wildCardNeverStuck", {5, 6, 7, 8}, PlayArea::kTagWild, false},
        {"aTopMatches", {5, 6, 4, 8}, 4, false},
        {"aTopIsEmpty", {5, 6, 0, 8}, 4, false},
        {"aTopJustMergedAway", {5, 6, -4, 8}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seven rows everywhere; the tops are put in once the bricks are home.
        for (int col = 0; col < 4; ++col) setColumn(col, {1, 2, 1, 2, 1, 2, 1, 0});
        start();
        ASSERT_FALSE(play_->isScheduled("gameOver"));
        for (int col = 0; col < 4; ++col) {
            // A negative top stands for the upper brick of a merge: its tag stays, its picture is gone.
            in().setSlotBrick(col, 7, std::abs(c.tops[col]));
            in().showSlot(col, 7, c.tops[col] > 0);
        }
        giveCurrent(c.current);
        frames(1);
        EXPECT_EQ(play_->isScheduled("gameOver"), c.stuck);
    }
}

// flgBg is the theme asked for and flgBgOld the one on screen; the re-skin brings them level. A
// change made while the brick is over a column therefore waits until it has moved off.
TEST_F(DragDrop, ThemeChangeReskinsTheScreenAtTheNextFrame) {
    start();
    // A frame that finds a target column skips the re-skin.
    down(play_->currentBrick()->getPosition());
    frames(1);
    move(fingerFor(in().slotPos[1][0]));
    flgBg = 2;
    frames(1);
    EXPECT_EQ(in().background->getTexture(), "bg_1.png");
    move(fingerFor(kAway));
    frames(1);
    EXPECT_EQ(flgBgOld, 2);
    EXPECT_EQ(in().background->getTexture(), "bg_2.png");
    EXPECT_EQ(in().topBackground->getTexture(), "bg_up_2.png");
    EXPECT_EQ(in().progressFrame->getTexture(), "progressbar_2.png");
    EXPECT_EQ(in().progressBar->getSprite()->getTexture(), "progress_2.png");
    EXPECT_EQ(in().pauseButton->getTexture(), "pause_button_2.png");
    EXPECT_EQ(in().cupIcon->getTexture(), "cup_2.png");
    EXPECT_EQ(in().levelLabel->getColor(), (eng::Color3B{151, 85, 80}));
    EXPECT_EQ(in().scoreLabel->getColor(), (eng::Color3B{94, 95, 95}));
    EXPECT_EQ(in().bestScoreLabel->getColor(), (eng::Color3B{94, 95, 95}));
    // The video badge keeps its build-time picture.
    EXPECT_EQ(in().hammerVideoBadge->getTexture(), "hammer_video_button_1.png");
    up(fingerFor(kAway));

    // Theme 3 has its own background but takes the pause button of theme 1, so the number in a
    // texture name does not always follow the theme.
    flgBg = 3;
    frames(1);
    EXPECT_EQ(in().background->getTexture(), "bg_3.png");
    EXPECT_EQ(in().pauseButton->getTexture(), "pause_button_1.png");
    EXPECT_EQ(in().bestScoreLabel->getColor(), (eng::Color3B{255, 186, 0}));
}

// The per-frame update refreshes the outlines, so a frame has to run after the drop before column
// 1 loses its own.
TEST_F(DragDrop, EmptyColumnOutlineFollowsTheBottomSlot) {
    start();
    EXPECT_TRUE(in().emptyOutline[1]->isVisible());
    dropOn(1);
    frames(1);
    EXPECT_FALSE(in().emptyOutline[1]->isVisible());
    EXPECT_TRUE(in().emptyOutline[0]->isVisible());
}

}  // namespace
