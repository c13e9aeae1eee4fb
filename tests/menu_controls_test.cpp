// The controls every menu screen shares: the sound switch, its busy time and
// the back key.
#include "tests/MenuScreenFixture.h"

#include "play/PlayArea.h"
#include "screens/GameOver.h"
#include "screens/MainScreen.h"
#include "screens/PauseGame.h"
#include "screens/Theme.h"
#include "shell/AppSettings.h"

namespace {

using Stack = std::vector<std::string>;

// One screen with a sound switch, which sits at (x, y). Of the three screens listed below,
// GameOver is the one that leaves the music volume alone, hence switchesMusic.
struct SoundCase {
    const char* name;
    SceneFactory screen;
    float x, y;
    const char* onImage;
    const char* offImage;
    bool switchesMusic;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SoundCase; without it a failure would print the struct's raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundButton : public MenuScreenTest, public ::testing::WithParamInterface<SoundCase> {
protected:
    // A music volume no screen would set, to see whether a screen touched it.
    static constexpr float kUntouchedMusic = 0.7f;
    // Gives the music volume to expect once the switch is on or off. A screen that does not switch
    // music must leave the planted 0.7, which differs from both 0.4 and 0, so any write to it
    // shows.
    float musicWhen(bool on) const {
        if (!GetParam().switchesMusic) return kUntouchedMusic;
        return on ? 0.4f : 0.0f;
    }
};

TEST_P(SoundButton, AppliesTheSettingWhenBuilt) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        // SFX and the music volume are set between the reset and the start, because the screen
        // applies the setting while it is being built.
        director()->reset();
        SFX = on;
        eng::Audio::get()->setBackgroundMusicVolume(kUntouchedMusic);
        start({GetParam().screen});
        EXPECT_EQ(eng::Audio::get()->getEffectsVolume(), on ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(eng::Audio::get()->getBackgroundMusicVolume(), musicWhen(on));
        EXPECT_TRUE(showsPicture(on ? GetParam().onImage : GetParam().offImage));
    }
}

