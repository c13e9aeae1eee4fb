// The application object: the native entry, the surface attributes, the launch
// sequence as the plug-ins and the engine see it, and the frame loop stopping
// in the background.
#include "engine/Application.h"
#include "engine/EventDispatcher.h"
#include "engine/View.h"
#include "services/ServiceBridge.h"
#include "app/AppDelegate.h"
#include "shell/AppSettings.h"
#include "shell/DebugLog.h"
#include "app/NativeEntry.h"
#include "tests/ShellFixture.h"

namespace {

// The fixture object, app_ included, is constructed before SetUp() resets the engine, the store
// and the globals. Each test therefore starts the launch itself, after any preparation it needs.
class AppLaunchTest : public ShellTest {
protected:
    bool launch() {
        app_.initGLContextAttrs();
        return app_.applicationDidFinishLaunching();
    }
    // Flattens the store into a map that can be compared with ==. The type is kept beside the
    // value, so a key that changed from integer to float counts as a difference even when the
    // number is equal.
    std::map<std::string, std::pair<eng::StoreType, double>> record() const {
        std::map<std::string, std::pair<eng::StoreType, double>> out;
        for (const auto& [k, v] : store()->entries()) out[k] = {v.type, v.value};
        return out;
    }
    AppDelegate app_;
};

TEST_F(AppLaunchTest, StartsTheServicesInOrder) {
    EXPECT_TRUE(launch());
    const std::vector<std::string> expected = {
        "onesignal.init",        "onesignal.setSubscription:true", "onesignal.idsAvailable",
        "onesignal.enableInAppAlertNotification:true",            "onesignal.promptLocation",
        "unity.init",            "review.init",                    "admob.init",
        "admob.cache:home",      "admob.cache:gameover",           "admob.cache:rewarded",
        "admob.setListener",     "unity.setListener",              "fyber.setListener",
    };
    // Compares the whole log, so an extra, missing or reordered call fails. No frame has run yet,
    // which limits the list to what the launch itself does.
    EXPECT_EQ(plugin::CallLog::all(), expected);
    // The three networks must share one listener object, so the pointers are compared.
    EXPECT_EQ(plugin::AdMob::getListener(), ServiceBridge::listener());
    EXPECT_EQ(plugin::UnityAds::getListener(), ServiceBridge::listener());
    EXPECT_EQ(plugin::Fyber::getListener(), ServiceBridge::listener());
}

// The store is empty when the launch begins, so the two hammers found afterwards were written
// during it.
TEST_F(AppLaunchTest, FirstLaunchInitialisesTheRecordBeforeReadingIt) {
    launch();
    EXPECT_TRUE(store()->getBoolForKey("FirstTimeLaunch"));
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), 2);
    EXPECT_EQ(flgBg, 1);
    EXPECT_EQ(flgBgOld, 1);
    EXPECT_EQ(flgProgress, 1);
}

TEST_F(AppLaunchTest, LaterLaunchLeavesTheRecordAndReadsTheThemeAndStage) {
    GameRecord::initFirstLaunch();
    store()->setIntegerForKey("globleBg", 3);
    store()->setIntegerForKey("globleProgrssScore", 4);
    store()->setIntegerForKey("globleHammer", 0);
    store()->setFloatForKey("globleScore", 96);
    store()->setFloatForKey("globleHighScore", 120);
    store()->setIntegerForKey(GameRecord::cardKey(2, 0), 5);
    store()->flush();
    const auto before = record();

    launch();

    EXPECT_EQ(record(), before);
    EXPECT_EQ(flgBg, 3);
    EXPECT_EQ(flgBgOld, 3);
    EXPECT_EQ(flgProgress, 4);
}

TEST_F(AppLaunchTest, SetsTheProfileTheDesignGridTheMusicAndTheSplash) {
    launch();
    EXPECT_TRUE(isIphone);
    EXPECT_FALSE(isIphoneX);
    EXPECT_FALSE(isIpad);
    EXPECT_FLOAT_EQ(Scale_XY, 0.76f);
    EXPECT_EQ(indexLast, 8);

    const eng::View* view = director()->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), AppSettings::current().windowName);
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(768, 1024));
    EXPECT_EQ(view->getPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_EQ(design::sx(), 1.0f);
    EXPECT_EQ(design::sy(), 1.0f);
    EXPECT_FLOAT_EQ(design::stdScaleY(), 0.76f);

    EXPECT_EQ(eng::Audio::get()->musicFile(), "bg_sound.mp3");
    EXPECT_TRUE(eng::Audio::get()->musicLoops());
    EXPECT_FLOAT_EQ(eng::Audio::get()->getBackgroundMusicVolume(), 0.4f);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"SplaceScreen"});
}

// The host's view keeps its name, yet the launch still has to give it the design size.
TEST_F(AppLaunchTest, KeepsAViewTheHostAlreadyMade) {
    director()->setView(eng::View::create("host window"));
    launch();
    EXPECT_EQ(director()->getView()->getName(), "host window");
    EXPECT_EQ(director()->getView()->getDesignResolutionSize(), eng::Size(768, 1024));
}

TEST_F(AppLaunchTest, AsksForEightBitColourAndAlphaWithDepthAndStencil) {
    // The attributes are static and outlive a test, so they are first set to values that differ
    // from the expected ones in every field. The check then can't pass on leftovers.
    eng::View::setContextAttributes({5, 6, 5, 0, 16, 0});
    app_.initGLContextAttrs();
    const eng::ContextAttributes a = eng::View::contextAttributes();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(AppLaunchTest, BackgroundStopsTheFrameLoopAndForegroundResumesItWhereItWas) {
    launch();
    frames(30);
    app_.applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    const uint64_t stoppedAt = director()->frames();
    // At 60 frames a second this would be 10 s, well past the splash's 1.5 s, so a loop that kept
    // running would have changed the screen.
    frames(600);
    EXPECT_EQ(director()->frames(), stoppedAt);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"SplaceScreen"});

    app_.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    // The splash's 1.5 s count on from the 0.5 s it had before.
    frames(59);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"SplaceScreen"});
    frames(2);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"MainScreen"});
    // Music was neither stopped nor restarted.
    EXPECT_EQ(eng::Audio::get()->musicFile(), "bg_sound.mp3");
}

TEST_F(AppLaunchTest, TheSplashIgnoresTheBackKey) {
    launch();
    frames(10);
    director()->getEventDispatcher()->keyReleased(eng::kKeyBack);
    // Only 20 frames, about 0.33 s, have run by the end, so the splash can't have left by its own
    // timer and a change of screen could only come from the key.
    frames(10);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"SplaceScreen"});
    EXPECT_TRUE(plugin::CallLog::takeHost().empty());
}

// Uses no fixture, so it clears the log itself before counting lines.
TEST(NativeEntry, LogsItsNameAndKeepsOneApplication) {
    debug_log::clear();
    mergefall_app_init();
    auto* first = dynamic_cast<AppDelegate*>(eng::Application::getInstance());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(debug_log::lines(), std::vector<std::string>{"main: mergefall_app_init"});

    mergefall_app_init();
    auto* second = dynamic_cast<AppDelegate*>(eng::Application::getInstance());
    ASSERT_NE(second, nullptr);
    // Each call adds one line, so the second brings the log to two.
    EXPECT_EQ(debug_log::lines().size(), 2u);
}

}  // namespace
