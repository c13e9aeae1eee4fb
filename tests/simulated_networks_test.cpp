// The simulated ad networks behind the plug-in stand-ins: which callbacks each
// delivers, in which order, and that they arrive on the main thread in the
// next frame; the call log and the presentation reports a host draws from.
#include <functional>
#include <optional>

#include "plugins/AdMob.h"
#include "plugins/Fyber.h"
#include "plugins/OneSignal.h"
#include "plugins/PluginSettings.h"
#include "plugins/Review.h"
#include "plugins/UnityAds.h"
#include "tests/ShellFixture.h"

namespace {

using Calls = std::vector<std::string>;
using plugin::AdEnd;
using plugin::Network;

// Writes every callback down as "name:arg:arg".
class RecordingListener : public plugin::AdMobListener,
                          public plugin::UnityAdsListener,
                          public plugin::FyberListener {
public:
    // All three networks write into this one list, so a test can compare the order of callbacks as
    // well as their content. Callbacks append; heardAfterAFrame() takes the list and leaves it
    // empty.
    Calls heard;
    void note(std::string s) { heard.push_back(std::move(s)); }

    void adViewDidReceiveAd(const std::string& n) override { note("adViewDidReceiveAd:" + n); }
    // The error text is dropped and only the placement is kept, so the expected lists below don't
    // depend on the wording of a message.
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override {
        note("adViewDidFailToReceiveAdWithError:" + n);
    }
    void adViewWillPresentScreen(const std::string& n) override { note("adViewWillPresentScreen:" + n); }
    void adViewDidDismissScreen(const std::string& n) override { note("adViewDidDismissScreen:" + n); }
    void adViewWillDismissScreen(const std::string& n) override { note("adViewWillDismissScreen:" + n); }
    void adViewWillLeaveApplication(const std::string& n) override { note("adViewWillLeaveApplication:" + n); }
    // The cast cuts off the fraction and keeps the line short: 1.0 is written as "1", where
    // std::to_string on the double would give "1.000000". An amount of 1.9 would also read "1", so
    // fractional rewards can't be told apart here.
    void reward(const std::string& n, const std::string& currency, double amount) override {
        note("reward:" + n + ":" + currency + ":" + std::to_string(static_cast<int>(amount)));
    }
    void unityAdsDidClick(const std::string& p) override { note("unityAdsDidClick:" + p); }
    // Both state numbers are left out, so a test can tell that a placement changed but not from
    // what to what.
    void unityAdsPlacementStateChanged(const std::string& p, int, int) override {
        note("unityAdsPlacementStateChanged:" + p);
    }
    void unityAdsReady(const std::string& p) override { note("unityAdsReady:" + p); }
    void unityAdsDidError(int, const std::string&) override { note("unityAdsDidError"); }
    void unityAdsDidStart(const std::string& p) override { note("unityAdsDidStart:" + p); }
    // The finish state stays in the text because it is what separates the endings: the rows below
    // expect 2 for a watched ad, 1 for a closed one and 0 for a failed one.
    void unityAdsDidFinish(const std::string& p, int state) override {
        note("unityAdsDidFinish:" + p + ":" + std::to_string(state));
    }
    void onVirtualCurrencyConnectorFailed(int, const std::string&, const std::string&) override {
        note("onVirtualCurrencyConnectorFailed");
    }
    void onVirtualCurrencyConnectorSuccess(double, const std::string&, const std::string&,
                                           const std::string&) override {
        note("onVirtualCurrencyConnectorSuccess");
    }
    void onCanShowInterstitial(bool can) override { note(std::string("onCanShowInterstitial:") + (can ? "1" : "0")); }
    void onInterstitialDidShow() override { note("onInterstitialDidShow"); }
    void onInterstitialDismiss(const std::string&) override { note("onInterstitialDismiss"); }
    void onInterstitialFailed() override { note("onInterstitialFailed"); }
    void onBrandEngageClientReceiveOffers(bool on) override {
        note(std::string("onBrandEngageClientReceiveOffers:") + (on ? "1" : "0"));
    }
    void onBrandEngageClientChangeStatus(int status, const std::string&) override {
        note("onBrandEngageClientChangeStatus:" + std::to_string(status));
    }
    void onOfferWallFinish(int) override { note("onOfferWallFinish"); }
};

// Registers one listener with all three networks and keeps a scene running, so that each test only
// has to make calls and step frames.
class SimulatedNetworksTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        plugin::AdMob::setListener(&listener_);
        plugin::UnityAds::setListener(&listener_);
        plugin::Fyber::setListener(&listener_);
        // The scheduler only runs inside a scene's frames.
        director()->runWithScene(eng::Scene::create("Test"));
        // Cleared as the last step of the setup, so the log a test reads holds nothing from before
        // its own calls.
        plugin::CallLog::clear();
    }
    // Steps one frame, then returns what was heard and leaves the list empty, so each call reports
    // only what came since the previous one. Anything noted before the frame is returned too,
    // which is why the parameterised test checks for an empty list first.
    Calls heardAfterAFrame() {
        frames(1);
        return std::exchange(listener_.heard, {});
    }
    RecordingListener listener_;
};

