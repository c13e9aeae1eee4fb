// Scene changes with input that arrives close to them: the screen that asked
// for a change takes nothing more, a fade runs only the incoming screen and
// never touches the input switch, and the stack is always one the flow allows.
#include "tests/MenuScreenFixture.h"

#include "play/PlayArea.h"
#include "screens/MainScreen.h"
#include "tests/soak/SceneStack.h"

namespace {

using Stack = std::vector<std::string>;

class SceneChanges : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        // Past the first-play hint, so the play screen deals ordinary bricks.
        store()->setBoolForKey("FirstTimeLaunchHand", true);
        store()->flush();
    }
    static void setColumn(int column, const std::vector<int>& rows) {
        for (size_t r = 0; r < rows.size(); ++r)
            store()->setIntegerForKey(GameRecord::cardKey(column, static_cast<int>(r)), rows[r]);
        store()->flush();
    }
    // Runs frames, checking the scene stack after each as the soak does.
    static void framesChecked(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            const std::string wrong = soak::checkSceneStack();
            ASSERT_TRUE(wrong.empty()) << wrong << " after frame " << director()->frames();
        }
    }
    static void press(float x, float y) { touchDown(x, y); }
    static void release(float x, float y) { touchUp(x, y); }
};

constexpr float kPlayX = 384, kPlayY = 420;     // menu play button
constexpr float kColourX = 704, kColourY = 210;  // menu colour button
constexpr float kPauseX = 40, kPauseY = 990;     // play screen pause button

// ---- fades --------------------------------------------------------------------------

TEST_F(SceneChanges, ThePlayScreenTakesInputAsSoonAsTheFadeFromTheMenuStarts) {
    start({&MainScreen::createScene});
    tap(kPlayX, kPlayY);
    EXPECT_FALSE(events()->isEnabled());  // the menu shuts itself at the tap
    while (stackNames() != Stack{"PlayArea"}) framesChecked(1);
    ASSERT_TRUE(director()->inTransition());
    EXPECT_TRUE(events()->isEnabled());
    // A touch during the fade reaches the new screen: the pause button answers at once.
    wait(0.1);
    ASSERT_TRUE(director()->inTransition());
    press(kPauseX, kPauseY);
    framesChecked(2);
    release(kPauseX, kPauseY);
    EXPECT_EQ(stackNames(), (Stack{"PlayArea", "PauseGame"}));
}

TEST_F(SceneChanges, AGameThatEndsDuringTheFadeKeepsInputOffUntilTheGameOverScreen) {
    // Restored stuck: four full columns whose tops no dealt brick equals.
    for (int c = 0; c < PlayArea::kColumns; ++c) setColumn(c, {4, 5, 4, 5, 4, 5, 4, 7 + c});
    start({&MainScreen::createScene});
    tap(kPlayX, kPlayY);
    while (stackNames() != Stack{"PlayArea"}) framesChecked(1);
    bool ending = false;
    for (int i = 0; i < 6 * 60 && stackNames() != Stack{"GameOver"}; ++i) {
        framesChecked(1);
        if (!ending) ending = count(effects(), "finish.mp3") > 0;
        if (ending) {
            // The game over screen switches input on when it is built, just before it takes over.
            if (!director()->hasPendingSceneChange()) {
                ASSERT_FALSE(events()->isEnabled()) << "input came back during the ending, frame " << director()->frames();
            }
            // Nothing answers: no tap starts anything, the back key leaves nothing.
            tap(kPauseX, kPauseY);
            backKey();
        }
    }
    ASSERT_TRUE(ending);
    EXPECT_EQ(stackNames(), Stack{"GameOver"});
    EXPECT_TRUE(events()->isEnabled());  // the game over screen switched it on
}

// A colour tap on the menu, then a play tap 1 to 10 frames later: the theme
// screen never lands on the play screen and no stopped menu stays beneath it.
class ColourThenPlay : public SceneChanges, public ::testing::WithParamInterface<int> {};

TEST_P(ColourThenPlay, NeverPushesTheThemeOverThePlayScreen) {
    start({&MainScreen::createScene});
    press(kColourX, kColourY);
    framesChecked(GetParam());
    release(kColourX, kColourY);
    press(kPlayX, kPlayY);
    framesChecked(1);
    release(kPlayX, kPlayY);
    framesChecked(3 * 60);
    // The theme screen, if the colour tap won, still closes into the game the play tap asked for.
    if (stackNames() == Stack{"MainScreen", "Theme"}) {
        ASSERT_TRUE(events()->isEnabled());
        backKey();
        framesChecked(2 * 60);
    }
    EXPECT_EQ(stackNames(), Stack{"PlayArea"});
    EXPECT_TRUE(events()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(FramesApart, ColourThenPlay, ::testing::Range(1, 11),
                         [](const auto& info) { return "after" + std::to_string(info.param) + "frames"; });

// ---- input in the same frame as a change -------------------------------------------------

struct SameFrameCase {
    const char* name;
    bool backFirst;  // the back key before the pause tap, else after it
    Stack after;
};
void PrintTo(const SameFrameCase& k, std::ostream* os) { *os << k.name; }

class SameFrame : public SceneChanges, public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(SameFrame, TheScreenThatAskedForAChangeTakesNoFurtherInput) {
    const SameFrameCase& k = GetParam();
    start({&PlayArea::createScene});
    wait(1.0);
    if (k.backFirst) backKey();
    press(kPauseX, kPauseY);
    release(kPauseX, kPauseY);
    if (!k.backFirst) backKey();
    framesChecked(2);
    EXPECT_EQ(stackNames(), k.after);
    // Leaving again from there gives the flow's own stacks.
    if (k.after == Stack{"PlayArea", "PauseGame"}) {
        backKey();  // the pause screen pops
        framesChecked(2);
        EXPECT_EQ(stackNames(), Stack{"PlayArea"});
    }
    backKey();
    framesChecked(2);
    EXPECT_EQ(stackNames(), Stack{"MainScreen"});
    tap(kPlayX, kPlayY);
    framesChecked(90);
    EXPECT_EQ(stackNames(), Stack{"PlayArea"});
}

INSTANTIATE_TEST_SUITE_P(
    BackAndPause, SameFrame,
    ::testing::Values(SameFrameCase{"backThenPause", true, {"MainScreen"}},
                      SameFrameCase{"pauseThenBack", false, {"PlayArea", "PauseGame"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
