// Score texts, the stage progress, level-ups with their popups and rewards.
#include <set>

#include "PlayFixture.h"
#include "engine/Menu.h"

namespace {

// Below 10000 the text is the plain whole number. From 10000 on it is the score divided by 1000,
// with two decimals and a K. The second decimal is rounded, not cut: 12345 gives 12.345 and so
// "12.35K".
TEST(ScoreText, ThousandsFromTenThousandOn) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0, "0"}, {8, "8"}, {9999, "9999"}, {10000, "10.00K"}, {12345, "12.35K"}, {123456, "123.46K"}};
    for (const Case& c : cases) EXPECT_EQ(rules::scoreText(c.value), c.text) << c.value;
}

// Stages count from 1, hence starts[p - 1]. Stage 1 is 5000 points long, stage 2 is 6000, stage 3
// is 7000, so stage 3 starts at 5000 + 6000 = 11000.
TEST(StageStart, EachStageIsAThousandLongerThanTheOneBefore) {
    const float starts[] = {0, 5000, 11000, 18000, 26000, 35000};
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(rules::stageStartScore(p), starts[p - 1]) << p;
}

class ScoreLevel : public PlayTest {
protected:
    // Adds to the score the way a merge does.
    void addScore(float points) {
        in().addScore(points);
        in().scoreCommon();
    }
    int level() const { return store()->getIntegerForKey("globleLvl"); }
    std::vector<std::string> popupTexts() const {
        std::vector<std::string> out;
        for (eng::Label* l : {in().levelTitle, in().levelPraise, in().levelReward})
            if (l) out.push_back(l->getString());
        return out;
    }
    // Taps the popup's full-screen background, which closes it.
    void tapBackground() {
        down({100, 100});
        frames(1);
        up({100, 100});
        frames(1);
    }
};

TEST_F(ScoreLevel, ProgressOfTheCurrentStage) {
    struct Case {
        int stage;
        float score, progress;
    } cases[] = {{1, 2500, 50}, {2, 5600, 10}, {3, 12400, 20}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        store()->setIntegerForKey("globleProgrssScore", c.stage);
        store()->flush();
        start();
        in().setScore(c.score);
        in().scoreCommon();
        EXPECT_NEAR(progressScore, c.progress, 1e-3);
        EXPECT_NEAR(in().progressBar->getPercentage(), c.progress, 1e-3);
        EXPECT_EQ(level(), 1);
        EXPECT_EQ(store()->getFloatForKey("globleScore"), c.score);
        EXPECT_EQ(in().scoreLabel->getString(), rules::scoreText(c.score));
    }
}

TEST_F(ScoreLevel, StageEndsRaiseTheLevel) {
    start();
    const float stageEnds[] = {5000, 11000, 18000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(stageEnds[i]);
        // Brings the score to one point short of the stage end, whatever it was before: in the
        // second round 11000 - 1 - 5000 adds 5999 and gives 10999. The single point after that
        // shows that reaching the end exactly is enough.
        addScore(stageEnds[i] - 1 - SCORE);
        EXPECT_EQ(flgProgress, i + 1);
        addScore(1);
        EXPECT_EQ(flgProgress, i + 2);
        EXPECT_EQ(store()->getIntegerForKey("globleProgrssScore"), i + 2);
        EXPECT_EQ(level(), i + 2);
        EXPECT_EQ(in().levelLabel->getString(), "LEVEL " + std::to_string(i + 2));
        EXPECT_EQ(in().progressBar->getPercentage(), 0);
        EXPECT_EQ(in().progressBar->getSprite()->getTexture(), "progress_1.png");
        // Closes this popup before the next stage end, because later level-ups queue behind an
        // open one.
        tapBackground();
    }
}

TEST_F(ScoreLevel, OneLevelUpPerCall) {
    start();
    // Each call raises the level at most once. At 12000 the first call ends stage 1, the second,
    // with no new points, ends stage 2, and the third finds 12000 below the 18000 that ends stage
    // 3.
    addScore(12000);  // past the ends of stages 1 and 2
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(flgProgress, 2);
    addScore(0);
    EXPECT_EQ(level(), 3);
    EXPECT_EQ(flgProgress, 3);
    // A level-up puts the bar at 0 even when the score is already 1000 points into the new stage.
    // The next call without a level-up shows the real progress.
    EXPECT_EQ(in().progressBar->getPercentage(), 0);
    addScore(0);
    EXPECT_EQ(level(), 3);
    // (12000 - 11000) / 70
    EXPECT_NEAR(progressScore, 1000.0f / 70, 1e-3);
}