// One scenario: set serving, run act, compare the callbacks, then end the ad if one is expected
// and compare again.
struct NetworkRow {
    const char* name;
    Network network;
    bool serving;
    std::function<void()> act;
    // Compared exactly, in order and in number; an empty list therefore demands silence, as in the
    // banner row.
    Calls onShow;                // delivered in the frame after the call
    // With nullopt the test requires that no ad is presenting after the call, and onEnd is not
    // looked at.
    std::optional<AdEnd> end;    // how the host ends the ad, if one is shown
    Calls onEnd;                 // delivered in the frame after it ended
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// NetworkRow. Without it a failure would print the row as raw bytes instead of its name.
void PrintTo(const NetworkRow& r, std::ostream* os) { *os << r.name; }

// Adds the parameter to the existing fixture through WithParamInterface, so the plain TEST_F cases
// below can share that fixture without needing a row.
class NetworkCallbacks : public SimulatedNetworksTest, public ::testing::WithParamInterface<NetworkRow> {};

TEST_P(NetworkCallbacks, ArriveInTheServicesOrderOnTheNextFrame) {
    const NetworkRow& row = GetParam();
    plugin::Simulation::setServing(row.network, row.serving);
    // Throws away what the switch itself caused. Turning Fyber on reports its offers, so without
    // this frame the FyberInterstitialWatched row would hear "onBrandEngageClientReceiveOffers:1"
    // ahead of "onInterstitialDidShow".
    heardAfterAFrame();

    row.act();
    EXPECT_TRUE(listener_.heard.empty()) << "delivered inside the call, not on the main thread's next frame";
    EXPECT_EQ(heardAfterAFrame(), row.onShow);
    // Checks both directions: a row with an ending must have an ad up, and a row without one must
    // not.
    EXPECT_EQ(plugin::Simulation::presenting() != nullptr, row.end.has_value());
    if (row.end) {
        EXPECT_TRUE(plugin::Simulation::end(*row.end));
        // The presentation is gone as soon as end() returns, while the callbacks about the ending
        // still wait for the next frame.
        EXPECT_EQ(plugin::Simulation::presenting(), nullptr);
        EXPECT_EQ(heardAfterAFrame(), row.onEnd);
    }
}

// The inner lambda copies only the pointer and runs long after the row was built. That works
// because the rows pass string literals, which live as long as the program; a pointer into a
// temporary string would dangle.
const auto admobShow = [](const char* p) { return [p] { plugin::AdMob::show(p); }; };
const auto unityShow = [](const char* p) { return [p] { plugin::UnityAds::show(p); }; };

// Each row's name becomes part of the test name, so it must be unique and made of letters and
// digits. In AdMobRewardedWatched, show("rewarded") gives adViewWillPresentScreen one frame later;
// ending it as Watched then gives the reward, followed by the will-dismiss and did-dismiss calls.
// The gameover row ends the same way but without a reward line.
INSTANTIATE_TEST_SUITE_P(
    SimulatedNetworks, NetworkCallbacks,
    ::testing::Values(
        NetworkRow{"AdMobRewardedWatched", Network::AdMob, true, admobShow("rewarded"),
                   {"adViewWillPresentScreen:rewarded"}, AdEnd::Watched,
                   {"reward:rewarded:coins:1", "adViewWillDismissScreen:rewarded", "adViewDidDismissScreen:rewarded"}},
        NetworkRow{"AdMobRewardedClosed", Network::AdMob, true, admobShow("rewarded"),
                   {"adViewWillPresentScreen:rewarded"}, AdEnd::Closed,
                   {"adViewWillDismissScreen:rewarded", "adViewDidDismissScreen:rewarded"}},
        NetworkRow{"AdMobRewardedFailed", Network::AdMob, true, admobShow("rewarded"),
                   {"adViewWillPresentScreen:rewarded"}, AdEnd::Failed,
                   {"adViewDidFailToReceiveAdWithError:rewarded"}},
        NetworkRow{"AdMobInterstitialWatchedPaysNothing", Network::AdMob, true, admobShow("gameover"),
                   {"adViewWillPresentScreen:gameover"}, AdEnd::Watched,
                   {"adViewWillDismissScreen:gameover", "adViewDidDismissScreen:gameover"}},
        NetworkRow{"AdMobShowWhileNotServing", Network::AdMob, false, admobShow("rewarded"),
                   {"adViewDidFailToReceiveAdWithError:rewarded"}, std::nullopt, {}},
        NetworkRow{"AdMobBannerNeedsNoEnding", Network::AdMob, true, admobShow("home"), {}, std::nullopt, {}},
        NetworkRow{"AdMobCacheLoads", Network::AdMob, true, [] { plugin::AdMob::cache("gameover"); },
                   {"adViewDidReceiveAd:gameover"}, std::nullopt, {}},
        NetworkRow{"AdMobCacheOfALoadedPlacementIsQuiet", Network::AdMob, true,
                   [] {
                       // Both calls fall in the same frame and only one callback is expected, so
                       // the second request must be dropped even though the first has not been
                       // reported yet.
                       plugin::AdMob::cache("rewarded");
                       plugin::AdMob::cache("rewarded");
                   },
                   {"adViewDidReceiveAd:rewarded"}, std::nullopt, {}},
        NetworkRow{"AdMobCacheWhileNotServing", Network::AdMob, false, [] { plugin::AdMob::cache("home"); },
                   {"adViewDidFailToReceiveAdWithError:home"}, std::nullopt, {}},
        NetworkRow{"UnityRewardedWatched", Network::UnityAds, true, unityShow("rewardedVideo"),
                   {"unityAdsDidStart:rewardedVideo"}, AdEnd::Watched, {"unityAdsDidFinish:rewardedVideo:2"}},
        NetworkRow{"UnityRewardedClosedIsSkipped", Network::UnityAds, true, unityShow("rewardedVideo"),
                   {"unityAdsDidStart:rewardedVideo"}, AdEnd::Closed, {"unityAdsDidFinish:rewardedVideo:1"}},
        NetworkRow{"UnityFailed", Network::UnityAds, true, unityShow("video"), {"unityAdsDidStart:video"},
                   AdEnd::Failed, {"unityAdsDidError", "unityAdsDidFinish:video:0"}},
        NetworkRow{"UnityShowWhileNotReady", Network::UnityAds, false, unityShow("video"),
                   {"unityAdsDidError", "unityAdsDidFinish:video:0"}, std::nullopt, {}},
        NetworkRow{"FyberInterstitialWatched", Network::Fyber, true, [] { plugin::Fyber::showInterstitial(); },
                   {"onInterstitialDidShow"}, AdEnd::Watched, {"onInterstitialDismiss"}},
        NetworkRow{"FyberInterstitialFailed", Network::Fyber, true, [] { plugin::Fyber::showInterstitial(); },
                   {"onInterstitialDidShow"}, AdEnd::Failed, {"onInterstitialFailed"}},
        NetworkRow{"FyberInterstitialWithoutOffers", Network::Fyber, false, [] { plugin::Fyber::showInterstitial(); },
                   {"onInterstitialFailed"}, std::nullopt, {}},
        NetworkRow{"FyberOffersRequested", Network::Fyber, true, [] { plugin::Fyber::requestOffers(""); },
                   {"onBrandEngageClientReceiveOffers:1"}, std::nullopt, {}},
        NetworkRow{"FyberNoOffersRequested", Network::Fyber, false, [] { plugin::Fyber::requestOffers(""); },
                   {"onBrandEngageClientReceiveOffers:0"}, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both switches happen before a frame runs, and both reports must still arrive in order: they are
// queued one by one, not merged into the final state.
TEST_F(SimulatedNetworksTest, SwitchingFyberReportsWhetherItHasOffers) {
    plugin::Simulation::setServing(Network::Fyber, true);
    plugin::Simulation::setServing(Network::Fyber, false);
    EXPECT_EQ(heardAfterAFrame(),
              (Calls{"onBrandEngageClientReceiveOffers:1", "onBrandEngageClientReceiveOffers:0"}));
}

TEST_F(SimulatedNetworksTest, AvailabilityFollowsServingForEveryPlacement) {
    // Nothing serves until a test switches it on, so these checks must come before the setServing
    // calls.
    EXPECT_FALSE(plugin::AdMob::isAvailable("gameover"));
    EXPECT_FALSE(plugin::UnityAds::isReady("video"));
    plugin::Simulation::setServing(Network::AdMob, true);
    plugin::Simulation::setServing(Network::UnityAds, true);
    // "anything" is a placement no other test uses; it shows that availability depends on the
    // network's serving switch and not on a list of known names.
    for (const char* p : {"home", "gameover", "rewarded", "anything"}) EXPECT_TRUE(plugin::AdMob::isAvailable(p));
    for (const char* p : {"video", "rewardedVideo"}) EXPECT_TRUE(plugin::UnityAds::isReady(p));
    // Asking is not a call worth logging.
    EXPECT_TRUE(plugin::CallLog::all().empty());
}

TEST_F(SimulatedNetworksTest, OneAdAtATimeAndEndingNothingIsRefused) {
    EXPECT_FALSE(plugin::Simulation::end(AdEnd::Watched));
    plugin::Simulation::setServing(Network::AdMob, true);
    plugin::Simulation::setServing(Network::UnityAds, true);
    plugin::AdMob::show("gameover");
    // AdMob's ad is still up, so this call must neither replace it nor produce a Unity callback in
    // the next frame. It is still logged, as the takeAds() check at the end shows.
    plugin::UnityAds::show("video");
    // An ad counts as presenting right after show(), before any frame. This is an ASSERT because
    // the next line dereferences the pointer.
    ASSERT_NE(plugin::Simulation::presenting(), nullptr);
    EXPECT_EQ(plugin::Simulation::presenting()->network, Network::AdMob);
    EXPECT_EQ(heardAfterAFrame(), Calls{"adViewWillPresentScreen:gameover"});
    EXPECT_EQ(plugin::CallLog::takeAds(), (Calls{"admob.show:gameover", "unity.show:video"}));
}

TEST_F(SimulatedNetworksTest, CallbacksReachTheListenerRegisteredWhenTheyArrive) {
    plugin::Simulation::setServing(Network::AdMob, true);
    plugin::AdMob::cache("gameover");
    RecordingListener later;
    // Swapped between the call and its delivery: the callback has to go to the listener set when
    // the frame runs, not to the one set when cache() was called.
    plugin::AdMob::setListener(&later);
    frames(1);
    EXPECT_TRUE(listener_.heard.empty());
    EXPECT_EQ(later.heard, Calls{"adViewDidReceiveAd:gameover"});
    // Also detaches `later`, a local that is destroyed when the test returns.
    plugin::AdMob::setListener(nullptr);
    plugin::AdMob::cache("rewarded");
    frames(1);  // nobody listening: nothing to deliver to, nothing breaks
}

TEST_F(SimulatedNetworksTest, TheObserverSeesEachAdAppearAndEnd) {
    std::vector<plugin::Presentation> seen;
    // Each presentation is copied into the list, so the first entry still reads active after the
    // ad has ended.
    plugin::Simulation::setPresentationObserver([&](const plugin::Presentation& p) { seen.push_back(p); });
    plugin::Simulation::setServing(Network::UnityAds, true);
    plugin::UnityAds::show("rewardedVideo");
    // No frame is run in this test: the observer is told directly during show() and end(), unlike
    // the listeners.
    plugin::Simulation::end(AdEnd::Closed);

    // Stops the test here if the count is wrong, since the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].active);
    EXPECT_FALSE(seen[1].active);
    for (const auto& p : seen) {
        EXPECT_EQ(p.network, Network::UnityAds);
        EXPECT_EQ(p.placement, "rewardedVideo");
        EXPECT_TRUE(p.rewarded);
        EXPECT_EQ(p.account, plugin::PluginSettings::current().unityGameId);
    }
}

TEST_F(SimulatedNetworksTest, TheCallLogKeepsEveryChannelInOrderAndHandsOutAdsAndHostCalls) {
    plugin::OneSignal::init();
    plugin::UnityAds::init();
    plugin::Review::init();
    plugin::AdMob::init();
    plugin::AdMob::cache("home");
    // The argument does not appear in the log; the entry is plain "review.show".
    plugin::Review::show(true);
    plugin::Fyber::requestOffers("");
    EXPECT_EQ(plugin::CallLog::all(), (Calls{"onesignal.init", "unity.init", "review.init", "admob.init",
                                             "admob.cache:home", "review.show", "fyber.requestOffers:"}));
    // Picks out the ad networks' calls in their original order. Of the seven entries, four go here
    // and one to takeHost(); "onesignal.init" and "review.init" are handed out by neither and show
    // up only in all().
    EXPECT_EQ(plugin::CallLog::takeAds(), (Calls{"unity.init", "admob.init", "admob.cache:home", "fyber.requestOffers:"}));
    EXPECT_EQ(plugin::CallLog::takeHost(), Calls{"review.show"});
    // A second take returns nothing because each entry is handed out once, yet all() still holds
    // the full seven: taking doesn't remove entries from the log.
    EXPECT_TRUE(plugin::CallLog::takeAds().empty());
    EXPECT_EQ(plugin::CallLog::all().size(), 7u);
}

}  // namespace
