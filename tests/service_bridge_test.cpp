// The bridge to the ad networks and the host: whose turn an interstitial or a
// rewarded video is, what each listener callback writes, and the host calls.
#include <functional>
#include <tuple>

#include "services/ServiceBridge.h"
#include "shell/AppSettings.h"
#include "tests/ShellFixture.h"

namespace {

using Calls = std::vector<std::string>;

// One kind of ad as the rotation tests see it. The call and the turn are held as pointers, so a
// single test body drives either kind through its own function and its own global.
struct Kind {
    const char* name;
    void (*rotate)();
    // Points at the live global, so a test can set the turn before a rotation and read it
    // afterwards. In the tables below 0 is AdMob's turn and 1 is Unity's.
    int* queue;
    const char* admob;
    const char* unity;
};

const Kind kInterstitial{"Interstitial", &ServiceBridge::ShowadmobFullAd, &AdsQueueInterstital, "gameover", "video"};
const Kind kRewarded{"Rewarded", &ServiceBridge::rewardAd, &AdsQueueReward, "rewarded", "rewardedVideo"};

class ServiceBridgeTest : public ShellTest {
protected:
    // The bridge registers its listener here, which itself writes to the call log. The log is
    // cleared last so that the exact lists compared in the tests hold only what the test itself
    // caused.
    void SetUp() override {
        ShellTest::SetUp();
        ServiceBridge::ShowBannerAds();
        plugin::CallLog::clear();
    }
    // Sets both networks at once, so neither keeps an answer from an earlier call.
    static void serve(bool admob, bool unity) {
        plugin::Simulation::setServing(plugin::Network::AdMob, admob);
        plugin::Simulation::setServing(plugin::Network::UnityAds, unity);
    }
    // What one rotation asked of the networks, with the ad it put up taken down again.
    static Calls rotateOnce(const Kind& kind) {
        // Drops whatever was logged before this rotation. In TheTwoKindsKeepTheirOwnTurns an
        // interstitial has just been shown, and its calls must not appear in the rewarded list.
        plugin::CallLog::takeAds();
        kind.rotate();
        // Takes the ad down before the next rotation starts. The log is read after this, so a
        // request made while closing would count as part of the rotation too.
        plugin::Simulation::end(plugin::AdEnd::Closed);
        return plugin::CallLog::takeAds();
    }
    static std::string admobShow(const Kind& k) { return std::string("admob.show:") + k.admob; }
    static std::string admobCache(const Kind& k) { return std::string("admob.cache:") + k.admob; }
    static std::string unityShow(const Kind& k) { return std::string("unity.show:") + k.unity; }
};

// --- one rotation --------------------------------------------------------------

enum class Shown { AdMob, Unity, Nothing };

// One starting state and its result. alsoCaches means AdMob is asked to load as well, which the
// table expects when AdMob's turn finds it without an ad, or when neither network can serve.
struct OutcomeRow {
    int queueBefore;
    bool admob, unity;
    Shown shown;
    bool alsoCaches;
    int queueAfter;
};

// Runs the rows against both kinds: 2 kinds times 8 rows gives 16 tests.
class RotationOutcome : public ServiceBridgeTest, public ::testing::WithParamInterface<std::tuple<Kind, OutcomeRow>> {};

TEST_P(RotationOutcome, ShowsTheNetworkInTurnOrTheOneThatCanServe) {
    const auto& [kind, row] = GetParam();
    serve(row.admob, row.unity);
    *kind.queue = row.queueBefore;

    // Built in the order the calls must come, the load request before the show. The whole list is
    // compared, so an extra, missing or swapped call fails.
    Calls expected;
    if (row.alsoCaches) expected.push_back(admobCache(kind));
    if (row.shown == Shown::AdMob) expected.push_back(admobShow(kind));
    if (row.shown == Shown::Unity) expected.push_back(unityShow(kind));
    EXPECT_EQ(rotateOnce(kind), expected);
    EXPECT_EQ(*kind.queue, row.queueAfter);
}

// The six outcomes; an "any" column is tried both ways.
const OutcomeRow kOutcomes[] = {
    {0, true, true, Shown::AdMob, false, 1},     {0, true, false, Shown::AdMob, false, 1},
    {0, false, true, Shown::Unity, true, 0},     {0, false, false, Shown::Nothing, true, 0},
    {1, true, true, Shown::Unity, false, 0},     {1, false, true, Shown::Unity, false, 0},
    {1, true, false, Shown::AdMob, false, 0},    {1, false, false, Shown::Nothing, true, 1},
};

INSTANTIATE_TEST_SUITE_P(ServiceBridge, RotationOutcome,
                         ::testing::Combine(::testing::Values(kInterstitial, kRewarded), ::testing::ValuesIn(kOutcomes)),
                         [](const auto& info) {
                             // Builds names such as Interstitial_Q0_AdMob_NoUnity. GoogleTest
                             // needs them unique within the suite and made of letters, digits and
                             // underscores, so a new row must differ from the others in queue or
                             // in what can serve.
                             const OutcomeRow& r = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_Q" + std::to_string(r.queueBefore) +
                                    (r.admob ? "_AdMob" : "_NoAdMob") + (r.unity ? "_Unity" : "_NoUnity");
                         });

// --- several rotations in a row --------------------------------------------------

struct SeriesRow {
    const char* name;
    bool admob, unity;
    // Per call: what was shown and the queue after it.
    std::vector<std::pair<Shown, int>> calls;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// SeriesRow. Failures then show the row's name instead of its raw contents.
void PrintTo(const SeriesRow& r, std::ostream* os) { *os << r.name; }

class RotationSeries : public ServiceBridgeTest,
                       public ::testing::WithParamInterface<std::tuple<Kind, SeriesRow>> {};

// The queue carries over from one call to the next, which the single-rotation test cannot show.
// The rows count on it being 0 at the start, since nothing here sets it.
TEST_P(RotationSeries, TakesTurnsAndLendsTheTurnOfANetworkThatCannotServe) {
    const auto& [kind, row] = GetParam();
    serve(row.admob, row.unity);
    for (size_t i = 0; i < row.calls.size(); ++i) {
        const Calls calls = rotateOnce(kind);
        const Shown shown = row.calls[i].first;
        // Whatever is not AdMob is taken as Unity, so a series row cannot express Shown::Nothing.
        const std::string show = shown == Shown::AdMob ? admobShow(kind) : unityShow(kind);
        // Looks at the last call because a load request may come before the show, as when Unity
        // stands in for AdMob.
        EXPECT_EQ(calls.back(), show) << "call " << i + 1;
        EXPECT_EQ(*kind.queue, row.calls[i].second) << "call " << i + 1;
    }
}

// In UnityNeverReady the same network shows each time, yet the queue still alternates: AdMob uses
// its own turn (0 to 1), then Unity's (1 to 0). In AdMobNeverLoads the queue stays 0, because
// Unity standing in does not use up AdMob's turn.
INSTANTIATE_TEST_SUITE_P(
    ServiceBridge, RotationSeries,
    ::testing::Combine(
        ::testing::Values(kInterstitial, kRewarded),
        ::testing::Values(
            SeriesRow{"BothServe", true, true,
                      {{Shown::AdMob, 1}, {Shown::Unity, 0}, {Shown::AdMob, 1}, {Shown::Unity, 0}}},
            SeriesRow{"AdMobNeverLoads", false, true, {{Shown::Unity, 0}, {Shown::Unity, 0}, {Shown::Unity, 0}}},
            SeriesRow{"UnityNeverReady", true, false,
                      {{Shown::AdMob, 1}, {Shown::AdMob, 0}, {Shown::AdMob, 1}, {Shown::AdMob, 0}}})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// The queue stays at 0 while Unity stands in, so each call finds AdMob's turn again and repeats
// the load request. That is how AdMob gets back in once it has an ad.
TEST_F(ServiceBridgeTest, AUnityStandInAtAdMobsTurnAsksAdMobToLoadEachTime) {
    serve(false, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rotateOnce(kInterstitial), (Calls{"admob.cache:gameover", "unity.show:video"}));
    }
}

// The interstitial moves its own queue to 1. A shared counter would then hand the rewarded video
// to Unity, where the last check expects AdMob.
TEST_F(ServiceBridgeTest, TheTwoKindsKeepTheirOwnTurns) {
    serve(true, true);
    ServiceBridge::ShowadmobFullAd();
    plugin::Simulation::end(plugin::AdEnd::Closed);
    EXPECT_EQ(AdsQueueInterstital, 1);
    EXPECT_EQ(AdsQueueReward, 0);
    EXPECT_EQ(rotateOnce(kRewarded), Calls{"admob.show:rewarded"});
}

// --- the listener's callbacks ----------------------------------------------------

struct Flags {
    // In the rows below, 3 is written when an ad is about to cover the screen, 1 when a reward is
    // earned, and 2 when an ad closes, fails or pays nothing.
    int ads = 0;
    // In these rows it turns true when a reward is earned, not when a video starts. It outlasts
    // the dismissal that moves flgAds from 1 to 2.
    bool video = false;
    bool fyber = false;
    // Compares the three fields and leaves the struct an aggregate, so rows can write {3} or {1,
    // true} and let the remaining fields default.
    bool operator==(const Flags&) const = default;
};

// Lets a failed comparison print the flags by the names of the globals they were read from.
std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "{flgAds " << f.ads << ", isVideoRunning " << f.video << ", isFyber " << f.fyber << "}";
}

// One callback, or a run of them, with the flags before and after. Both sets are complete states,
// not changes: {} means 0, false, false.
struct CallbackRow {
    const char* name;
    std::function<void(ServiceBridge&)> deliver;
    Flags before;
    Flags after;
    // The exact requests expected, in order. An empty list claims that the callback asked the
    // networks for nothing.
    Calls calls;
};

void PrintTo(const CallbackRow& r, std::ostream* os) { *os << r.name; }

class ListenerCallback : public ServiceBridgeTest, public ::testing::WithParamInterface<CallbackRow> {};

// Writes all three globals first, so a row does not depend on what ran before it. The callback is
// then called on the listener directly, without a simulated ad, which leaves the flags and the log
// showing that callback's own effect.
TEST_P(ListenerCallback, WritesTheFlagsAndAsksTheNetworks) {
    const CallbackRow& row = GetParam();
    flgAds = row.before.ads;
    isVideoRunning = row.before.video;
    isFyber = row.before.fyber;

    row.deliver(*ServiceBridge::listener());

    EXPECT_EQ((Flags{flgAds, isVideoRunning, isFyber}), row.after);
    EXPECT_EQ(plugin::CallLog::takeAds(), row.calls);
}

using B = ServiceBridge;
constexpr int kCompleted = plugin::kUnityAdsFinishStateCompleted;
constexpr int kSkipped = plugin::kUnityAdsFinishStateSkipped;
constexpr int kError = plugin::kUnityAdsFinishStateError;
// The load request is for the rewarded placement even when the event came from the interstitial,
// as in InterstitialLoaded and WillDismiss.
const Calls kRecache = {"admob.cache:rewarded"};
const Calls kNewOffers = {"fyber.requestOffers:"};

// The placement decides much of the outcome. A failed load sets flgAds to 2 for "rewarded", but
// leaves it alone for "home" and "gameover". A finished Unity video pays only if it is
// "rewardedVideo" and completed: skipped, failed or the plain "video" gives 2. Fyber status 2
// pays, 3 to 5 give 2, and all four ask for new offers.
INSTANTIATE_TEST_SUITE_P(
    ServiceBridge, ListenerCallback,
    ::testing::Values(
        CallbackRow{"BannerLoadedIsShown", [](B& b) { b.adViewDidReceiveAd("home"); }, {}, {},
                    {"admob.cache:rewarded", "admob.show:home"}},
        CallbackRow{"InterstitialLoaded", [](B& b) { b.adViewDidReceiveAd("gameover"); }, {}, {}, kRecache},
        CallbackRow{"RewardedLoadFailed", [](B& b) { b.adViewDidFailToReceiveAdWithError("rewarded", "no fill"); },
                    {}, {2}, {}},
        CallbackRow{"BannerLoadFailedEndsNoWait", [](B& b) { b.adViewDidFailToReceiveAdWithError("home", "no fill"); },
                    {}, {}, {}},
        CallbackRow{"InterstitialLoadFailedEndsNoWait",
                    [](B& b) { b.adViewDidFailToReceiveAdWithError("gameover", "no fill"); }, {3}, {3}, {}},
        CallbackRow{"WillPresent", [](B& b) { b.adViewWillPresentScreen("rewarded"); }, {}, {3}, kRecache},
        CallbackRow{"DidDismiss", [](B& b) { b.adViewDidDismissScreen("rewarded"); }, {3}, {2}, kRecache},
        CallbackRow{"WillDismiss", [](B& b) { b.adViewWillDismissScreen("gameover"); }, {3}, {2}, kRecache},
        CallbackRow{"WillLeaveApplication", [](B& b) { b.adViewWillLeaveApplication("gameover"); }, {3}, {3}, {}},
        CallbackRow{"AdMobReward", [](B& b) { b.reward("rewarded", "coins", 1); }, {3}, {1, true}, kRecache},
        CallbackRow{"DismissAfterRewardKeepsTheReward",
                    [](B& b) {
                        // Traced from 3: the reward writes 1 and true, the first dismissal writes
                        // 2, and the second writes 2 again. The true survives, so the player's
                        // reward is not lost when the ad closes. Each of the three callbacks asks
                        // for a reload, hence three equal entries.
                        b.reward("rewarded", "coins", 1);
                        b.adViewWillDismissScreen("rewarded");
                        b.adViewDidDismissScreen("rewarded");
                    },
                    {3}, {2, true}, {"admob.cache:rewarded", "admob.cache:rewarded", "admob.cache:rewarded"}},
        CallbackRow{"UnityRewardedWatched", [](B& b) { b.unityAdsDidFinish("rewardedVideo", kCompleted); }, {},
                    {1, true}, {}},
        CallbackRow{"UnityRewardedSkippedPaysNothing", [](B& b) { b.unityAdsDidFinish("rewardedVideo", kSkipped); },
                    {}, {2}, {}},
        CallbackRow{"UnityRewardedFailedPaysNothing", [](B& b) { b.unityAdsDidFinish("rewardedVideo", kError); }, {},
                    {2}, {}},
        CallbackRow{"UnityInterstitialPaysNothing", [](B& b) { b.unityAdsDidFinish("video", kCompleted); }, {}, {2},
                    {}},
        CallbackRow{"UnityError", [](B& b) { b.unityAdsDidError(1, "show error"); }, {}, {2}, {}},
        CallbackRow{"UnityQuietOnes",
                    [](B& b) {
                        // Starts from 3 rather than 0, so a callback that reset the flag would be
                        // noticed.
                        b.unityAdsReady("rewardedVideo");
                        b.unityAdsDidStart("rewardedVideo");
                        b.unityAdsDidClick("rewardedVideo");
                        b.unityAdsPlacementStateChanged("rewardedVideo", 0, 1);
                    },
                    {3}, {3}, {}},
        CallbackRow{"FyberHasOffers", [](B& b) { b.onBrandEngageClientReceiveOffers(true); }, {}, {0, false, true}, {}},
        CallbackRow{"FyberHasNoOffers", [](B& b) { b.onBrandEngageClientReceiveOffers(false); }, {0, false, true}, {},
                    {}},
        CallbackRow{"FyberVideoWatched", [](B& b) { b.onBrandEngageClientChangeStatus(2, "ok"); }, {}, {1, true},
                    kNewOffers},
        CallbackRow{"FyberStatus3", [](B& b) { b.onBrandEngageClientChangeStatus(3, ""); }, {}, {2}, kNewOffers},
        CallbackRow{"FyberStatus4", [](B& b) { b.onBrandEngageClientChangeStatus(4, ""); }, {}, {2}, kNewOffers},
        CallbackRow{"FyberStatus5", [](B& b) { b.onBrandEngageClientChangeStatus(5, ""); }, {}, {2}, kNewOffers},
        CallbackRow{"FyberOtherStatuses",
                    [](B& b) {
                        // The values on either side of 2 to 5 neither end the wait nor ask for new
                        // offers.
                        b.onBrandEngageClientChangeStatus(0, "");
                        b.onBrandEngageClientChangeStatus(1, "");
                        b.onBrandEngageClientChangeStatus(6, "");
                    },
                    {3}, {3}, {}},
        CallbackRow{"FyberCanShowInterstitial", [](B& b) { b.onCanShowInterstitial(true); }, {}, {},
                    {"fyber.showInterstitial"}},
        CallbackRow{"FyberCannotShowInterstitial", [](B& b) { b.onCanShowInterstitial(false); }, {}, {}, {}},
        CallbackRow{"FyberQuietOnes",
                    [](B& b) {
                        b.onInterstitialDidShow();
                        b.onInterstitialDismiss("closed");
                        b.onInterstitialFailed();
                        b.onOfferWallFinish(1);
                        b.onVirtualCurrencyConnectorFailed(1, "E", "failed");
                        b.onVirtualCurrencyConnectorSuccess(5, "coins", "Coins", "t1");
                    },
                    {3}, {3}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- registration and the host -----------------------------------------------------

TEST_F(ServiceBridgeTest, RegistersOneListenerWithAdMobUnityAndFyberWithoutShowingTheBanner) {
    // SetUp has already registered once, so this checks that a second registration reuses the same
    // object. The log was cleared in between and holds one set of three calls; a banner shown here
    // would add an entry and fail the comparison.
    ServiceBridge* first = ServiceBridge::listener();
    ServiceBridge::ShowBannerAds();
    EXPECT_EQ(ServiceBridge::listener(), first);
    EXPECT_EQ(plugin::CallLog::takeAds(), (Calls{"admob.setListener", "unity.setListener", "fyber.setListener"}));
    EXPECT_EQ(plugin::AdMob::getListener(), first);
    EXPECT_EQ(plugin::UnityAds::getListener(), first);
    EXPECT_EQ(plugin::Fyber::getListener(), first);
}

TEST_F(ServiceBridgeTest, ShowAdShowsTheBanner) {
    serve(true, false);
    ServiceBridge::showAd();
    EXPECT_EQ(plugin::CallLog::takeAds(), Calls{"admob.show:home"});
    EXPECT_TRUE(plugin::Simulation::bannerShown());
}

// Stands in for the platform and writes each request down as text, so a test can compare the whole
// exchange at once.
class RecordingHost : public eng::HostPlatform {
public:
    // The flag is the answer given to a method call: true as if the host had the prompt, false as
    // if it did not.
    explicit RecordingHost(bool hasPrompt) : hasPrompt_(hasPrompt) {}
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override {
        calls.push_back(classPath + "." + method + signature);
        return hasPrompt_;
    }
    bool openURL(const std::string& url) override {
        calls.push_back("open " + url);
        return true;
    }
    std::vector<std::string> calls;

private:
    bool hasPrompt_;
};

// Both answers must lead to the same single call: a host without the prompt is not asked again or
// for something else. A new host per round starts with an empty list. The ()V is the JNI signature
// of a method with no arguments and no result.
TEST_F(ServiceBridgeTest, ExitGameCallsTheHostsPromptOfTheConfiguredActivity) {
    for (bool hasPrompt : {true, false}) {
        RecordingHost host(hasPrompt);
        eng::Platform::setHost(&host);
        ServiceBridge::exitGame();
        EXPECT_EQ(host.calls, Calls{std::string(AppActivityClassName) + ".popup1()V"});
    }
    // Compares the text, as the two sides are separate strings. The call above must go to the
    // activity named in the settings.
    EXPECT_STREQ(AppActivityClassName, AppSettings::current().hostActivityClass.c_str());
}

// There is no result to look at: the test passes if both calls return with no host set.
TEST_F(ServiceBridgeTest, ExitGameWithoutAHostDoesNothing) {
    eng::Platform::setHost(nullptr);
    ServiceBridge::exitGame();
    ServiceBridge::MoreGameLink("https://example.org/dev");
    SUCCEED();
}

TEST_F(ServiceBridgeTest, MoreGameLinkOpensTheAddress) {
    RecordingHost host(true);
    eng::Platform::setHost(&host);
    ServiceBridge::MoreGameLink(AppSettings::current().developerPage);
    EXPECT_EQ(host.calls, Calls{"open " + AppSettings::current().developerPage});
}

}  // namespace