TEST_P(SoundButton, SwitchesAndIgnoresASecondTapWhileBusy) {
    const SoundCase& c = GetParam();
    eng::Audio::get()->setBackgroundMusicVolume(kUntouchedMusic);
    start({c.screen});
    wait(0.1);
    // Reading the effects empties the list, so the counts below cover just what the taps play.
    effects();

    tap(c.x, c.y);
    EXPECT_FALSE(SFX);
    EXPECT_EQ(eng::Audio::get()->getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(eng::Audio::get()->getBackgroundMusicVolume(), musicWhen(false));
    EXPECT_TRUE(showsPicture(c.offImage));
    EXPECT_EQ(count(effects(), "tap button.mp3"), 0) << "switching off is silent";

    wait(0.8);  // still within 0.4 s + 0.5 s of the first tap
    tap(c.x, c.y);
    EXPECT_FALSE(SFX) << "busy: the second tap is ignored";

    // Together with the 0.8 s above this reaches the end of the 0.9 s busy time, so the same tap
    // now switches the sound back on.
    wait(0.1);
    tap(c.x, c.y);
    EXPECT_TRUE(SFX);
    EXPECT_EQ(eng::Audio::get()->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(eng::Audio::get()->getBackgroundMusicVolume(), musicWhen(true));
    EXPECT_TRUE(showsPicture(c.onImage));
    // The effects were last read after the first tap, so this single sound belongs to switching
    // on; the ignored tap played none.
    EXPECT_EQ(count(effects(), "tap button.mp3"), 1);
    EXPECT_FALSE(store()->has("SFX")) << "the sound setting is never saved";
}

INSTANTIATE_TEST_SUITE_P(
    MenuScreens, SoundButton,
    ::testing::Values(
        SoundCase{"MainScreen", &MainScreen::createScene, 448, 210, "sound_on_button.png", "sound_off_button.png", true},
        SoundCase{"PauseGame", &PauseGame::createScene, 718, 980, "g_sound_on_button.png", "g_sound_off_button.png",
                  true},
        SoundCase{"GameOver", &GameOver::createScene, 718, 980, "g_sound_on_button.png", "g_sound_off_button.png",
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Buttons with busy marking and a longer delay: 0.4 s + 1.0 s.
TEST_F(MenuScreenTest, MenuRateAndMoreGamesAreBusyForOnePointFourSeconds) {
    // One menu button and a way to tell whether it worked: opened returns how often its action has
    // run since the last call and forgets those runs.
    struct Case {
        const char* name;
        float x, y;
        std::function<int()> opened;
    };
    const Case cases[] = {
        {"rate", 576, 210, [] { return count(prompts(), "review.show"); }},
        {"more games", 320, 210, [this] {
             // The host's list keeps growing until it is cleared, so the count is taken first and
             // the list emptied after it; otherwise the next call would count the same opening
             // again.
             int n = static_cast<int>(host_.calls.size());
             host_.calls.clear();
             return n;
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->reset();
        start({&MainScreen::createScene});
        effects();
        // Throws away whatever was recorded while the menu started, so the next call counts the
        // tap alone.
        c.opened();
        tap(c.x, c.y);
        EXPECT_EQ(c.opened(), 1);
        // Three taps at about 0, 1.3 and 1.5 s around the 1.4 s busy time: the first and third
        // act, the second is ignored and makes no sound, which leaves two sounds in all.
        wait(1.3);
        tap(c.x, c.y);
        EXPECT_EQ(c.opened(), 0) << "busy";
        wait(0.2);
        tap(c.x, c.y);
        EXPECT_EQ(c.opened(), 1);
        EXPECT_EQ(count(effects(), "tap button.mp3"), 2);
    }
}

TEST_F(MenuScreenTest, MenuMoreGamesOpensTheDeveloperPage) {
    start({&MainScreen::createScene});
    tap(320, 210);
    ASSERT_EQ(host_.calls.size(), 1u);
    EXPECT_EQ(host_.calls[0], "openURL:" + AppSettings::current().developerPage);
}

// A stack of screens, listed bottom first, and what one back key pressed settle seconds after the
// start must leave behind.
struct BackCase {
    const char* name;
    std::vector<SceneFactory> from;
    double settle;
    Stack to;
    bool pauseCleared;  // isPauseGameOver false afterwards
    std::vector<std::string> hostCalls;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackKey : public MenuScreenTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, ActsOnTheScreenOnTop) {
    const BackCase& c = GetParam();
    start(c.from);
    wait(c.settle);
    // Set after the screens are built, so that if the flag is false afterwards it was the back key
    // that cleared it.
    isPauseGameOver = true;
    backKey();
    frames(2);
    EXPECT_EQ(stackNames(), c.to);
    // The flag is checked for the pause row alone; the other rows say nothing about it.
    if (c.pauseCleared) {
        EXPECT_FALSE(isPauseGameOver);
    }
    // The whole list is compared, so a row with no host calls also fails on an unexpected one.
    EXPECT_EQ(host_.calls, c.hostCalls);
    EXPECT_FALSE(director()->hasEnded());
}

// The two GameOver rows press the key at 0.9 s and 1.05 s, on either side of the reset, to show
// that the key starts a new game after it and does nothing before it.
INSTANTIATE_TEST_SUITE_P(
    MenuScreens, BackKey,
    ::testing::Values(
        BackCase{"MenuAsksTheHostToExit", {&MainScreen::createScene}, 0.1, {"MainScreen"}, false, {"popup1"}},
        BackCase{"ThemePops", {&MainScreen::createScene, &Theme::createScene}, 0.1, {"MainScreen"}, false, {}},
        BackCase{"PauseResumesAtOnce",
                 {&PlayArea::createScene, &PauseGame::createScene},
                 0.1,
                 {"PlayArea"},
                 true,
                 {}},
        BackCase{"GameOverIgnoresItBeforeTheReset", {&GameOver::createScene}, 0.9, {"GameOver"}, false, {}},
        BackCase{"GameOverStartsANewGameAfterTheReset", {&GameOver::createScene}, 1.05, {"PlayArea"}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two back keys before the next frame must not pop the screen beneath too.
TEST_F(MenuScreenTest, TwoBackKeysInOneFramePopOnlyOnce) {
    struct Case {
        std::vector<SceneFactory> from;
        Stack to;
    };
    for (const Case& c : {Case{{&MainScreen::createScene, &Theme::createScene}, {"MainScreen"}},
                          Case{{&PlayArea::createScene, &PauseGame::createScene}, {"PlayArea"}}}) {
        SCOPED_TRACE(c.to.front());
        director()->reset();
        start(c.from);
        // No frame runs between the two keys, so the second arrives while the first pop may still
        // be pending. Each stack has two screens, and a second pop would take the last one.
        backKey();
        backKey();
        frames(2);
        EXPECT_EQ(stackNames(), c.to);
        EXPECT_FALSE(director()->hasEnded());
    }
}

}  // namespace
