// The game over screen: the best score rule, the score texts, the record reset
// one second in, and which buttons work when.
#include "tests/MenuScreenFixture.h"

#include "screens/GameOver.h"
#include "screens/MainScreen.h"
#include "screens/PauseGame.h"

namespace {

using Stack = std::vector<std::string>;

// A finished game as the record holds it.
void writeFinishedGame(eng::SettingsStore* store) {
    // These values are picked so that a reset shows. Each key that expectResetRecord wants cleared
    // starts away from its reset value, such as 5 hammers against 1. The stored score of 777 stays
    // below the best of 1000, so opening the screen does not replace the best, and the later check
    // for 1000 holds.
    store->setFloatForKey("globleScore", 777);
    store->setFloatForKey("globleHighScore", 1000);
    store->setIntegerForKey("globleHammer", 5);
    store->setIntegerForKey("globleflgAdsCnt", 2);
    store->setIntegerForKey("globle2048Count", 3);
    store->setIntegerForKey("globleProgrssScore", 4);
    store->setIntegerForKey("globleExtraCard", 2);
    store->setIntegerForKey("globleLvl", 6);
    store->setIntegerForKey("globleBg", 2);
    store->setBoolForKey("flgExtra1", true);
    // Each card gets a value from 1 to 6, so no cell starts at 0 and a reset that misses one cell
    // fails. Column 3, row 7 gets 1 + 10 % 6 = 5.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 8; ++r) store->setIntegerForKey(GameRecord::cardKey(c, r), 1 + (c + r) % 6);
    store->flush();
}

// Only meaningful after writeFinishedGame, whose numbers the second half repeats. Hammers and
// progress go back to 1, not 0, so a reset that merely zeroed the record would fail here.
void expectResetRecord(eng::SettingsStore* store) {
    EXPECT_EQ(SCORE, 0);
    EXPECT_EQ(store->getFloatForKey("globleScore"), 0);
    EXPECT_EQ(store->getIntegerForKey("globleHammer"), 1);
    EXPECT_EQ(store->getIntegerForKey("globleflgAdsCnt"), 0);
    EXPECT_EQ(store->getIntegerForKey("globle2048Count"), 0);
    EXPECT_EQ(store->getIntegerForKey("globleProgrssScore"), 1);
    EXPECT_EQ(store->getIntegerForKey("globleExtraCard"), 0);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 8; ++r) EXPECT_EQ(store->getIntegerForKey(GameRecord::cardKey(c, r)), 0) << c << "," << r;
    // What a reset leaves alone.
    EXPECT_EQ(store->getIntegerForKey("globleLvl"), 6);
    EXPECT_EQ(store->getFloatForKey("globleHighScore"), 1000);
    EXPECT_EQ(store->getIntegerForKey("globleBg"), 2);
    EXPECT_TRUE(store->getBoolForKey("flgExtra1"));
}

TEST_F(MenuScreenTest, GameOverResetsTheRecordOneSecondIn) {
    writeFinishedGame(store());
    // The live score is held apart from the stored one, so it is set by hand to match. Both must
    // then fall to 0.
    SCORE = 777;
    start({&GameOver::createScene});
    auto* screen = top<GameOver>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(isPauseGameOver);
    EXPECT_TRUE(events()->isEnabled()) << "touches work at once";
    EXPECT_FALSE(screen->isKeypadEnabled());

    // Stops just short of the 1.0 s mark to show that nothing has been reset or requested yet. The
    // next wait brings the total to 1.05 s, just past it.
    wait(0.9);
    EXPECT_EQ(store()->getFloatForKey("globleScore"), 777);
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), 5);
    EXPECT_EQ(SCORE, 777);
    EXPECT_EQ(interstitialRequests(), 0);

    wait(0.15);
    EXPECT_EQ(interstitialRequests(), 1);
    expectResetRecord(store());
    EXPECT_TRUE(screen->isKeypadEnabled());
    EXPECT_TRUE(events()->isEnabled());
    EXPECT_EQ(stackNames(), (Stack{"GameOver"}));
}

// Home resets the record at once but leaves the screen only later, so the step due at 1.0 s still
// runs on it. The tap comes at 0.2 s, and the next wait ends at about 1.05 s.
TEST_F(MenuScreenTest, HomeWithinTheFirstSecondStillGetsTheDelayedReset) {
    writeFinishedGame(store());
    SCORE = 777;
    start({&GameOver::createScene});
    wait(0.2);
    tap(50, 980);
    EXPECT_FALSE(isPauseGameOver);
    expectResetRecord(store());
    EXPECT_FALSE(events()->isEnabled());

    // A new game's worth of record changes before the delayed reset...
    store()->setIntegerForKey("globleHammer", 3);
    store()->flush();
    wait(0.85);  // now past 1.0 s since the screen was built
    // The 3 written after the first reset is what makes the second one visible. Without it the
    // record would already hold 1 and this check would prove nothing.
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), 1) << "the 1.0 s reset ran again";
    EXPECT_EQ(interstitialRequests(), 1);
    EXPECT_TRUE(events()->isEnabled()) << "and switched input back on";
    EXPECT_EQ(stackNames(), (Stack{"GameOver"}));

    // About 1.10 s after the tap the old screen is still up, and the last wait takes it to about
    // 1.45 s. The change of scene must fall between the two.
    wait(0.25);
    EXPECT_EQ(stackNames(), (Stack{"GameOver"}));
    wait(0.35);  // 1.4 s after the tap
    EXPECT_EQ(stackNames(), (Stack{"MainScreen"}));
}

