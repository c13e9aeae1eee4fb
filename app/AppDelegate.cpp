#include "app/AppDelegate.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/View.h"
#include "plugins/AdMob.h"
#include "plugins/OneSignal.h"
#include "plugins/Review.h"
#include "plugins/UnityAds.h"
#include "services/ServiceBridge.h"
#include "shell/AppSettings.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

void AppDelegate::initGLContextAttrs() {
    eng::View::setContextAttributes(eng::ContextAttributes{8, 8, 8, 8, 24, 8});
}

void AppDelegate::setDeviceProfile() {
    isIphone = true;
    Scale_XY = 0.76f;
    isIphoneX = false;
    indexLast = 8;
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The record must exist before any global is read from it.
    if (!GameRecord::firstTimeLaunch()) GameRecord::initFirstLaunch();
    // A damaged or hand-edited record is brought into range before anything reads it.
    GameRecord::repairRanges();
    flgProgress = GameRecord::progressStage();
    flgBg = GameRecord::theme();
    flgBgOld = flgBg;

    plugin::OneSignal::init();
    plugin::OneSignal::setSubscription(true);
    plugin::OneSignal::idsAvailable();
    plugin::OneSignal::enableInAppAlertNotification(true);
    plugin::OneSignal::promptLocation();
    plugin::UnityAds::init();
    plugin::Review::init();
    plugin::AdMob::init();
    plugin::AdMob::cache("home");
    plugin::AdMob::cache("gameover");
    plugin::AdMob::cache("rewarded");
    ServiceBridge::ShowBannerAds();

    auto* director = eng::Director::getInstance();
    if (!director->getView()) director->setView(eng::View::create(AppSettings::current().windowName));
    setDeviceProfile();
    director->getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ExactFit);

    auto* audio = eng::Audio::get();
    audio->playBackgroundMusic("bg_sound.mp3", true);
    audio->setBackgroundMusicVolume(0.4f);

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    flow::firstScreen();
    return true;
}

// The record is always current, so going away needs no saving: only the
// frame loop stops, and everything resumes where it was.
void AppDelegate::applicationDidEnterBackground() { eng::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }
