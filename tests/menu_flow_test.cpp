// Every scene change that starts on a menu screen, driven by taps and the back
// key at the buttons' places, with the stack checked just before and just after
// the moment the change is due.
#include "tests/MenuScreenFixture.h"

#include "play/PlayArea.h"
#include "screens/GameOver.h"
#include "screens/MainScreen.h"
#include "screens/PauseGame.h"
#include "screens/Theme.h"

namespace {

using Stack = std::vector<std::string>;

struct FlowRow {
    const char* name;
    std::vector<SceneFactory> from;
    double settle;       // waited before the trigger (pop-ins, the game over reset)
    bool backKey;        // else a tap at (x, y)
    float x, y;
    double changeAt;     // seconds after the trigger
    Stack to;
    double fade;         // 0 = immediate
};

void PrintTo(const FlowRow& r, std::ostream* os) { *os << r.name; }

class ScreenFlow : public MenuScreenTest, public ::testing::WithParamInterface<FlowRow> {};

// Brackets the change in time. For MenuPlayFadesToPlay, due at 0.3 s, the stack must still be the
// old one 0.2 s after the tap and the new one at 0.4 s, with the fade running; 1.0 s later the
// fade must be over and the stack the same.
TEST_P(ScreenFlow, ChangesTheStackAsListed) {
    const FlowRow& row = GetParam();
    start(row.from);
    // The names come from the running stack because the row holds factories, which carry no names
    // to compare with.
    const Stack before = stackNames();
    wait(row.settle);

    if (row.backKey)
        backKey();
    else
        tap(row.x, row.y);

    // A change due sooner than 0.1 s leaves no room for a check before it, so such rows skip the
    // "too early" test.
    if (row.changeAt >= 0.1) {
        wait(row.changeAt - 0.1);
        EXPECT_EQ(stackNames(), before) << "changed too early";
        wait(0.2);
    } else {
        frames(2);
    }
    EXPECT_EQ(stackNames(), row.to);
    // Checked both ways: a row with fade 0 fails if a transition is running at all.
    EXPECT_EQ(director()->inTransition(), row.fade > 0);
    if (row.fade > 0) {
        wait(row.fade);
        EXPECT_FALSE(director()->inTransition());
        EXPECT_EQ(stackNames(), row.to);
    }
    EXPECT_FALSE(director()->hasEnded());
}

// Short names for the rows below, where the last factory of a list is the screen on top and gets
// the trigger.
const SceneFactory kMenu = &MainScreen::createScene;
const SceneFactory kPlay = &PlayArea::createScene;
const SceneFactory kPause = &PauseGame::createScene;
const SceneFactory kTheme = &Theme::createScene;
const SceneFactory kOver = &GameOver::createScene;

// The settle times matter. The pause buttons need 0.5 s because they take no touch until their
// pop-in ends. On GameOver the replay button already works at 0.8 s, while the back key waits
// until 1.1 s, after the reset.
INSTANTIATE_TEST_SUITE_P(
    MenuScreens, ScreenFlow,
    ::testing::Values(
        FlowRow{"MenuPlayFadesToPlay", {kMenu}, 0, false, 384, 420, 0.3, {"PlayArea"}, 1.0},
        FlowRow{"MenuColourPushesTheme", {kMenu}, 0, false, 704, 210, 0.4, {"MainScreen", "Theme"}, 0},
        FlowRow{"MenuBackKeyStays", {kMenu}, 0, true, 0, 0, 0, {"MainScreen"}, 0},
        FlowRow{"ThemeBackPopsToMenu", {kMenu, kTheme}, 0, true, 0, 0, 0, {"MainScreen"}, 0},
        FlowRow{"ThemeClosePopsToMenu", {kMenu, kTheme}, 0, false, 710, 870, 1.4, {"MainScreen"}, 0},
        FlowRow{"ThemeBackPopsToPause", {kPlay, kPause, kTheme}, 0, true, 0, 0, 0, {"PlayArea", "PauseGame"}, 0},
        FlowRow{"ThemeClosePopsToPause", {kPlay, kPause, kTheme}, 0, false, 710, 870, 1.4,
                {"PlayArea", "PauseGame"}, 0},
        FlowRow{"PauseBackPopsToPlay", {kPlay, kPause}, 0, true, 0, 0, 0, {"PlayArea"}, 0},
        FlowRow{"PauseResumePopsToPlay", {kPlay, kPause}, 0.5, false, 384, 400, 1.4, {"PlayArea"}, 0},
        FlowRow{"PauseRestartLeavesBoth", {kPlay, kPause}, 0.5, false, 654, 250, 0, {"PlayArea"}, 0},
        FlowRow{"PauseHomeLeavesBoth", {kPlay, kPause}, 0.5, false, 50, 980, 1.4, {"MainScreen"}, 0},
        FlowRow{"PauseColourPushesTheme", {kPlay, kPause}, 0.5, false, 294, 250, 0.4,
                {"PlayArea", "PauseGame", "Theme"}, 0},
        FlowRow{"GameOverBackStartsNewGame", {kOver}, 1.1, true, 0, 0, 0, {"PlayArea"}, 0},
        FlowRow{"GameOverReplayStartsNewGame", {kOver}, 0.8, false, 460, 250, 0, {"PlayArea"}, 0},
        FlowRow{"GameOverHomeGoesToMenu", {kOver}, 0, false, 50, 980, 1.4, {"MainScreen"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuScreenTest, PauseRestartResetsTheRecordBeforeTheNewPlayScreenIsBuilt) {
    start({kPlay, kPause});
    // Each value differs from what a new game starts with, so a key the restart skipped would show
    // up below. The level is the exception: it is meant to survive.
    SCORE = 640;
    store()->setFloatForKey("globleScore", 640);
    store()->setIntegerForKey("globleHammer", 4);
    store()->setIntegerForKey("globleflgAdsCnt", 2);
    store()->setIntegerForKey("globle2048Count", 3);
    store()->setIntegerForKey("globleProgrssScore", 5);
    store()->setIntegerForKey("globleExtraCard", 2);
    store()->setIntegerForKey("globleLvl", 5);
    store()->setIntegerForKey(GameRecord::cardKey(2, 7), 6);
    store()->flush();
    wait(0.5);
    // Drops the requests counted so far, so the next reading covers the press alone.
    interstitialRequests();

    // A bare touch down with no frame after it: the record must already be reset at this moment,
    // before the new play screen can read it. A full tap would not show the order.
    touchDown(654, 250);
    EXPECT_EQ(interstitialRequests(), 1);
    EXPECT_EQ(SCORE, 0);
    EXPECT_EQ(store()->getFloatForKey("globleScore"), 0);
    // A new game starts with one hammer and at stage 1, not at zero like the other counters.
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), 1);
    EXPECT_EQ(store()->getIntegerForKey("globleflgAdsCnt"), 0);
    EXPECT_EQ(store()->getIntegerForKey("globle2048Count"), 0);
    EXPECT_EQ(store()->getIntegerForKey("globleProgrssScore"), 1);
    EXPECT_EQ(store()->getIntegerForKey("globleExtraCard"), 0);
    EXPECT_EQ(store()->getIntegerForKey(GameRecord::cardKey(2, 7)), 0);
    EXPECT_EQ(store()->getIntegerForKey("globleLvl"), 5) << "the level keeps counting across games";
    frames(1);
    touchUp(654, 250);
    EXPECT_EQ(stackNames(), (Stack{"PlayArea"}));
}

TEST_F(MenuScreenTest, PauseButtonsCannotBePressedBeforeTheirPopInEnds) {
    struct Case {
        const char* name;
        float x, y;
        double poppedInAt;
    };
    // Taps 0.05 s before each pop-in ends, so at 0.20 s for resume and 0.30 s for restart.
    for (const Case& c : {Case{"resume", 384, 400, 0.25}, Case{"restart", 654, 250, 0.35}}) {
        SCOPED_TRACE(c.name);
        director()->reset();
        start({kPlay, kPause});
        wait(c.poppedInAt - 0.05);
        tap(c.x, c.y);
        // Longer than the 1.4 s that resume takes to act, so a tap wrongly accepted would have
        // changed the stack by now.
        wait(1.6);
        EXPECT_EQ(stackNames(), (Stack{"PlayArea", "PauseGame"}));
    }
}

TEST_F(MenuScreenTest, MenuPlayIgnoresASecondTapAndAsksForOneNewGame) {
    start({kMenu});
    interstitialRequests();
    tap(384, 420);
    EXPECT_EQ(interstitialRequests(), 1) << "asked for at the tap, before the fade";
    EXPECT_FALSE(events()->isEnabled());
    // The second tap comes 0.2 s after the first, before the scene change due at 0.3 s, while
    // event handling is switched off; the single sound shows that it had no effect.
    wait(0.2);
    tap(384, 420);
    EXPECT_EQ(count(effects(), "tap button.mp3"), 1);
    wait(0.2);
    EXPECT_EQ(stackNames(), (Stack{"PlayArea"}));
    // Outlasts the 1.0 s fade, so a second scene change or a late request would be seen.
    wait(1.2);
    EXPECT_EQ(stackNames(), (Stack{"PlayArea"}));
    EXPECT_EQ(interstitialRequests(), 0);
}

TEST_F(MenuScreenTest, ReturningFromThemeKeepsTheSameMenu) {
    start({kMenu});
    // The address is kept to prove identity: the theme screen is pushed over the menu, and going
    // back must uncover that same object, not build another menu with the same name.
    MainScreen* menu = top<MainScreen>();
    tap(704, 210);
    wait(0.5);
    ASSERT_EQ(stackNames(), (Stack{"MainScreen", "Theme"}));
    tap(564, 640);  // another theme
    backKey();
    frames(1);
    EXPECT_EQ(top<MainScreen>(), menu);
    EXPECT_TRUE(showsPicture("main_bg.png")) << "the menu background is not themed";
}

}  // namespace