TEST_F(MenuScreenTest, ReplayCannotBePressedBeforeItsPopIn) {
    start({&GameOver::createScene});
    // Taps at about 0.02 s, 0.3 s and 0.55 s after the screen was built.
    for (double gap : {0.0, 0.25, 0.2}) {
        // The waits add up to less than the times given above because each tap and frame takes a
        // little time too.
        wait(gap);
        tap(460, 250);
        frames(1);
        EXPECT_EQ(stackNames(), (Stack{"GameOver"})) << "the replay button is still popping in";
    }
    // The same tap now works, roughly three quarters of a second in, which shows that the earlier
    // ones failed because of their timing and not their position.
    wait(0.2);
    tap(460, 250);
    frames(1);
    EXPECT_EQ(stackNames(), (Stack{"PlayArea"}));
}

// The wait of 0.75 s is late enough for the button to have popped in and early enough to come
// before the delayed reset. Whatever is reset here is therefore the button's doing.
TEST_F(MenuScreenTest, ReplayWithinTheFirstSecondResetsAtOnce) {
    writeFinishedGame(store());
    SCORE = 777;
    start({&GameOver::createScene});
    wait(0.75);
    // Press and release are sent apart so that the record can be checked between them: the reset
    // belongs to the press.
    touchDown(460, 250);
    expectResetRecord(store());
    EXPECT_FALSE(isPauseGameOver);
    frames(1);
    touchUp(460, 250);
    EXPECT_EQ(stackNames(), (Stack{"PlayArea"}));
    // Takes the clock to about 1.25 s, past the moment when the request would have been made had
    // the screen stayed.
    wait(0.5);
    EXPECT_EQ(interstitialRequests(), 0) << "the screen left before its 1.0 s interstitial";
}

// The pause and game over screens share the best score rule and the texts.
struct ScoreCase {
    const char* name;
    float score;       // SCORE, the decision value of the score text
    float stored;      // "globleScore"
    float bestBefore;  // "globleHighScore"
    // Equal to bestBefore where the best must stay as it is. The test uses that equality to decide
    // whether to check that nothing was flushed.
    float bestAfter;
    const char* scoreText;
    const char* bestText;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

struct ScreenCase {
    const char* name;
    SceneFactory make;
    const char* title;
};

// Each screen is paired with each score case, so 2 screens and 6 cases give 12 tests.
class ScoreTexts : public MenuScreenTest,
                   public ::testing::WithParamInterface<std::tuple<ScreenCase, ScoreCase>> {};

TEST_P(ScoreTexts, ShowTheScoresAndKeepTheBestStrictlyGreater) {
    const auto& [screen, c] = GetParam();
    store()->setFloatForKey("globleScore", c.stored);
    store()->setFloatForKey("globleHighScore", c.bestBefore);
    store()->setIntegerForKey("globleLvl", 7);
    store()->flush();
    SCORE = c.score;
    // Read after the setup's own flush and before the screen is built, so that a difference can
    // only come from the screen.
    const uint64_t flushes = store()->flushCount();
    start({screen.make});

    EXPECT_EQ(store()->getFloatForKey("globleHighScore"), c.bestAfter);
    if (c.bestAfter == c.bestBefore) {
        EXPECT_EQ(store()->flushCount(), flushes) << "nothing written";
    }
    // The texts are compared as an ordered list, so a missing, extra or swapped label fails as
    // well as a wrong number.
    EXPECT_EQ(textsOnTop(), (Stack{"LEVEL 7", screen.title, c.scoreText, c.bestText}));
}

// 5000 is shown in full and 10000 as 10.00K, and 123456 is rounded to 123.46K. In the last case
// the stored 9000 would be short by itself, but the live 10000 selects the K form, giving 9.00K.
INSTANTIATE_TEST_SUITE_P(
    MenuScreens, ScoreTexts,
    ::testing::Combine(
        ::testing::Values(ScreenCase{"GameOver", &GameOver::createScene, "GAME OVER"},
                          ScreenCase{"PauseGame", &PauseGame::createScene, "PAUSE GAME"}),
        ::testing::Values(ScoreCase{"Plain", 250, 250, 0, 250, "250", "250"},
                          ScoreCase{"Thousands", 10000, 10000, 123456, 123456, "10.00K", "123.46K"},
                          ScoreCase{"EqualBestUntouched", 5000, 5000, 5000, 5000, "5000", "5000"},
                          ScoreCase{"LowerBestUntouched", 4000, 4000, 9000, 9000, "4000", "9000"},
                          ScoreCase{"HigherBecomesBest", 12500, 12500, 9999, 12500, "12.50K", "12.50K"},
                          // The live score decides the form; the text shows the stored one.
                          ScoreCase{"DecidedByLiveScore", 10000, 9000, 20000, 20000, "9.00K", "20.00K"})),
    [](const auto& info) {
        // Joins the two names into one such as GameOver_Plain, as test names may hold only
        // letters, digits and underscores.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
