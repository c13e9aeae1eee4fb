// The theme choice, the pause screen taking up a new theme when it is shown
// again, and the how-to-play panel.
#include "tests/MenuScreenFixture.h"

#include "engine/Format.h"
#include "screens/MainScreen.h"
#include "screens/PauseGame.h"
#include "screens/Theme.h"

namespace {

using Stack = std::vector<std::string>;

struct Thumb {
    float x, y;
};
// Indexed by theme number, 1 to 3. Entry 0 only fills the place, so no case may use it as a thumb.
constexpr Thumb kThumb[4] = {{0, 0}, {194, 640}, {564, 640}, {374, 380}};

struct ChoiceCase {
    int current;
    int tapped;
};

// googletest finds this by argument lookup, so it has to stay in the namespace of ChoiceCase; a
// failure then reads "1->2" instead of raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.current << "->" << c.tapped; }

class ThemeChoice : public MenuScreenTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ThemeChoice, StoresTheTappedThemeUnlessItIsTheCurrentOne) {
    const auto [current, tapped] = GetParam();
    // The theme in use and the stored one start out equal, and both are checked after the tap.
    flgBg = current;
    store()->setIntegerForKey("globleBg", current);
    store()->flush();
    start({&MainScreen::createScene, &Theme::createScene});
    eng::Sprite* glow = spriteOnTop("theme_select_glow.png");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getPosition(), design::pos(kThumb[current].x, kThumb[current].y));
    // Reading the sounds also empties the list, so what is read after the tap belongs to the tap
    // alone.
    effects();

    tap(kThumb[tapped].x, kThumb[tapped].y);

    const int expected = tapped == current ? current : tapped;
    EXPECT_EQ(store()->getIntegerForKey("globleBg"), expected);
    EXPECT_EQ(flgBg, expected);
    EXPECT_TRUE(showsPicture(eng::format("g_bg_%d.png", expected)));
    EXPECT_EQ(glow->getPosition(), design::pos(kThumb[expected].x, kThumb[expected].y));
    // Storing the same number again would leave the same values, so only the missing sound and
    // animation show that a tap on the current theme was ignored.
    if (tapped == current) {
        EXPECT_TRUE(effects().empty()) << "no sound";
        EXPECT_EQ(glow->getNumberOfRunningActions(), 0) << "no animation";
    } else {
        EXPECT_EQ(effects(), (Stack{"tap button.mp3"}));
        EXPECT_GT(glow->getNumberOfRunningActions(), 0);
    }
    EXPECT_EQ(stackNames(), (Stack{"MainScreen", "Theme"})) << "choosing does not close";
}

INSTANTIATE_TEST_SUITE_P(MenuScreens, ThemeChoice,
                         ::testing::Values(ChoiceCase{1, 2}, ChoiceCase{1, 3}, ChoiceCase{3, 1}, ChoiceCase{1, 1},
                                           ChoiceCase{2, 2}));

TEST_F(MenuScreenTest, ThemeOpensWithThePlayScreenIgnoringTouches) {
    start({&MainScreen::createScene, &Theme::createScene});
    EXPECT_TRUE(isPauseGameOver);
    // The dispatcher stays on, since the theme screen needs touches itself; the flag above is what
    // holds back the play screen.
    EXPECT_TRUE(events()->isEnabled());
    tap(710, 870);
    EXPECT_FALSE(isPauseGameOver) << "closing frees the play screen's touches";
}

TEST_F(MenuScreenTest, ThemeChoicesWaitWhileTheCloseButtonIsPressed) {
    start({&MainScreen::createScene, &Theme::createScene});
    tap(710, 870);
    // The second tap falls inside the close button's delay: the screen has to be gone only 1.5 s
    // after the press, and until then a thumb must change neither the store nor flgBg.
    wait(1.0);
    tap(kThumb[2].x, kThumb[2].y);
    EXPECT_EQ(store()->getIntegerForKey("globleBg"), 1);
    EXPECT_EQ(flgBg, 1);
    wait(0.5);
    EXPECT_EQ(stackNames(), (Stack{"MainScreen"}));
}

TEST_F(MenuScreenTest, ThemeTakesASecondChoiceAtOnce) {
    start({&MainScreen::createScene, &Theme::createScene});
    tap(kThumb[2].x, kThumb[2].y);
    // No wait between the taps: a choice that blocked input during its animation would leave theme
    // 2 stored.
    tap(kThumb[3].x, kThumb[3].y);
    EXPECT_EQ(store()->getIntegerForKey("globleBg"), 3);
    EXPECT_TRUE(showsPicture("g_bg_3.png"));
}

