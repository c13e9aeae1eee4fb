// The merge cascade after a drop: one comparison every 0.6 s from the landed
// brick downwards, scoring each merge, clearing a 2048 and flying it to the counter.
#include "PlayFixture.h"

namespace {

class MergeCascade : public PlayTest {
protected:
    // Drops `brick` on column `c` and returns the moment of the drop.
    void dropBrick(int c, int brick) {
        // The brick in hand has to be set before the drop, otherwise the column would receive
        // whichever brick the game had dealt.
        giveCurrent(brick);
        dropOn(c);
    }
};

// Tags are powers of two: 2 is a 4, 3 an 8 and 4 a 16. The dropped brick lands in row 2, merges
// into row 1 and then, as an 8 on an 8, into row 0.
TEST_F(MergeCascade, EqualPairsMergeOneStepAt0_6Seconds) {
    setColumn(1, {3, 2});
    start();
    dropBrick(1, 2);
    EXPECT_EQ(tags(1), pad({3, 2, 2}));
    wait(0.58);
    EXPECT_EQ(tags(1), pad({3, 2, 2}));
    // Empties the list of the drop's own sound, so the push.mp3 read below is the merge's.
    effects();
    wait(0.05);
    // 4 on 4: an 8, worth 8.
    EXPECT_EQ(effects(), std::vector<std::string>{"push.mp3"});
    EXPECT_EQ(SCORE, 8);
    EXPECT_EQ(tags(1)[1], 3);
    // A slot is hidden by scaling it to 0. Its tag stays behind, so after a merge the tags and the
    // saved column differ: row 2 still reads 2 on screen but is already 0 in the record.
    EXPECT_FALSE(in().slot[1][2]->getScaleX() != 0);
    EXPECT_EQ(tags(1)[2], 2) << "the upper brick keeps its tag until a landing scan";
    EXPECT_EQ(savedColumn(1), pad({3, 3}));
    EXPECT_EQ(in().comboBadge[1][1]->getScaleX(), 0) << "no badge for the first merge";
    EXPECT_EQ(in().comboCount[1], 1);
    EXPECT_EQ(in().mergeRow[1], 1);
    // 8 on 8: a 16, worth 16, with the badge "x1" rising over it.
    wait(0.6);
    EXPECT_EQ(SCORE, 8 + 16);
    EXPECT_EQ(savedColumn(1), pad({4}));
    EXPECT_EQ(in().slot[1][0]->getTexture(), "big_bricks_4.png");
    EXPECT_EQ(in().comboLabel[1][0]->getString(), "x1");
    auto* badge = in().comboBadge[1][0];
    const float badgeStart = in().slotPos[1][0].y + 60 * design::sy();
    EXPECT_EQ(badge->getScaleX(), design::sx());
    EXPECT_GT(badge->getPositionY(), badgeStart);
    // By now the badge has finished rising; it must be hidden and back at its starting height,
    // ready for the next merge in this slot.
    wait(1.2);
    EXPECT_EQ(badge->getScaleX(), 0);
    EXPECT_FLOAT_EQ(badge->getPositionY(), badgeStart);
    EXPECT_EQ(store()->getFloatForKey("globleScore"), 24);
}

TEST_F(MergeCascade, ColumnStaysBusyUntil0_1SecondsAfterTheLastStep) {
    setColumn(0, {3, 2});
    start();
    dropBrick(0, 2);
    // Two merges: busy for 0.6 x 3 + 0.1 s.
    wait(1.88);
    EXPECT_TRUE(in().boardBusy[0]);
    wait(0.05);
    EXPECT_FALSE(in().boardBusy[0]);
}

// The board records when each of its windows ends, and the engine's actions
// and timers end them: the two must agree to the frame, a pause included,
// or a rule reading the board would see a window the player does not.
TEST_F(MergeCascade, TheBoardsWindowsEndOnTheFramesTheEngineEndsThem) {
    setColumn(1, {3, 2});
    setColumn(2, {4, 4});
    start();
    const Board& board = in().board;
    const int rows = snap().rows;
    struct Window {
        const char* what;
        bool open;
        Board::Time end;
    };
    std::vector<Window> seen;
    auto follow = [&](size_t i, const char* what, bool open, Board::Time end) {
        if (seen.size() <= i) seen.push_back({what, false, 0});
        Window& w = seen[i];
        if (w.open && !open) {
            SCOPED_TRACE(what);
            // It ended in the frame just run, which spans the last frame's worth of play time.
            const Board::Time now = in().playTime();
            EXPECT_LE(w.end, now) << "ended before its time";
            EXPECT_GE(w.end, now - eng::kTicksPerFrame) << "ended a frame or more after its time";
        }
        w.open = open;
        if (open) w.end = end;
    };
    auto check = [&] {
        size_t i = 0;
        for (int c = 0; c < PlayArea::kColumns; ++c) {
            for (int r = 0; r < rows; ++r) {
                const bool running = in().slot[c][r]->getNumberOfRunningActions() != 0;
                ASSERT_EQ(!board.idle(c, r), running) << "slot " << c << "," << r;
                follow(i++, "a busy slot", running, board.slotBusyUntil(c, r));
            }
            follow(i++, "a pending cascade step", board.cascadePending(c), board.cascadeDue(c));
            // The release time is known from the step that finds the last pair on.
            const bool releasing = board.columnBusy(c) && board.columnFreeAt(c) != Board::kOpenEnded;
            follow(i++, "a column's release", releasing, board.columnFreeAt(c));
        }
        const bool dealing = play_->currentBrick()->getNumberOfRunningActions() != 0;
        ASSERT_EQ(!board.currentIdle(), dealing);
        follow(i++, "the current brick's deal", dealing, board.currentBusyUntil());
        follow(i++, "the screen's own wait", !board.settled(), board.screenBusyUntil());
    };
    dropBrick(1, 2);  // two merges in column 1
    check();
    for (int f = 0; f < 20; ++f) {
        frames(1);
        check();
    }
    dropBrick(2, 3);  // an 8 on the two 16s: no merge
    // Covered for a second in the middle of everything: every window waits.
    director()->pushScene(eng::Scene::create("Cover"));
    frames(60);
    director()->popScene();
    for (int f = 0; f < 180; ++f) {
        frames(1);
        check();
    }
    EXPECT_EQ(savedColumn(1), pad({4}));
    EXPECT_FALSE(board.columnBusy(1));
    EXPECT_FALSE(board.columnBusy(2));
    EXPECT_TRUE(board.currentIdle());
}

TEST_F(MergeCascade, StopsAtTheFirstUnequalPair) {
    setColumn(3, {3, 6, 5, 2, 4});
    start();
    dropBrick(3, 4);  // 16 on 16 -> 32, then 32 vs 4: stop
    wait(0.65);
    EXPECT_EQ(savedColumn(3), pad({3, 6, 5, 2, 5}));
    // Leaves time for two more steps, so a cascade that wrongly went on would show. The 5 in row 2
    // does not count, as the 2 in row 3 lies between.
    wait(1.5);
    EXPECT_EQ(savedColumn(3), pad({3, 6, 5, 2, 5}));
    EXPECT_EQ(SCORE, 32);
    EXPECT_FALSE(in().boardBusy[3]);
}

TEST_F(MergeCascade, EqualBricksBelowTheFirstUnequalPairStay) {
    setColumn(3, {4, 3, 7});
    start();
    // The sanitation pass would have kept them apart; an equal pair below is made by hand.
    in().setSlotBrick(3, 0, 3);
    setCard(3, 0, 3);
    dropBrick(3, 7);
    wait(2);
    EXPECT_EQ(savedColumn(3), pad({3, 3, 8}));
}

TEST_F(MergeCascade, Merging1024sClearsThe2048AndFliesIt) {
    setColumn(2, {10});
    start();
    dropBrick(2, 10);
    effects();
    auto* flyer = in().flying2048;
    wait(0.63);
    // The merge scores 2048 and so does the clearance.
    EXPECT_EQ(SCORE, 4096);
    // Unlike an ordinary merge, a cleared 2048 takes the tags of both rows with it.
    EXPECT_EQ(tags(2), pad({}));
    EXPECT_EQ(shown(2)[0], false);
    EXPECT_EQ(shown(2)[1], false);
    EXPECT_EQ(savedColumn(2), pad({}));
    EXPECT_EQ(store()->getIntegerForKey("globle2048Count"), 1);
    EXPECT_EQ(in().counterLabel->getString(), "x1");
    EXPECT_EQ(in().counterBox->getScaleX(), 0) << "the box shows up when the flight lands";
    EXPECT_EQ(flyer->getPosition(), in().slotPos[2][0]);
    EXPECT_EQ(flyer->getScaleX(), design::sx());
    EXPECT_EQ(count(effects(), "finish.mp3"), 0);
    // The flight is sampled at about 1.13 s for the sound, 2.13 s in the middle of the screen,
    // 2.63 s at double size, 4.13 s over the counter and 4.68 s, when the flyer is hidden and the
    // box appears.
    wait(0.5);
    EXPECT_EQ(count(effects(), "finish.mp3"), 1);
    wait(1.0);
    EXPECT_EQ(flyer->getPosition(), design::pos(384, 512));
    wait(0.5);
    EXPECT_FLOAT_EQ(flyer->getScaleX(), 2 * design::sx());
    wait(1.5);
    EXPECT_EQ(flyer->getPosition(), in().counterBox->getPosition());
    EXPECT_EQ(in().counterBox->getScaleX(), 0);
    wait(0.55);
    EXPECT_EQ(flyer->getScaleX(), 0);
    EXPECT_EQ(in().counterBox->getScaleX(), design::sx());
    EXPECT_EQ(in().counterLabel->getString(), "x1");
    EXPECT_FALSE(in().boardBusy[2]);
}

TEST_F(MergeCascade, A2048LaterInTheCascadeShowsItsBadgeAndEndsIt) {
    setColumn(0, {10, 9, 8});
    start();
    dropBrick(0, 8);
    wait(0.65);  // 256 + 256
    wait(0.6);   // 512 + 512
    wait(0.6);   // 1024 + 1024 -> cleared
    // The three merges score 512, 1024 and 2048, and the clearance adds 2048 more: 5632. The badge
    // reads "x2" because the first merge has none and the second shows "x1".
    EXPECT_EQ(SCORE, 512 + 1024 + 2048 + 2048);
    EXPECT_EQ(savedColumn(0), pad({}));
    EXPECT_EQ(in().comboLabel[0][0]->getString(), "x2");
    EXPECT_EQ(in().comboBadge[0][0]->getScaleX(), design::sx());
    EXPECT_EQ(in().slot[0][0]->getNumberOfRunningActions(), 1) << "only the vanishing delay, no landing jump";
    wait(0.8);
    EXPECT_FALSE(in().boardBusy[0]);
    EXPECT_EQ(SCORE, 512 + 1024 + 2048 + 2048);
}

TEST_F(MergeCascade, TwoColumnsCascadeAtOnce) {
    setColumn(0, {5, 4});
    setColumn(3, {6});
    start();
    dropBrick(0, 4);
    // Puts the columns out of step: column 0 merges at about 0.6 and 1.2 s, column 3 at about 1.05
    // s. The checks at 0.65, 1.10 and 1.30 s each see exactly one more merge.
    wait(0.45);
    dropBrick(3, 6);
    EXPECT_TRUE(in().boardBusy[0]);
    EXPECT_TRUE(in().boardBusy[3]);
    wait(0.2);  // column 0's first step
    EXPECT_EQ(savedColumn(0), pad({5, 5}));
    EXPECT_EQ(savedColumn(3), pad({6, 6}));
    wait(0.45);  // column 3's first step
    EXPECT_EQ(savedColumn(3), pad({7}));
    wait(0.2);  // column 0's second step
    EXPECT_EQ(savedColumn(0), pad({6}));
    EXPECT_EQ(SCORE, 32 + 128 + 64);
}

TEST_F(MergeCascade, Two2048sInOneFlightEachGetTheirOwnBrick) {
    setColumn(0, {10});
    setColumn(1, {10});
    start();
    dropBrick(0, 10);
    wait(0.45);
    dropBrick(1, 10);
    // About 1.15 s after the first drop: the 2048s were made at 0.6 and 1.05 s, so both are in the
    // air.
    wait(0.7);
    EXPECT_EQ(store()->getIntegerForKey("globle2048Count"), 2);
    // The second flight runs on a brick of its own.
    int flying = 0;
    // Bricks in flight are direct children of the play screen, so they are counted there by their
    // picture.
    for (eng::Node* n : play_->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getTexture() == "big_bricks_11.png") ++flying;
    EXPECT_EQ(flying, 2);
    wait(4.5);
    flying = 0;
    for (eng::Node* n : play_->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getTexture() == "big_bricks_11.png") ++flying;
    // The one left is the permanent flyer, which is hidden after a flight but stays a child.
    EXPECT_EQ(flying, 1) << "the extra brick is gone after its flight";
    EXPECT_EQ(count(effects(), "finish.mp3"), 2);
    EXPECT_EQ(in().counterLabel->getString(), "x2");
    EXPECT_EQ(in().counterBox->getScaleX(), design::sx());
}

TEST_F(MergeCascade, RestoredPendingPairWasDroppedSoNoCascadeRuns) {
    setColumn(1, {6, 6});
    start();
    // Longer than the 0.6 s of a first step, so a cascade started by the restored pair would have
    // scored.
    wait(1);
    EXPECT_EQ(savedColumn(1), pad({6}));
    EXPECT_EQ(SCORE, 0);
}

}  // namespace
