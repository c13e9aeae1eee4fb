// Building the play screen: the board as saved (with equal neighbours dropped),
// the HUD's start state, the first-play hint and the bricks sliding in.
#include "PlayFixture.h"
#include "screens/MainScreen.h"

namespace {

// One saved column and what a restore makes of it. The lists may stop at the last row that
// matters: the test fills them up to eight rows with 0 or false, so {3, 101} means a column with
// six empty rows on top.
struct RestoreCase {
    const char* name;
    std::vector<int> saved;     // rows from the bottom
    std::vector<int> tags;      // slot tags after the restore
    std::vector<bool> visible;  // slots showing a brick
    std::vector<int> record;    // the record after the restore
};

class BoardRestore : public PlayTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(BoardRestore, ColumnComesBackAsSavedWithoutEqualNeighbours) {
    const RestoreCase& c = GetParam();
    // The record has to be filled before start(), since the screen takes its bricks from it while
    // it is built.
    setColumn(2, c.saved);
    start();
    auto pad = [](std::vector<int> v, int fill) {
        v.resize(8, fill);
        return v;
    };
    auto padBool = [](std::vector<bool> v) {
        v.resize(8, false);
        return v;
    };
    EXPECT_EQ(tags(2), pad(c.tags, 0));
    EXPECT_EQ(shown(2), padBool(c.visible));
    EXPECT_EQ(savedColumn(2), pad(c.record, 0));
    // The outline marks a column whose bottom slot has tag 0. empty() is asked first, because
    // tags[0] must not be read from an empty list.
    EXPECT_EQ(in().emptyOutline[2]->isVisible(), c.tags.empty() || c.tags[0] == 0);
}

// Each row is compared with the one below as it stands after cleaning. In {5, 5, 5} row 1 equals
// row 0 and becomes 0; row 2 then meets that 0 and stays, giving {5, 0, 5}. Gaps are not closed
// up. The last argument turns the case names into test names, for which GoogleTest allows no
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Columns, BoardRestore,
    ::testing::Values(RestoreCase{"empty", {}, {}, {}, {}},
                      RestoreCase{"pairInTheMiddle", {1, 2, 2, 3}, {1, 2, 0, 3}, {true, true, false, true}, {1, 2, 0, 3}},
                      RestoreCase{"pairAtTheBottom", {4, 4}, {4, 0}, {true, false}, {4, 0}},
                      RestoreCase{"threeEqual", {5, 5, 5}, {5, 0, 5}, {true, false, true}, {5, 0, 5}},
                      RestoreCase{"brick2048", {11}, {11}, {true}, {11}},
                      RestoreCase{"bombTagHidden", {3, 101}, {3, 101}, {true, false}, {3, 101}},
                      RestoreCase{"fullColumn", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8},
                                  {true, true, true, true, true, true, true, true}, {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

using PlayScreenBuild = PlayTest;

TEST_F(PlayScreenBuild, EmptyRecordGivesAnEmptyBoardWithFourOutlines) {
    start();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(tags(c), std::vector<int>(8, 0));
        EXPECT_EQ(shown(c), std::vector<bool>(8, false));
        EXPECT_TRUE(in().emptyOutline[c]->isVisible());
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(in().comboBadge[c][r]->getScaleX(), 0);
            // Columns lie 180 and rows 66 design units apart, so the top slot of the last column
            // sits at 114 + 540 = 654, 215 + 462 = 677.
            EXPECT_EQ(in().slot[c][r]->getPosition(), design::pos(114 + 180.0f * c, 215 + 66.0f * r));
            EXPECT_EQ(in().slot[c][r]->getLocalZOrder(), r);
        }
    }
    EXPECT_EQ(in().openColumns, 4);
}

// The list runs two rows past the board. Rows 7, 8 and 9 all hold 4, so a restore that went on
// past row 7 would take row 8 for an equal neighbour and clear it; both extra values must still be
// in the record.
TEST_F(PlayScreenBuild, KeysOfRowsAboveTheBoardAreNeverRead) {
    setColumn(1, {0, 0, 0, 0, 0, 0, 0, 4, 4, 4});
    start();
    EXPECT_EQ(tags(1)[7], 4);
    EXPECT_EQ(card(1, 8), 4);
    EXPECT_EQ(card(1, 9), 4);
}

// A hidden slot counts as free even while it has a tag. Restoring and changing the current brick
// leave the 101 alone; holding the brick over the column runs the landing scan, which clears the
// tag and picks row 1, just above the 3.
TEST_F(PlayScreenBuild, HiddenTagIsClearedOnceALandingScanReachesIt) {
    setColumn(0, {3, 101});
    start();
    giveCurrent(5);
    EXPECT_EQ(in().slot[0][1]->getTag(), 101);
    hold(in().slotPos[0][1]);
    EXPECT_EQ(in().slot[0][1]->getTag(), 0);
    EXPECT_EQ(in().landingRow[0], 1);
}

TEST_F(PlayScreenBuild, NewGameHud) {
    GameRecord::resetForNewGame();
    start();
    EXPECT_EQ(in().scoreLabel->getString(), "0");
    EXPECT_EQ(in().counterBox->getScaleX(), 0);
    EXPECT_EQ(in().discardFill->getPercentage(), 0);
    EXPECT_EQ(in().discardCounterLabel->getString(), "0/2");
    EXPECT_EQ(in().hammerCountLabel->getString(), "1");
    // The count and the video badge take turns by scale: with a hammer in hand the count shows,
    // with none the badge does.
    EXPECT_EQ(in().hammerCountLabel->getScaleX(), 1);
    EXPECT_EQ(in().hammerVideoBadge->getScaleX(), 0);
    EXPECT_EQ(in().levelLabel->getString(), "LEVEL 1");
    EXPECT_FALSE(in().discardGlow->isVisible());
    EXPECT_FALSE(in().hammerGlow->isVisible());
    EXPECT_FALSE(in().hammerHintLabel->isVisible());
    EXPECT_EQ(in().discardButton->getNumberOfRunningActions(), 0);
}

TEST_F(PlayScreenBuild, BricksSlideInFromAboveTheScreen) {
    // build() rather than start(), because start() lets time pass and the bricks would already
    // have moved.
    build();
    EXPECT_EQ(play_->currentBrick()->getPositionX(), 384 * design::sx());
    EXPECT_GT(play_->currentBrick()->getPositionY(), 1024);
    EXPECT_GT(play_->nextBrick()->getPositionY(), play_->currentBrick()->getPositionY());
    EXPECT_EQ(play_->currentBrick()->getLocalZOrder(), 11);
    EXPECT_EQ(play_->nextBrick()->getLocalZOrder(), 10);
    wait(0.75);
    EXPECT_EQ(play_->currentBrick()->getPosition(), design::pos(384, 860));
    EXPECT_EQ(play_->nextBrick()->getPosition(), design::pos(384, 960));
    EXPECT_EQ(play_->currentBrick()->getNumberOfRunningActions(), 0);
    // The opening bricks have tags 1 to 3, a narrower range than the 1 to 6 of later plain deals.
    for (auto* b : in().brick) {
        EXPECT_GE(b->getTag(), 1);
        EXPECT_LE(b->getTag(), 3);
    }
}

TEST_F(PlayScreenBuild, HudShowsTheRecord) {
    struct Case {
        float score, best;
        int stage, hammers, discards, made;
        const char *scoreText, *bestText;
        // Percent of the current stage before clamping. Stage 3 runs from 11000 to 18000, so one
        // percent is 70 points: 12400 gives 1400 / 70 = 20, and 9999 gives about -14.3.
        float progress;
    } cases[] = {
        {9999, 9999, 3, 0, 2, 0, "9999", "9999", (9999.0f - 11000) / 70},
        {10000, 123456, 2, 3, 1, 2, "10.00K", "123.46K", 5000.0f / 60},
        {12400, 12400, 3, 1, 0, 1, "12.40K", "12.40K", 20},
        {2500, 2500, 1, 1, 0, 0, "2500", "2500", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreText);
        store()->setFloatForKey("globleScore", c.score);
        store()->setFloatForKey("globleHighScore", c.best);
        store()->setIntegerForKey("globleProgrssScore", c.stage);
        store()->setIntegerForKey("globleHammer", c.hammers);
        store()->setIntegerForKey("globleflgAdsCnt", c.discards);
        store()->setIntegerForKey("globle2048Count", c.made);
        store()->flush();
        build();
        EXPECT_EQ(in().scoreLabel->getString(), c.scoreText);
        EXPECT_EQ(in().bestScoreLabel->getString(), c.bestText);
        EXPECT_EQ(SCORE, c.score);
        EXPECT_EQ(flgProgress, c.stage);
        EXPECT_NEAR(progressScore, c.progress, 1e-3);
        // progressScore keeps the raw figure even below 0, while the bar is held between 0 and
        // 100, so -14.3 shows as an empty bar.
        EXPECT_NEAR(in().progressBar->getPercentage(), std::clamp(c.progress, 0.0f, 100.0f), 1e-3);
        EXPECT_EQ(in().hammerCountLabel->getScaleX(), c.hammers >= 1 ? 1 : 0);
        EXPECT_EQ(in().hammerVideoBadge->getScaleX(), c.hammers >= 1 ? 0 : 1);
        EXPECT_EQ(in().discardFill->getPercentage(), 50.0f * c.discards);
        EXPECT_EQ(in().discardCounterLabel->getString(), std::to_string(c.discards) + "/2");
        EXPECT_EQ(in().counterBox->getScaleX(), c.made ? design::sx() : 0);
        EXPECT_EQ(in().counterLabel->getString(), "x" + std::to_string(c.made));
    }
}

TEST_F(PlayScreenBuild, BothDiscardsUsedStartsTheButtonPulseAfterFiveSeconds) {
    store()->setIntegerForKey("globleflgAdsCnt", 2);
    store()->flush();
    start();
    // The action is already running while the button is still at rest, so a running action alone
    // does not mean that the pulse can be seen.
    EXPECT_GT(in().discardButton->getNumberOfRunningActions(), 0);
    const float sx = design::sx();
    // The 0.8 accounts for the time start() has used, so this wait ends at 4.9 s and the next one
    // crosses the 5 s mark.
    wait(4.9 - 0.8);
    EXPECT_EQ(in().discardButton->getScaleX(), sx);
    wait(0.2);
    EXPECT_GT(in().discardButton->getScaleX(), sx);
}

TEST_F(PlayScreenBuild, ThemeColoursAndPictures) {
    struct Case {
        // The number in the HUD's picture names. Three themes share two such sets: theme 3 uses
        // set 1, while the backgrounds and the bar's frame have a picture for each theme.
        int theme, picture;
        eng::Color3B level, score, best;
    } cases[] = {
        {1, 1, {255, 255, 255}, {255, 255, 255}, {255, 186, 0}},
        {2, 2, {151, 85, 80}, {94, 95, 95}, {94, 95, 95}},
        {3, 1, {255, 255, 255}, {255, 255, 255}, {255, 186, 0}},
    };
    auto named = [](const char* stem, int n) { return stem + std::to_string(n) + ".png"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        flgBg = flgBgOld = c.theme;
        build();
        EXPECT_EQ(in().background->getTexture(), named("bg_", c.theme));
        EXPECT_EQ(in().topBackground->getTexture(), named("bg_up_", c.theme));
        EXPECT_EQ(in().progressFrame->getTexture(), named("progressbar_", c.theme));
        EXPECT_EQ(in().pauseButton->getTexture(), named("pause_button_", c.picture));
        EXPECT_EQ(in().cupIcon->getTexture(), named("cup_", c.picture));
        EXPECT_EQ(in().hammerVideoBadge->getTexture(), named("hammer_video_button_", c.picture));
        EXPECT_EQ(in().levelLabel->getColor(), c.level);
        EXPECT_EQ(in().scoreLabel->getColor(), c.score);
        EXPECT_EQ(in().bestScoreLabel->getColor(), c.best);
    }
}

TEST_F(PlayScreenBuild, BackKeyLeavesForTheMainMenuAtOnce) {
    start();
    events()->keyReleased(eng::kKeyBack);
    frames(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "MainScreen");
}

TEST_F(PlayScreenBuild, ParticleResetBurstsTheSlotWithASound) {
    start();
    EXPECT_FALSE(in().slotEmitter[3][5]->isActive());
    in().ParticleReset(3, 5);
    EXPECT_TRUE(in().slotEmitter[3][5]->isActive());
    EXPECT_EQ(effects(), std::vector<std::string>{"bomb.mp3"});
}

// ---- the first play after installation ------------------------------------------

using FirstPlay = PlayTest;

TEST_F(FirstPlay, BothBricksAreFourAndOnlyColumnZeroTakesThem) {
    firstPlay();
    start();
    // A tag is a power of two, so tag 2 is the brick showing 4.
    EXPECT_EQ(play_->currentBrick()->getTag(), 2);
    EXPECT_EQ(play_->nextBrick()->getTag(), 2);
    EXPECT_EQ(in().openColumns, 1);
    dropOn(1);
    EXPECT_EQ(effects(), std::vector<std::string>{"wrong_item.mp3"});
    EXPECT_EQ(tags(1), std::vector<int>(8, 0));
    dropOn(0);
    // effects() hands over the sounds since its last call, which is why wrong_item.mp3 is not in
    // this list. The refused brick stayed in hand and could be dropped again.
    EXPECT_EQ(effects(), std::vector<std::string>{"push.mp3"});
    EXPECT_EQ(tags(0)[0], 2);
}

TEST_F(FirstPlay, HandStartsAfterOneAndAHalfSeconds) {
    firstPlay();
    build();
    const eng::Vec2 parked = design::pos(10000, 10000);
    EXPECT_EQ(in().handHint->getPosition(), parked);
    // The hand's opacity also tells the stage of the hint, so it cannot be changed for looks
    // alone.
    EXPECT_EQ(in().handHint->getOpacity(), PlayArea::kHintFirst);
    wait(1.45);
    EXPECT_EQ(in().handHint->getPosition(), parked);
    wait(0.1);
    // Moving from the current brick's rest position towards the bottom of column 0.
    eng::Vec2 p = in().handHint->getPosition();
    EXPECT_LT(p.y, in().homePos[0].y);
    EXPECT_GT(p.y, in().emptyOutline[0]->getPositionY());
}

TEST_F(FirstPlay, FilledBottomSlotStartsInTheSecondStage) {
    firstPlay();
    // A brick in the bottom slot counts as the first hint drop already made, so the hint goes on
    // from its second stage, with column 0 still the only open one.
    setColumn(0, {3});
    build();
    EXPECT_EQ(in().handHint->getOpacity(), PlayArea::kHintSecond);
    EXPECT_EQ(in().openColumns, 1);
}

TEST_F(FirstPlay, NoHandOnceTheHintIsOver) {
    start();
    wait(2);
    EXPECT_EQ(in().handHint->getPosition(), design::pos(10000, 10000));
    EXPECT_EQ(in().handHint->getNumberOfRunningActions(), 0);
}

}  // namespace
