// The play screen's commands, the ones touch, the keys, a game pad, the demo
// player and the tests all play through; and three moves whose outcome used
// to contradict what the player saw.
#include "PlayFixture.h"

namespace {

class Commands : public PlayTest {
protected:
    void enterHammerMode() {
        tap(in().hammerButton->getPosition());
        ASSERT_TRUE(in().hammerMode);
        effects();
    }
};

// ---- the same move, by touch and by command --------------------------------------

TEST_F(Commands, ADropByCommandPlaysAsTheSameDropByTouch) {
    struct Case {
        const char* name;
        std::vector<int> column;
        int brick;
    } cases[] = {
        {"onto an empty column", {}, 3},
        {"onto an equal top: a cascade", {4, 3}, 3},
        {"onto an unequal top", {2, 4}, 3},
        {"an equal brick onto a full column", {1, 2, 3, 4, 5, 6, 7, 3}, 3},
        {"an unequal brick onto a full column: refused", {1, 2, 3, 4, 5, 6, 7, 8}, 3},
        {"a wild card", {2, 5}, PlayArea::kTagWild},
        {"a bomb", {2, 5, 3}, PlayArea::kTagBomb},
        {"a hammer brick", {4}, PlayArea::kTagHammer},
    };
    struct Outcome {
        std::vector<int> column;
        float score;
        int hammers;
        std::vector<std::string> sounds;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcomes[2];
        for (int byCommand = 0; byCommand < 2; ++byCommand) {
            store()->setFloatForKey("globleScore", 0);
            setHammers(2);
            setColumn(1, pad(c.column));
            start();
            giveCurrent(c.brick);
            effects();
            if (byCommand)
                EXPECT_TRUE(play_->drop(1));
            else
                dropOn(1);
            EXPECT_FALSE(in().dragging);
            wait(3);
            outcomes[byCommand] = {savedColumn(1), SCORE, hammers(), effects()};
        }
        EXPECT_EQ(outcomes[1].column, outcomes[0].column);
        EXPECT_EQ(outcomes[1].score, outcomes[0].score);
        EXPECT_EQ(outcomes[1].hammers, outcomes[0].hammers);
        EXPECT_EQ(outcomes[1].sounds, outcomes[0].sounds);
    }
}

TEST_F(Commands, DiscardThrowsTheBrickAwayOnlyWhileADiscardIsLeft) {
    struct Case {
        int usedBefore;
        int usedAfter;
        const char* sound;
    } cases[] = {{0, 1, "unlock.mp3"}, {1, 2, "unlock.mp3"}, {2, 2, "wrong_item.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usedBefore);
        setDiscardsUsed(c.usedBefore);
        start();
        const int next = play_->nextBrick()->getTag();
        EXPECT_TRUE(play_->discard());
        EXPECT_EQ(discardsUsed(), c.usedAfter);
        EXPECT_EQ(effects(), std::vector<std::string>{c.sound});
        EXPECT_FALSE(in().dragging);
        // A discarded brick makes way for the next one; a refused one comes back.
        EXPECT_EQ(play_->currentBrick()->getTag() == next, c.usedAfter != c.usedBefore);
        EXPECT_EQ(play_->currentBrick()->getPosition(), in().homePos[0]);
    }
}

TEST_F(Commands, APopupTakesItsAnswerAndNothingElse) {
    setHammers(0);
    setColumn(2, {3});
    start();
    EXPECT_FALSE(play_->answerPopup(false)) << "no popup is open";
    tap(in().hammerButton->getPosition());
    ASSERT_EQ(snap().popup, PlayPopup::HammerOffer);
    // Under a popup the board takes no move.
    EXPECT_FALSE(play_->drop(1));
    EXPECT_FALSE(play_->discard());
    EXPECT_FALSE(in().dragging);
    EXPECT_EQ(savedColumn(1), pad({}));
    EXPECT_TRUE(play_->answerPopup(false));
    EXPECT_EQ(snap().popup, PlayPopup::None);
    EXPECT_TRUE(play_->drop(1));
    EXPECT_EQ(savedColumn(1)[0], snap().tags[1][0]);
    EXPECT_NE(savedColumn(1)[0], 0);
}

TEST_F(Commands, NoMoveAfterTheGameHasEnded) {
    for (int c = 0; c < PlayArea::kColumns; ++c) setColumn(c, {1, 2, 3, 4, 5, 6, 7, 8});
    start();
    giveCurrent(9);
    wait(1.2);
    ASSERT_TRUE(in().dragging) << "the stuck board has ended the game";
    EXPECT_FALSE(play_->drop(0));
    EXPECT_FALSE(play_->discard());
    EXPECT_EQ(play_->currentBrick()->getPosition(), in().homePos[0]);
}

// ---- the hammer aims at the brick the player sees ----------------------------------

TEST_F(Commands, TheHammerCrushesTheTopmostBrickOfAColumnWithAHole) {
    // A record can hold a column with a hole in it; the board keeps it as it is.
    for (int byCommand = 0; byCommand < 2; ++byCommand) {
        SCOPED_TRACE(byCommand ? "by command" : "by touch");
        setHammers(2);
        setColumn(0, {1, 2, 0, 3});
        start();
        ASSERT_EQ(tags(0), pad({1, 2, 0, 3}));
        enterHammerMode();
        if (byCommand)
            EXPECT_TRUE(play_->hammer(0));
        else
            tap(in().slotPos[0][3]);
        EXPECT_EQ(savedColumn(0), pad({1, 2}));
        EXPECT_EQ(hammers(), 1);
        wait(1.5);
        EXPECT_EQ(count(effects(), "hmr.mp3"), 1);
        EXPECT_EQ(shown(0)[3], false);
    }
}

TEST_F(Commands, AHammerSpentDuringAChainCrushesABrickOnView) {
    // The wild card makes the 8 on top a 16; 0.6 s later the 16s merge and the
    // top one vanishes, while the column stays open and hammer mode may be on.
    setHammers(2);
    setColumn(2, {1, 2, 3, 5, 6, 7, 4, 3});
    start();
    giveCurrent(PlayArea::kTagWild);
    dropOn(2);
    ASSERT_FALSE(in().boardBusy[2]);
    wait(0.3);
    enterHammerMode();
    wait(0.4);
    ASSERT_FALSE(shown(2)[7]) << "the chain has hidden the top brick";
    ASSERT_EQ(savedColumn(2), pad({1, 2, 3, 5, 6, 7, 5}));
    // The hidden top is no target: the hammer goes to the 32 below it.
    EXPECT_EQ(play_->hammerTarget(2), 6);
    tap(in().slotPos[2][7]);
    EXPECT_EQ(hammers(), 2) << "a tap on a brick no longer there costs nothing";
    EXPECT_TRUE(in().hammerMode);
    EXPECT_TRUE(play_->hammer(2));
    EXPECT_EQ(hammers(), 1);
    EXPECT_EQ(savedColumn(2), pad({1, 2, 3, 5, 6, 7}));
}

// ---- the drop outline promises only what a release keeps ---------------------------

TEST_F(Commands, DuringAWildCardsChainTheOutlineShowsOnlyWhereADropIsTaken) {
    // The wild card's cascade runs four steps down the full column, which stays open.
    setColumn(0, {4, 8, 5, 7, 6, 5, 4, 3});
    start();
    giveCurrent(PlayArea::kTagWild);
    dropOn(0);
    giveCurrent(1);
    wait(0.45);  // the next brick's deal
    ASSERT_TRUE(play_->isScheduled("cardCalculation"));
    effects();
    // The next brick is held over the slot the column's scan found for it,
    // wherever that is, until the outline shows, and let go there.
    down(play_->currentBrick()->getPosition());
    frames(1);
    bool released = false;
    for (int i = 0; i < 240 && !released; ++i) {
        const eng::Vec2 finger = fingerFor(in().slotPos[0][in().landingRow[0]]);
        move(finger);
        frames(1);
        if (in().targetColumn == 0 && in().dropOutline->isVisible()) {
            up(finger);
            released = true;
        }
    }
    ASSERT_TRUE(released) << "the outline never showed";
    EXPECT_EQ(count(effects(), "wrong_item.mp3"), 0);
    wait(3);
    EXPECT_EQ(savedColumn(0), pad({4, 8, 5, 8, 1}));
}

}  // namespace
