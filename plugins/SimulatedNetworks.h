#pragma once
// The ad networks behind the plug-in stand-ins. Each can be switched between
// able and unable to serve (all start unable). A shown ad stays on screen until
// the host ends it (watched to the end, closed early, or failed); the network
// then delivers its callbacks on the main thread, at the start of the next
// frame, in the order the real service would:
//   AdMob   show       -> adViewWillPresentScreen
//           watched    -> reward (rewarded placements only), adViewWillDismissScreen, adViewDidDismissScreen
//           closed     -> adViewWillDismissScreen, adViewDidDismissScreen
//           failed     -> adViewDidFailToReceiveAdWithError
//           cache      -> adViewDidReceiveAd while serving (once per load: a placement already
//                         loaded and not shown since gives no second callback), else
//                         adViewDidFailToReceiveAdWithError
//           banner     -> shown while serving; no callbacks, nothing to end
//           isAvailable is true for every placement while serving.
//   Unity   show       -> unityAdsDidStart
//           watched    -> unityAdsDidFinish(completed); closed -> unityAdsDidFinish(skipped)
//           failed     -> unityAdsDidError, unityAdsDidFinish(error)
//           show while not serving: the same two as a failed one. isReady while serving.
//   Fyber   switched on/off, requestOffers -> onBrandEngageClientReceiveOffers(serving)
//           showInterstitial -> onInterstitialDidShow; watched or closed -> onInterstitialDismiss;
//           failed (or not serving) -> onInterstitialFailed
// One ad is on screen at a time; a show while one is presented is ignored.
#include <cstdint>
#include <functional>
#include <string>

namespace plugin {

enum class Network { AdMob, UnityAds, Fyber };
enum class AdEnd { Watched, Closed, Failed };

const char* networkName(Network network);

// What a host may draw while an ad is on screen.
struct Presentation {
    Network network = Network::AdMob;
    std::string placement;  // empty for the Fyber interstitial
    bool rewarded = false;
    std::string account;    // the network's account identifier
    bool active = true;     // false in the report made when it ends
    uint64_t serial = 0;    // which presentation since the last reset: tells one from the next
};

class Simulation {
public:
    static void setServing(Network network, bool on);
    static bool isServing(Network network);
    // The ad on screen, or null.
    static const Presentation* presenting();
    // Ends the ad on screen; false when there is none.
    static bool end(AdEnd how);
    // Told when an ad appears and when it ends.
    static void setPresentationObserver(std::function<void(const Presentation&)> observer);
    static bool bannerShown();
    // Everything off, nothing loaded or on screen, no observer.
    static void reset();

    // Called by the plug-in stand-ins.
    static void admobCache(const std::string& placement);
    static void admobShow(const std::string& placement);
    static void unityShow(const std::string& placement);
    static void fyberShowInterstitial();
    static void fyberRequestOffers();
};

}  // namespace plugin
