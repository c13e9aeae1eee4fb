#include "services/ServiceBridge.h"

#include "engine/Platform.h"
#include "shell/AppSettings.h"
#include "shell/Globals.h"

using plugin::AdMob;
using plugin::Fyber;
using plugin::UnityAds;

namespace {

ServiceBridge* g_listener = nullptr;

// Set while a Unity Ads video the bridge asked for is on screen: a failed
// AdMob load arriving meanwhile says nothing about that video's outcome.
bool g_unityPresenting = false;

void showUnity(const std::string& placement) {
    g_unityPresenting = true;
    UnityAds::show(placement);
}

// Two networks take turns; q says whose turn it is (0 AdMob, 1 Unity Ads).
// Availability is asked afresh at every test, as it may change in between.
// A network that cannot serve lends its turn without moving the counter past it.
void rotate(int& q, const std::string& admobPlacement, const std::string& unityPlacement) {
    // Only one ad is ever on screen: asking for the next means the last one is over.
    g_unityPresenting = false;
    if (q == 0 && AdMob::isAvailable(admobPlacement)) {
        q = 1;
        AdMob::show(admobPlacement);
    } else if (q == 1 && UnityAds::isReady(unityPlacement)) {
        q = 0;
        showUnity(unityPlacement);
    } else if (q == 0 && !AdMob::isAvailable(admobPlacement) && UnityAds::isReady(unityPlacement)) {
        AdMob::cache(admobPlacement);
        showUnity(unityPlacement);
    } else if (q == 1 && AdMob::isAvailable(admobPlacement) && !UnityAds::isReady(unityPlacement)) {
        q = 0;
        AdMob::show(admobPlacement);
    } else if (!AdMob::isAvailable(admobPlacement) && !UnityAds::isReady(unityPlacement)) {
        AdMob::cache(admobPlacement);
    }
}

void earned() {
    flgAds = 1;
    isVideoRunning = true;
}

}  // namespace

void ServiceBridge::ShowBannerAds() {
    // One listener for the whole run; it is never destroyed.
    if (!g_listener) g_listener = new ServiceBridge();
    g_unityPresenting = false;
    AdMob::setListener(g_listener);
    UnityAds::setListener(g_listener);
    Fyber::setListener(g_listener);
}

ServiceBridge* ServiceBridge::listener() { return g_listener; }

void ServiceBridge::showAd() { AdMob::show("home"); }

void ServiceBridge::ShowadmobFullAd() { rotate(AdsQueueInterstital, "gameover", "video"); }

void ServiceBridge::rewardAd() { rotate(AdsQueueReward, "rewarded", "rewardedVideo"); }

void ServiceBridge::exitGame() {
    // A host without the prompt simply has none; the game carries on.
    eng::Platform::callStaticVoidMethod(AppActivityClassName, "popup1", "()V");
}

void ServiceBridge::MoreGameLink(std::string url) { eng::Platform::openURL(url); }

// AdMob ------------------------------------------------------------------

void ServiceBridge::adViewDidReceiveAd(const std::string& name) {
    AdMob::cache("rewarded");
    // The banner goes up as soon as it has loaded.
    if (name == "home") AdMob::show("home");
}

void ServiceBridge::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& /*message*/) {
    // Only a failed rewarded video ends a waiting play screen's hope of a
    // reward; a failed banner or interstitial load is nothing it waits for.
    // Nor does a failed load while a Unity Ads video (often AdMob's stand-in) plays.
    if (name == "rewarded" && !g_unityPresenting) flgAds = 2;
}

void ServiceBridge::adViewWillPresentScreen(const std::string& /*name*/) {
    flgAds = 3;
    AdMob::cache("rewarded");
}

void ServiceBridge::adViewDidDismissScreen(const std::string& /*name*/) {
    flgAds = 2;
    AdMob::cache("rewarded");
}

void ServiceBridge::adViewWillDismissScreen(const std::string& /*name*/) {
    AdMob::cache("rewarded");
    flgAds = 2;
}

void ServiceBridge::adViewWillLeaveApplication(const std::string& /*name*/) {}

void ServiceBridge::reward(const std::string& /*name*/, const std::string& /*currency*/, double /*amount*/) {
    flgAds = 1;
    AdMob::cache("rewarded");
    isVideoRunning = true;
}

// Unity Ads --------------------------------------------------------------

void ServiceBridge::unityAdsDidClick(const std::string& /*placement*/) {}

void ServiceBridge::unityAdsPlacementStateChanged(const std::string& /*placement*/, int /*oldState*/,
                                                  int /*newState*/) {}

void ServiceBridge::unityAdsReady(const std::string& /*placement*/) {}

void ServiceBridge::unityAdsDidError(int /*error*/, const std::string& /*message*/) {
    g_unityPresenting = false;
    flgAds = 2;
}

void ServiceBridge::unityAdsDidStart(const std::string& /*placement*/) {}

void ServiceBridge::unityAdsDidFinish(const std::string& placement, int finishState) {
    g_unityPresenting = false;
    // Only a rewarded video watched to the end pays; a skipped or failed one,
    // or the interstitial, ends the wait without a reward.
    if (finishState == plugin::kUnityAdsFinishStateCompleted && placement == "rewardedVideo") {
        earned();
    } else {
        flgAds = 2;
    }
}

// Fyber ------------------------------------------------------------------

void ServiceBridge::onVirtualCurrencyConnectorFailed(int /*error*/, const std::string& /*errorCode*/,
                                                     const std::string& /*message*/) {}

void ServiceBridge::onVirtualCurrencyConnectorSuccess(double /*deltaOfCoins*/, const std::string& /*currencyId*/,
                                                      const std::string& /*currencyName*/,
                                                      const std::string& /*transactionId*/) {}

void ServiceBridge::onCanShowInterstitial(bool canShow) {
    if (canShow) Fyber::showInterstitial();
}

void ServiceBridge::onInterstitialDidShow() {}

void ServiceBridge::onInterstitialDismiss(const std::string& /*reason*/) {}

void ServiceBridge::onInterstitialFailed() {}

void ServiceBridge::onBrandEngageClientReceiveOffers(bool areOffersAvailable) { isFyber = areOffersAvailable; }

void ServiceBridge::onBrandEngageClientChangeStatus(int status, const std::string& /*message*/) {
    // 2: the video was watched; 3 to 5: it ended without a reward.
    if (status == 2) {
        earned();
        Fyber::requestOffers("");
    } else if (status >= 3 && status <= 5) {
        flgAds = 2;
        Fyber::requestOffers("");
    }
}

void ServiceBridge::onOfferWallFinish(int /*status*/) {}