TEST_F(ScoreLevel, EvenLevelsRewardOddLevelsDoNot) {
    start();
    addScore(5000);
    EXPECT_STREQ(play_->popupName(), "levelUp");
    ASSERT_EQ(popupTexts().size(), 3u);
    EXPECT_EQ(popupTexts()[0], "LEVEL UP!");
    EXPECT_EQ(popupTexts()[2], "You Earend \n1 hammer.");
    EXPECT_EQ(in().levelTitle->getPosition(), design::pos(384, 720));
    EXPECT_EQ(in().levelPraise->getPosition(), design::pos(384, 620));
    EXPECT_EQ(in().levelPopupImage->getTexture(), "level_up_pop_1.png");
    EXPECT_EQ(count(effects(), "level_complete.mp3"), 1);
    tapBackground();
    EXPECT_EQ(play_->popupName(), nullptr);

    addScore(6000);
    EXPECT_STREQ(play_->popupName(), "levelUpNoReward");
    EXPECT_EQ(popupTexts().size(), 2u);
    EXPECT_EQ(in().levelTitle->getPosition(), design::pos(384, 700));
    EXPECT_EQ(in().levelPraise->getPosition(), design::pos(384, 550));
    // Read before the popup closes, because closing is what pays a reward. The two seconds that
    // follow are longer than a reward hammer's flight, so a late payment would show too.
    const int hammers = store()->getIntegerForKey("globleHammer");
    tapBackground();
    wait(2);
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), hammers);
}

TEST_F(ScoreLevel, PraiseIsOneOfThree) {
    start();
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        // Adds exactly the points missing to the next stage, so every round opens one new popup.
        // With three equally likely texts, 40 rounds miss one of them less than once in a million
        // runs.
        addScore(rules::stageStartScore(flgProgress + 1) - SCORE);
        seen.insert(in().levelPraise->getString());
        tapBackground();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Keep Going... ", "Well done..", "You are great"}));
}

TEST_F(ScoreLevel, PopupBlocksTheBoardAndTheBackKeyUntilClosed) {
    start();
    addScore(5000);
    // The open popup switches the play screen's key input off, so the back key can't leave the
    // game underneath it.
    EXPECT_FALSE(play_->isKeypadEnabled());
    // A touch on the current brick lands on the popup.
    down(play_->currentBrick()->getPosition());
    frames(1);
    EXPECT_FALSE(in().dragging);
    up(play_->currentBrick()->getPosition());
    frames(1);
    EXPECT_EQ(play_->popupName(), nullptr) << "a tap anywhere closes it";
    EXPECT_TRUE(play_->isKeypadEnabled());
    EXPECT_EQ(count(effects(), "tap button.mp3"), 1);
}

TEST_F(ScoreLevel, InterstitialHalfASecondAfterTheLevelUp) {
    plugin::Simulation::setServing(plugin::Network::AdMob, true);
    start();
    // takeAds() returns the calls logged so far and empties the log. This drops those made while
    // the screen started, so only calls after the level-up count below.
    plugin::CallLog::takeAds();
    addScore(5000);
    wait(0.45);
    EXPECT_EQ(plugin::CallLog::takeAds(), std::vector<std::string>{});
    wait(0.1);
    // The ad listener may follow up with calls of its own.
    auto later = plugin::CallLog::takeAds();
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.front(), "admob.show:gameover");
}

