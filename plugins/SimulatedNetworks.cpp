#include "plugins/SimulatedNetworks.h"

#include <optional>
#include <set>
#include <utility>

#include "engine/Director.h"
#include "plugins/AdMob.h"
#include "plugins/Fyber.h"
#include "plugins/PluginSettings.h"
#include "plugins/UnityAds.h"

namespace plugin {

namespace {

struct State {
    bool admob = false, unity = false, fyber = false;
    std::set<std::string> loaded;  // AdMob placements loaded and not shown since
    bool banner = false;
    std::optional<Presentation> onScreen;
    uint64_t presentations = 0;
    std::function<void(const Presentation&)> observer;
};

State& state() {
    static State s;
    return s;
}

// Returns a reference so that setServing() can write through it. Fyber leaves the switch by break
// and takes the final return.
bool& servingFlag(Network network) {
    State& s = state();
    switch (network) {
    case Network::AdMob: return s.admob;
    case Network::UnityAds: return s.unity;
    case Network::Fyber: break;
    }
    return s.fyber;
}

const PluginSettings& settings() { return PluginSettings::current(); }

// Callbacks reach the listener registered when they are delivered, on the main thread.
void post(std::function<void()> fn) {
    eng::Director::getInstance()->getScheduler()->runOnMainThread(std::move(fn));
}

void toAdMob(std::function<void(AdMobListener&)> call) {
    post([call = std::move(call)] {
        // The null test happens at delivery, so clearing the listener after a callback was queued
        // drops that callback.
        if (auto* l = AdMob::getListener()) call(*l);
    });
}

void toUnity(std::function<void(UnityAdsListener&)> call) {
    post([call = std::move(call)] {
        if (auto* l = UnityAds::getListener()) call(*l);
    });
}

void toFyber(std::function<void(FyberListener&)> call) {
    post([call = std::move(call)] {
        if (auto* l = Fyber::getListener()) call(*l);
    });
}

void present(Presentation p) {
    State& s = state();
    p.serial = ++s.presentations;
    s.onScreen = std::move(p);
    if (s.observer) s.observer(*s.onScreen);
}

void unityShowFailed(const std::string& placement, const std::string& message) {
    // The strings are captured by value because the lambda runs after the caller's references may
    // have gone. One post carries both callbacks, which keeps the error directly ahead of the
    // finish.
    toUnity([placement, message](UnityAdsListener& l) {
        l.unityAdsDidError(kUnityAdsErrorShowError, message);
        l.unityAdsDidFinish(placement, kUnityAdsFinishStateError);
    });
}

}  // namespace

const char* networkName(Network network) {
    switch (network) {
    case Network::AdMob: return "AdMob";
    case Network::UnityAds: return "Unity Ads";
    case Network::Fyber: break;
    }
    return "Fyber";
}

void Simulation::setServing(Network network, bool on) {
    servingFlag(network) = on;
    // Only Fyber announces a switch, and it does so even when the flag already had this value.
    if (network == Network::Fyber) toFyber([on](FyberListener& l) { l.onBrandEngageClientReceiveOffers(on); });
}

bool Simulation::isServing(Network network) { return servingFlag(network); }

const Presentation* Simulation::presenting() {
    const State& s = state();
    // Points into the shared state, so the pointer must not be kept past end() or reset().
    return s.onScreen ? &*s.onScreen : nullptr;
}

bool Simulation::end(AdEnd how) {
    State& s = state();
    if (!s.onScreen) return false;
    // The ad is taken out and the slot emptied before the observer runs, so there presenting() is
    // null and a new show is accepted.
    Presentation p = std::move(*s.onScreen);
    s.onScreen.reset();
    p.active = false;
    if (s.observer) s.observer(p);

    const std::string name = p.placement;
    switch (p.network) {
    case Network::AdMob:
        if (how == AdEnd::Failed) {
            toAdMob([name](AdMobListener& l) { l.adViewDidFailToReceiveAdWithError(name, "the ad failed while showing"); });
            break;
        }
        // Payment is decided now and delivered later. With default settings, watching "rewarded"
        // pays 1 "coins" before the two dismiss callbacks; closing it early gives only the
        // dismissals.
        toAdMob([name, paid = how == AdEnd::Watched && p.rewarded](AdMobListener& l) {
            if (paid) l.reward(name, settings().admobRewardCurrency, settings().admobRewardAmount);
            l.adViewWillDismissScreen(name);
            l.adViewDidDismissScreen(name);
        });
        break;
    case Network::UnityAds:
        if (how == AdEnd::Failed) {
            unityShowFailed(name, "the video failed while showing");
            break;
        }
        toUnity([name, finish = how == AdEnd::Watched ? kUnityAdsFinishStateCompleted : kUnityAdsFinishStateSkipped](
                    UnityAdsListener& l) { l.unityAdsDidFinish(name, finish); });
        break;
    case Network::Fyber:
        if (how == AdEnd::Failed) {
            toFyber([](FyberListener& l) { l.onInterstitialFailed(); });
            break;
        }
        toFyber([reason = how == AdEnd::Watched ? "finished" : "closed"](FyberListener& l) {
            l.onInterstitialDismiss(reason);
        });
        break;
    }
    return true;
}

void Simulation::setPresentationObserver(std::function<void(const Presentation&)> observer) {
    state().observer = std::move(observer);
}

bool Simulation::bannerShown() { return state().banner; }

// Also drops the observer, without telling it about an ad that was on screen. Callbacks already
// posted are not withdrawn.
void Simulation::reset() { state() = State{}; }

void Simulation::admobCache(const std::string& placement) {
    State& s = state();
    if (!s.admob) {
        // Forgetting the placement lets the next cache that succeeds report adViewDidReceiveAd
        // again.
        s.loaded.erase(placement);
        toAdMob([placement](AdMobListener& l) { l.adViewDidFailToReceiveAdWithError(placement, "no fill"); });
        return;
    }
    // Loading a placement that is already loaded reports nothing new.
    if (!s.loaded.insert(placement).second) return;
    toAdMob([placement](AdMobListener& l) { l.adViewDidReceiveAd(placement); });
}

void Simulation::admobShow(const std::string& placement) {
    State& s = state();
    // The banner is handled before the on-screen test, so it can appear while a full-screen ad is
    // up and never occupies that slot.
    if (placement == settings().admobBannerPlacement) {
        if (s.admob) s.banner = true;
        return;
    }
    if (s.onScreen) return;
    if (!s.admob) {
        toAdMob([placement](AdMobListener& l) { l.adViewDidFailToReceiveAdWithError(placement, "not loaded"); });
        return;
    }
    // Showing uses up the load, so caching this placement again gives a fresh callback.
    s.loaded.erase(placement);
    present({Network::AdMob, placement, settings().isAdMobRewarded(placement), settings().admobAppId, true});
    toAdMob([placement](AdMobListener& l) { l.adViewWillPresentScreen(placement); });
}

void Simulation::unityShow(const std::string& placement) {
    State& s = state();
    if (s.onScreen) return;
    if (!s.unity) {
        unityShowFailed(placement, "placement not ready");
        return;
    }
    present({Network::UnityAds, placement, settings().isUnityRewarded(placement), settings().unityGameId, true});
    toUnity([placement](UnityAdsListener& l) { l.unityAdsDidStart(placement); });
}

void Simulation::fyberShowInterstitial() {
    State& s = state();
    if (s.onScreen) return;
    if (!s.fyber) {
        toFyber([](FyberListener& l) { l.onInterstitialFailed(); });
        return;
    }
    present({Network::Fyber, "", false, settings().fyberAppId, true});
    toFyber([](FyberListener& l) { l.onInterstitialDidShow(); });
}

void Simulation::fyberRequestOffers() {
    // The flag is read at the request, not at delivery. If it is switched in between, setServing()
    // posts its own callback after this one.
    const bool on = state().fyber;
    toFyber([on](FyberListener& l) { l.onBrandEngageClientReceiveOffers(on); });
}

}  // namespace plugin