TEST_F(MenuScreenTest, ThemeWithADamagedThemeNumberStillOpens) {
    // 9 has no thumb and lies outside 1 to 3, so the screen must open without a place for the
    // glow; a tap on thumb 1 then counts as a new choice and brings the number back into range.
    flgBg = 9;
    start({&MainScreen::createScene, &Theme::createScene});
    ASSERT_EQ(stackNames(), (Stack{"MainScreen", "Theme"}));
    tap(kThumb[1].x, kThumb[1].y);
    EXPECT_EQ(flgBg, 1);
    EXPECT_EQ(spriteOnTop("theme_select_glow.png")->getPosition(), design::pos(kThumb[1].x, kThumb[1].y));
}

struct ReskinCase {
    const char* name;
    int tapped;  // 0 = close the theme screen without a choice
    const char* background;
};

// Without this the raw bytes would be printed, including pointer values that can change from run
// to run.
void PrintTo(const ReskinCase& c, std::ostream* os) { *os << c.name; }

class PauseReskin : public MenuScreenTest, public ::testing::WithParamInterface<ReskinCase> {};

TEST_P(PauseReskin, TakesUpTheThemeWhenShownAgain) {
    const ReskinCase& c = GetParam();
    start({&PauseGame::createScene});
    // The pause screen stays on the stack beneath the theme screen, so this pointer remains valid.
    // Finding the same object on top later proves that it changed its picture itself and was not
    // built anew.
    PauseGame* pause = top<PauseGame>();
    wait(0.5);
    tap(294, 250);
    wait(0.5);
    ASSERT_EQ(stackNames(), (Stack{"PauseGame", "Theme"}));
    if (c.tapped) tap(kThumb[c.tapped].x, kThumb[c.tapped].y);
    frames(3);
    // The search starts at the pause screen, because the theme screen on top may already show the
    // new background.
    EXPECT_NE(spriteUnder(pause, "g_bg_1.png"), nullptr) << "a covered pause screen does not change";
    backKey();
    frames(1);
    ASSERT_EQ(top<PauseGame>(), pause);
    EXPECT_TRUE(showsPicture(c.background));
    EXPECT_EQ(flgBgOld, 1) << "the pause screen only reads the old theme";
}

// SameTheme taps the current thumb and NoChoice taps none; both must come back to picture 1.
INSTANTIATE_TEST_SUITE_P(MenuScreens, PauseReskin,
                         ::testing::Values(ReskinCase{"NewTheme", 2, "g_bg_2.png"},
                                           ReskinCase{"OtherNewTheme", 3, "g_bg_3.png"},
                                           ReskinCase{"SameTheme", 1, "g_bg_1.png"},
                                           ReskinCase{"NoChoice", 0, "g_bg_1.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuScreenTest, HowToPlayOpensHalfASecondAfterInfoAndAnyTapClosesIt) {
    start({&PauseGame::createScene});
    wait(0.5);
    tap(474, 250);
    // Looks at 0.4 s and then at 0.6 s enclose the half-second delay.
    wait(0.4);
    EXPECT_FALSE(showsPicture("how_to_play.png"));
    wait(0.2);
    ASSERT_TRUE(showsPicture("how_to_play.png"));
    EXPECT_FALSE(top<PauseGame>()->isKeypadEnabled());

    backKey();
    frames(2);
    EXPECT_EQ(stackNames(), (Stack{"PauseGame"})) << "the back key is off while the panel is open";

    // A tap on the home button only closes the panel.
    effects();
    tap(50, 980);
    frames(2);
    EXPECT_FALSE(showsPicture("how_to_play.png"));
    // The dimming picture has to go together with the panel, or the pause screen would stay dark.
    EXPECT_FALSE(showsPicture("bg_blank.png"));
    EXPECT_EQ(effects(), (Stack{"tap button.mp3"}));
    EXPECT_TRUE(top<PauseGame>()->isKeypadEnabled());
    // Looked at again after 1.6 s, so that a home button which took the tap and left with a delay
    // would be caught too.
    wait(1.6);
    EXPECT_EQ(stackNames(), (Stack{"PauseGame"}));
}

TEST_F(MenuScreenTest, HowToPlayClosesFromItsCloseButton) {
    start({&PauseGame::createScene});
    wait(0.5);
    tap(474, 250);
    // Past the half-second delay, so the panel is open before its close button is tapped.
    wait(0.6);
    ASSERT_TRUE(showsPicture("how_to_play.png"));
    tap(717, 880);
    frames(1);
    EXPECT_FALSE(showsPicture("how_to_play.png"));
}

}  // namespace