// The popup's text is chosen when it opens, the reward when it closes. With a used discard at
// closing, one is given back; with none, a hammer is added. In the last case the text promises a
// skip, but the count has dropped to 0 by then, so a hammer is paid.
TEST_F(ScoreLevel, RewardIsDecidedWhenThePopupCloses) {
    struct Case {
        const char* name;
        int usedAtOpen, usedAtClose;
        const char* line;
        int usedAfter, hammersAdded;
    } cases[] = {
        {"bothDiscardsUsed", 2, 2, "You Earend \n1 skip bricks", 1, 0},
        {"oneDiscardUsed", 1, 1, "You Earend \n1 skip bricks", 0, 0},
        {"noDiscardUsed", 0, 0, "You Earend \n1 hammer.", 0, 1},
        {"discardGivenBackMeanwhile", 1, 0, "You Earend \n1 skip bricks", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store. Score, stage and level go back to the beginning so that 5000
        // points always lead to level 2, an even level with a reward.
        store()->setFloatForKey("globleScore", 0);
        store()->setIntegerForKey("globleProgrssScore", 1);
        store()->setIntegerForKey("globleLvl", 1);
        store()->setIntegerForKey("globleflgAdsCnt", c.usedAtOpen);
        store()->setIntegerForKey("globleHammer", 0);
        store()->flush();
        start();
        addScore(5000);
        EXPECT_EQ(in().levelReward->getString(), c.line);
        store()->setIntegerForKey("globleflgAdsCnt", c.usedAtClose);
        store()->flush();
        tapBackground();
        EXPECT_EQ(store()->getIntegerForKey("globleflgAdsCnt"), c.usedAfter);
        if (!c.hammersAdded) {
            EXPECT_EQ(in().discardCounterLabel->getString(), std::to_string(c.usedAfter) + "/2");
            // The fill shows used discards out of two, so one used is 50 percent.
            EXPECT_EQ(in().discardFill->getPercentage(), 50.0f * c.usedAfter);
        }
        // The stored count is already up when the popup has closed; only the label waits for the
        // hammer to land.
        EXPECT_EQ(store()->getIntegerForKey("globleHammer"), c.hammersAdded);
        if (c.hammersAdded) {
            // The reward hammer flies from the middle of the screen to the button; the count changes on arrival.
            EXPECT_EQ(in().hammerCountLabel->getScaleX(), 0);
            // After 0.6 s the hammer is still under way, between the middle of the screen and the
            // button. After 1.35 s it has landed and is parked far off the screen. Scale 0 hides
            // the label and the badge, scale 1 shows them.
            wait(0.6);
            const eng::Vec2 p = in().rewardHammer->getPosition(), to = in().hammerButton->getPosition();
            EXPECT_GT(p.x, to.x);
            EXPECT_LT(p.x, 384 * design::sx());
            EXPECT_GT(p.y, 512 * design::sy());
            EXPECT_LT(p.y, to.y);
            EXPECT_EQ(in().hammerCountLabel->getScaleX(), 0);
            wait(0.75);
            EXPECT_EQ(in().rewardHammer->getPosition(), design::pos(10000, 10000));
            EXPECT_EQ(in().hammerCountLabel->getScaleX(), 1);
            EXPECT_EQ(in().hammerVideoBadge->getScaleX(), 0);
            EXPECT_EQ(in().hammerCountLabel->getString(), "1");
        }
    }
}

// The table holds all eight combinations. The first two flags set leave only the first, the last
// two alone leave only the second, and everything else ends with only the third.
TEST_F(ScoreLevel, SpecialBrickFlagsRotate) {
    struct Case {
        bool before[3], after[3];  // "flgExtra1", "flgExtra2", "flgExtra3"
    } cases[] = {
        {{true, true, false}, {true, false, false}},  {{true, true, true}, {true, false, false}},
        {{false, true, true}, {false, true, false}},  {{false, false, true}, {false, false, true}},
        {{false, false, false}, {false, false, true}}, {{true, false, false}, {false, false, true}},
        {{false, true, false}, {false, false, true}}, {{true, false, true}, {false, false, true}},
    };
    const char* keys[] = {"flgExtra1", "flgExtra2", "flgExtra3"};
    for (const Case& c : cases) {
        start();
        for (int k = 0; k < 3; ++k) store()->setBoolForKey(keys[k], c.before[k]);
        // Starts at 2 so that the reset to 0 by the level-up can be seen.
        store()->setIntegerForKey("globleExtraCard", 2);
        store()->flush();
        addScore(rules::stageStartScore(flgProgress + 1) - SCORE);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(store()->getBoolForKey(keys[k]), c.after[k])
                << keys[k] << " from " << c.before[0] << c.before[1] << c.before[2];
        EXPECT_EQ(store()->getIntegerForKey("globleExtraCard"), 0);
    }
}

TEST_F(ScoreLevel, BestScoreOnlyWhenBeaten) {
    store()->setFloatForKey("globleHighScore", 12000);
    store()->setIntegerForKey("globleProgrssScore", 3);
    store()->flush();
    start();
    const uint64_t flushes = store()->flushCount();
    in().setScore(12000);
    in().scoreCommon();
    EXPECT_EQ(in().bestScoreLabel->getString(), "12.00K");
    // Only the score itself was written.
    EXPECT_EQ(store()->flushCount(), flushes + 1);
    in().setScore(12001);
    in().scoreCommon();
    EXPECT_EQ(store()->getFloatForKey("globleHighScore"), 12001);
    EXPECT_EQ(in().bestScoreLabel->getString(), "12.00K");
    in().setScore(12010);
    in().scoreCommon();
    EXPECT_EQ(in().bestScoreLabel->getString(), "12.01K");
}

TEST_F(ScoreLevel, SecondLevelUpWaitsForTheFirstPopup) {
    store()->setIntegerForKey("globleflgAdsCnt", 0);
    store()->setIntegerForKey("globleHammer", 0);
    store()->flush();
    start();
    // No popup is closed between the three level-ups. Level and label follow at once, while the
    // popups open one after another in the order they were earned.
    addScore(5000);   // level 2, with reward
    addScore(6000);   // level 3 at once
    addScore(7000);   // level 4 at once
    EXPECT_EQ(level(), 4);
    EXPECT_EQ(in().levelLabel->getString(), "LEVEL 4");
    EXPECT_STREQ(play_->popupName(), "levelUp");
    // An open popup puts two Menu nodes on the play screen, so four would mean two popups on top
    // of each other.
    auto menus = [&] {
        int n = 0;
        for (eng::Node* node : play_->getChildren()) n += dynamic_cast<eng::Menu*>(node) != nullptr;
        return n;
    };
    EXPECT_EQ(menus(), 2) << "one popup at a time";
    tapBackground();
    EXPECT_STREQ(play_->popupName(), "levelUpNoReward");
    EXPECT_EQ(menus(), 2);
    tapBackground();
    EXPECT_STREQ(play_->popupName(), "levelUp");
    tapBackground();
    EXPECT_EQ(play_->popupName(), nullptr);
    EXPECT_EQ(menus(), 0);
    EXPECT_TRUE(play_->isKeypadEnabled());
    // No discard is used, so levels 2 and 4 each pay a hammer.
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), 2) << "both rewards given";
}

}  // namespace
