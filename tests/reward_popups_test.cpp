// Rewarded videos for power-ups: the two offer popups and the discard button,
// played through the simulated ad networks, whose callbacks reach the game at
// the start of the next frame.
#include "PlayFixture.h"
#include "services/ServiceBridge.h"

namespace {

using plugin::AdEnd;
using plugin::Network;
using plugin::Simulation;

// Just off the buttons' centres (264, 430) and (504, 430), so that a button
// still at scale 0 is not hit.
const eng::Vec2 kYes = {270, 436};
const eng::Vec2 kNo = {510, 436};

// Where a rewarded video is asked for.
enum class Source { HammerOffer, GiftHammer, GiftDiscard, DiscardButton };

// These names also become parts of test names, where gtest accepts only letters, digits and
// underscores.
const char* sourceName(Source s) {
    switch (s) {
        case Source::HammerOffer: return "hammerOffer";
        case Source::GiftHammer: return "giftHammer";
        case Source::GiftDiscard: return "giftDiscard";
        case Source::DiscardButton: return "discardButton";
    }
    return "";
}

// Settings go into the store before start() builds the screen, the offer helpers then drive it by
// touch, and Simulation::end() decides how the video finishes. The ASSERTs in the helpers leave
// only the helper itself, so a test that goes on to depend on the result checks HasFatalFailure()
// first.
class RewardTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ServiceBridge::ShowBannerAds();
        // The turn in the ad rotation is a global that outlives a test; 0 is AdMob's turn and 1
        // that of Unity Ads.
        AdsQueueReward = 0;
    }
    // The frame between press and release lets the game see a held touch. No frame follows the
    // release, so what a caller checks next is the state right after it.
    static void tap(eng::Vec2 p) {
        down(p);
        frames(1);
        up(p);
    }
    static void setInt(const char* key, int v) {
        store()->setIntegerForKey(key, v);
        store()->flush();
    }
    // Both counts are read from the store, so the tests check what was recorded and not just what
    // the labels show.
    static int hammers() { return store()->getIntegerForKey("globleHammer"); }
    // This counts discards used out of 2, so a reward lowers it: 2 becomes 1.
    static int discardsUsed() { return store()->getIntegerForKey("globleflgAdsCnt"); }

    // Opens the popup and waits until its buttons have grown in.
    void openHammerOffer() {
        // The callers set the hammer record to 0 before start(), and this offer opens at once on
        // release. The wait of 0.7 s outlasts the 0.6 s that the buttons take to grow in; a tap
        // before they begin would hit the background.
        tap(in().hammerButton->getPosition());
        ASSERT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
        wait(0.7);
    }
    void openGiftOffer() {
        tap(in().giftBox->getPosition());
        // Unlike the hammer offer, this popup comes some time after the tap, so its state is
        // checked only after a wait.
        wait(0.5);
        ASSERT_EQ(in().offerPopup, PlayArea::Popup::GiftOffer);
        wait(0.7);
    }
    // The gift box's second offer while discards are used is a discard.
    void openGiftDiscardOffer() {
        openGiftOffer();
        tap(kNo);
        wait(0.3);
        openGiftOffer();
        // giftKind is 0 for a discard and 1 for a hammer. The first offer has to be declined to
        // get here, so the record must already hold a used discard when the screen is built.
        ASSERT_EQ(in().giftKind, 0);
    }
    // Prepares the record for the source, builds the screen and asks for the video.
    void askForVideo(Source s) {
        // Networks must be set to serve before this is called, since the last tap requests the
        // video at once. It ends with that request made and no frame run after it.
        switch (s) {
            case Source::HammerOffer:
                setInt("globleHammer", 0);
                start();
                openHammerOffer();
                tap(kYes);
                break;
            case Source::GiftHammer:
                start();
                openGiftOffer();
                ASSERT_EQ(in().giftKind, 1);
                tap(kYes);
                break;
            case Source::GiftDiscard:
                setInt("globleflgAdsCnt", 2);
                start();
                openGiftDiscardOffer();
                tap(kYes);
                break;
            case Source::DiscardButton:
                setInt("globleflgAdsCnt", 2);
                start();
                // With both discards used, a tap on the button asks for the video directly,
                // without a popup in between.
                tap(in().discardButton->getPosition());
                break;
        }
    }
    // The power-up the source pays out: hammers owned, or discards left.
    int stock(Source s) const { return s == Source::HammerOffer || s == Source::GiftHammer ? hammers() : -discardsUsed(); }

    // Only direct children of the play screen are searched; a picture nested deeper is not found.
    bool hasSprite(const std::string& picture) const {
        for (eng::Node* n : play_->getChildren())
            if (auto* sp = dynamic_cast<eng::Sprite*>(n); sp && sp->getTexture() == picture) return true;
        return false;
    }
    // Closing must clear the popup's state and all three node pointers, since a leftover pointer
    // would still refer to a part of the closed popup.
    bool popupGone() const {
        return in().offerPopup == PlayArea::Popup::None && !in().offerBgMenu && !in().offerButtonsMenu &&
               !in().offerPopupImage;
    }
};

// ---- every source through every network and every end of the ad -----------------

struct VideoCase {
    Source source;
    Network network;
    AdEnd end;
    // Whether this end of the ad must pay out one unit of the source's power-up.
    bool rewarded;
};
const char* endName(AdEnd end) { return end == AdEnd::Watched ? "Watched" : end == AdEnd::Closed ? "Closed" : "Failed"; }
// gtest finds this function through the parameter's namespace and prints its text when a case
// fails, in place of the raw bytes of the struct.
void PrintTo(const VideoCase& k, std::ostream* os) {
    *os << sourceName(k.source) << " " << plugin::networkName(k.network) << " " << endName(k.end);
}

class VideoOutcomes : public RewardTest, public ::testing::WithParamInterface<VideoCase> {};

// Each case follows one video from request to payout: the popup closes at the request, nothing is
// paid while the ad plays, and its end pays one unit or none. Afterwards the pollers are gone and
// the labels agree with the store.
TEST_P(VideoOutcomes, PayOnlyForAVideoThatEarnedIt) {
    const VideoCase& k = GetParam();
    Simulation::setServing(k.network, true);
    // Unity Ads on its own turn (standing in at AdMob's turn is tested below).
    AdsQueueReward = k.network == Network::UnityAds ? 1 : 0;
    askForVideo(k.source);
    if (HasFatalFailure()) return;
    // Discards count negatively in stock(), so a reward adds one for each source: 2 used is -2
    // before and 1 used is -1 after.
    const int before = stock(k.source);
    ASSERT_NE(Simulation::presenting(), nullptr);
    EXPECT_EQ(Simulation::presenting()->network, k.network);
    EXPECT_EQ(Simulation::presenting()->placement, k.network == Network::AdMob ? "rewarded" : "rewardedVideo");
    EXPECT_TRUE(popupGone());
    EXPECT_TRUE(play_->isKeypadEnabled());
    // Reading the effects also empties the list, so the count further down covers only sounds
    // played from here on.
    effects();

    wait(1.0);  // the ad plays; the game waits
    EXPECT_EQ(stock(k.source), before);
    Simulation::end(k.end);
    // The outcome reaches the game at the start of the next frame, and a scheduled poller then has
    // to notice it; two frames leave room for both.
    frames(2);
    EXPECT_EQ(stock(k.source), before + (k.rewarded ? 1 : 0));
    // The outcome has to be used up along with the payout, or the next video's poller would find
    // it and pay at once.
    EXPECT_EQ(flgAds, 0);
    EXPECT_FALSE(isVideoRunning);
    // All three pollers are checked whichever source asked, as one left running could pay for a
    // later ad.
    for (const char* poller : {"getReward", "getGiftReward", "funReward"}) EXPECT_FALSE(play_->isScheduled(poller));

    // Only the discard button's reward is heard.
    const bool unlock = k.rewarded && k.source == Source::DiscardButton;
    EXPECT_EQ(count(effects(), "unlock.mp3"), unlock ? 1 : 0);
    EXPECT_EQ(in().hammerCountLabel->getString(), std::to_string(hammers()));
    EXPECT_EQ(in().discardCounterLabel->getString(), std::to_string(discardsUsed()) + "/2");
    // Each used discard fills half of the button: 1 used shows "1/2" and 50 percent.
    EXPECT_FLOAT_EQ(in().discardFill->getPercentage(), 50.0f * discardsUsed());
    const bool hammersLeft = hammers() > 0;
    // The count and the video badge take turns: one is at scale 1 while the other is hidden at
    // scale 0, depending on whether a hammer is left.
    EXPECT_FLOAT_EQ(in().hammerCountLabel->getScaleX(), hammersLeft ? 1 : 0);
    EXPECT_FLOAT_EQ(in().hammerVideoBadge->getScaleX(), hammersLeft ? 0 : 1);

    // A later outcome of some other ad no longer pays.
    flgAds = 1;
    isVideoRunning = true;
    frames(2);
    EXPECT_EQ(stock(k.source), before + (k.rewarded ? 1 : 0));
}

// Four sources, two networks and three ends make 24 cases.
std::vector<VideoCase> videoCases() {
    std::vector<VideoCase> out;
    for (Source s : {Source::HammerOffer, Source::GiftHammer, Source::GiftDiscard, Source::DiscardButton}) {
        // AdMob pays only for a video watched to the end.
        out.push_back({s, Network::AdMob, AdEnd::Watched, true});
        out.push_back({s, Network::AdMob, AdEnd::Closed, false});
        out.push_back({s, Network::AdMob, AdEnd::Failed, false});
        // Unity Ads reports every end as a finish; only a completed one pays.
        out.push_back({s, Network::UnityAds, AdEnd::Watched, true});
        out.push_back({s, Network::UnityAds, AdEnd::Closed, false});
        out.push_back({s, Network::UnityAds, AdEnd::Failed, false});
    }
    return out;
}

// Names must be unique within the suite, so all three parts go in, as in giftHammer_AdMob_Closed.
INSTANTIATE_TEST_SUITE_P(AllSources, VideoOutcomes, ::testing::ValuesIn(videoCases()), [](const auto& info) {
    const VideoCase& k = info.param;
    return std::string(sourceName(k.source)) + "_" + (k.network == Network::AdMob ? "AdMob" : "Unity") + "_" +
           endName(k.end);
});

// ---- Unity Ads standing in at AdMob's turn ------------------------------------------

// The rotation then also asks AdMob to load "rewarded"; that load fails while the
// Unity video plays, and the failure must not end the wait: the video decides.
struct StandInCase {
    AdEnd end;
    bool rewarded;
};

class UnityStandIn : public RewardTest, public ::testing::WithParamInterface<StandInCase> {};

TEST_P(UnityStandIn, AFailedAdMobLoadDoesNotCancelTheVideo) {
    const StandInCase& c = GetParam();
    Simulation::setServing(Network::UnityAds, true);
    AdsQueueReward = 0;
    askForVideo(Source::DiscardButton);
    if (HasFatalFailure()) return;
    ASSERT_NE(Simulation::presenting(), nullptr);
    EXPECT_EQ(Simulation::presenting()->network, Network::UnityAds);
    wait(1.0);  // AdMob's failed load arrives meanwhile
    // The poller must outlive the failed load, otherwise the video's own end would find nobody
    // waiting and a watched video would go unpaid.
    EXPECT_TRUE(play_->isScheduled("funReward"));
    Simulation::end(c.end);
    frames(2);
    // The source starts with 2 discards used, so a paid video leaves 1 and an unpaid one leaves 2.
    EXPECT_EQ(discardsUsed(), c.rewarded ? 1 : 2);
    EXPECT_FALSE(play_->isScheduled("funReward"));
}

INSTANTIATE_TEST_SUITE_P(AllEnds, UnityStandIn,
                         ::testing::Values(StandInCase{AdEnd::Watched, true}, StandInCase{AdEnd::Closed, false},
                                           StandInCase{AdEnd::Failed, false}),
                         [](const ::testing::TestParamInfo<StandInCase>& i) { return endName(i.param.end); });

// ---- Fyber, which the game only hears from --------------------------------------

struct FyberCase {
    const char* name;
    // The status number passed to the listener; the cases expect 2 to pay and 3 and 5 not to.
    int status;
    bool rewarded;
};
void PrintTo(const FyberCase& k, std::ostream* os) { *os << k.name; }

class FyberVideo : public RewardTest, public ::testing::WithParamInterface<FyberCase> {};

TEST_P(FyberVideo, AnOfferReportLetsTheVideoStartWithoutAskingTheOthers) {
    const FyberCase& k = GetParam();
    // Serving is switched on before start(), after which isFyber has to be set; that flag is what
    // the request below depends on.
    Simulation::setServing(Network::Fyber, true);
    setInt("globleHammer", 0);
    start();
    ASSERT_TRUE(isFyber);
    openHammerOffer();
    plugin::CallLog::takeAds();
    tap(kYes);
    // The rotation finds neither AdMob nor Unity Ads ready and asks AdMob to load one.
    EXPECT_EQ(plugin::CallLog::takeAds(), std::vector<std::string>{"admob.cache:rewarded"});
    // No other network has a video, yet the game waits for an outcome. With no network serving at
    // all, the same tap schedules no poller, as YesWithNoVideoReadyClosesWithoutReward shows.
    EXPECT_TRUE(play_->isScheduled("getReward"));
    // The report goes straight to the listener, without Simulation::end(), since the game asks for
    // no Fyber video that could be ended.
    ServiceBridge::listener()->onBrandEngageClientChangeStatus(k.status, "ok");
    frames(2);
    EXPECT_EQ(hammers(), k.rewarded ? 1 : 0);
    EXPECT_FALSE(play_->isScheduled("getReward"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, FyberVideo,
                         ::testing::Values(FyberCase{"finished", 2, true}, FyberCase{"closed", 3, false},
                                           FyberCase{"failed", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the popups themselves ------------------------------------------------------

using OfferPopup = RewardTest;

TEST_F(OfferPopup, SwallowsEveryTouchButItsButtons) {
    setInt("globleHammer", 0);
    start();
    openHammerOffer();
    EXPECT_FALSE(play_->isKeypadEnabled());
    EXPECT_TRUE(hasSprite("watch_video_pop_1.png"));
    effects();
    // The background, the current brick, the pause button, the gift box: nothing reacts.
    for (eng::Vec2 p : {eng::Vec2{384, 100}, play_->currentBrick()->getPosition(), in().pauseButton->getPosition(),
                        in().giftBox->getPosition(), in().hammerButton->getPosition()})
        tap(p);
    // The gift box opens its offer up to 0.5 s after a tap, so a shorter wait could miss a
    // reaction that is still on its way.
    wait(0.6);
    EXPECT_FALSE(in().dragging);
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
    // A pause screen pushed by the pause button would make the stack two deep.
    EXPECT_EQ(director()->stack().size(), 1u);
    EXPECT_EQ(in().giftBox->getOpacity(), 255);
    EXPECT_TRUE(effects().empty());
}

TEST_F(OfferPopup, GrowsInWithAnOvershoot) {
    setInt("globleHammer", 0);
    start();
    tap(in().hammerButton->getPosition());
    // Full size differs by axis, so the overshoot is measured against each axis's own scale and
    // not against 1.
    const float sx = design::sx(), stdY = design::stdScaleY();
    EXPECT_FLOAT_EQ(in().offerPopupImage->getScaleX(), 0);
    EXPECT_EQ(in().offerPopupImage->getPosition(), design::pos(384, 580));
    // Until the buttons start to grow, a tap where they will be hits only the background.
    tap(kNo);
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
    EXPECT_FLOAT_EQ(in().offerButtonsMenu->getChildren().front()->getScaleX(), 0);
    frames(10);  // 0.2 s: 0.1 s delay, then 0.1 s up to 1.1
    EXPECT_FLOAT_EQ(in().offerPopupImage->getScaleX(), 1.1f * sx);
    EXPECT_FLOAT_EQ(in().offerPopupImage->getScaleY(), 1.1f * stdY);
    wait(0.1);
    EXPECT_FLOAT_EQ(in().offerPopupImage->getScaleX(), sx);
    EXPECT_FLOAT_EQ(in().offerPopupImage->getScaleY(), stdY);
    wait(0.1);  // the buttons: 0.2 s delay, 0.2 s up to 1.1, 0.2 s back
    for (eng::Node* button : in().offerButtonsMenu->getChildren()) EXPECT_FLOAT_EQ(button->getScaleX(), 1.1f * sx);
    wait(0.2);
    for (eng::Node* button : in().offerButtonsMenu->getChildren()) {
        EXPECT_FLOAT_EQ(button->getScaleX(), sx);
        EXPECT_FLOAT_EQ(button->getScaleY(), stdY);
    }
    // The same point that hit only the background earlier now closes the popup, which shows that
    // the early tap failed because of the button's scale and not its position.
    tap(kNo);
    EXPECT_TRUE(popupGone());
}

struct NoCase {
    const char* name;
    Source source;
};
void PrintTo(const NoCase& k, std::ostream* os) { *os << k.name; }

class NoButton : public RewardTest, public ::testing::WithParamInterface<NoCase> {};

TEST_P(NoButton, ClosesThePopupAndChangesNothing) {
    const NoCase& k = GetParam();
    // A video is ready on purpose: if No asked for one by mistake, it would really start and the
    // check for a presented ad would catch it.
    Simulation::setServing(Network::AdMob, true);
    // One used discard is enough for the gift box's second offer to be a discard, and it leaves a
    // count that could change either way.
    setInt("globleflgAdsCnt", 1);
    if (k.source == Source::HammerOffer) setInt("globleHammer", 0);
    start();
    if (k.source == Source::HammerOffer)
        openHammerOffer();
    else if (k.source == Source::GiftHammer)
        openGiftOffer();
    else
        openGiftDiscardOffer();
    if (HasFatalFailure()) return;
    const int h = hammers(), d = discardsUsed();
    plugin::CallLog::takeAds();
    effects();
    tap(kNo);
    EXPECT_EQ(effects(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_TRUE(popupGone());
    EXPECT_TRUE(play_->isKeypadEnabled());
    // The popup is already closed; the extra second catches a payout or an ad request that comes
    // late.
    wait(1.0);
    EXPECT_EQ(hammers(), h);
    EXPECT_EQ(discardsUsed(), d);
    EXPECT_EQ(Simulation::presenting(), nullptr);
    // Not even a load may be requested, unlike after Yes with no video ready.
    EXPECT_TRUE(plugin::CallLog::takeAds().empty());
}

INSTANTIATE_TEST_SUITE_P(Popups, NoButton,
                         ::testing::Values(NoCase{"hammerOffer", Source::HammerOffer},
                                           NoCase{"giftHammer", Source::GiftHammer},
                                           NoCase{"giftDiscard", Source::GiftDiscard}),
                         [](const auto& info) { return std::string(info.param.name); });

// No network serves here, so Yes can only start loading a video for another time. No poller may be
// left waiting, because no outcome would come to stop it.
TEST_F(OfferPopup, YesWithNoVideoReadyClosesWithoutReward) {
    setInt("globleHammer", 0);
    start();
    openHammerOffer();
    plugin::CallLog::takeAds();
    tap(kYes);
    EXPECT_TRUE(popupGone());
    EXPECT_EQ(plugin::CallLog::takeAds(), std::vector<std::string>{"admob.cache:rewarded"});
    EXPECT_FALSE(play_->isScheduled("getReward"));
    wait(1.0);
    EXPECT_EQ(hammers(), 0);
    EXPECT_FLOAT_EQ(in().hammerVideoBadge->getScaleX(), 1);
}

TEST_F(OfferPopup, TheHammerOfferPaysAHammerWhateverTheGiftKind) {
    Simulation::setServing(Network::AdMob, true);
    setInt("globleHammer", 0);
    setInt("globleflgAdsCnt", 2);
    start();
    // This is the gift box's value for a discard. If the hammer offer looked at it, the used
    // discards would fall from 2 to 1 and the hammers stay at 0, and the checks below tell these
    // apart.
    in().giftKind = 0;
    openHammerOffer();
    tap(kYes);
    Simulation::end(AdEnd::Watched);
    frames(2);
    EXPECT_EQ(hammers(), 1);
    EXPECT_EQ(discardsUsed(), 2);
    EXPECT_FLOAT_EQ(in().hammerCountLabel->getScaleX(), 1);
    EXPECT_FLOAT_EQ(in().hammerVideoBadge->getScaleX(), 0);
}

struct PictureCase {
    int theme;
    Source source;
    const char* picture;
};
void PrintTo(const PictureCase& k, std::ostream* os) { *os << sourceName(k.source) << " theme " << k.theme; }

class PopupPicture : public RewardTest, public ::testing::WithParamInterface<PictureCase> {};

// Theme 2 expects the pictures ending in _2, while themes 1 and 3 share those ending in _1. The
// offer decides between the video picture and the discard picture, and a gift hammer uses the same
// one as the hammer offer.
TEST_P(PopupPicture, FollowsTheThemeAndTheOffer) {
    const PictureCase& k = GetParam();
    // The theme is held in globals and must be in place before start() and before the popup is
    // opened; both variables get the same value.
    flgBg = flgBgOld = k.theme;
    setInt("globleflgAdsCnt", 1);
    if (k.source == Source::HammerOffer) setInt("globleHammer", 0);
    start();
    if (k.source == Source::HammerOffer)
        openHammerOffer();
    else if (k.source == Source::GiftHammer)
        openGiftOffer();
    else
        openGiftDiscardOffer();
    if (HasFatalFailure()) return;
    EXPECT_EQ(in().offerPopupImage->getTexture(), k.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, PopupPicture,
    ::testing::Values(PictureCase{1, Source::HammerOffer, "watch_video_pop_1.png"},
                      PictureCase{2, Source::HammerOffer, "watch_video_pop_2.png"},
                      PictureCase{3, Source::HammerOffer, "watch_video_pop_1.png"},
                      PictureCase{2, Source::GiftHammer, "watch_video_pop_2.png"},
                      PictureCase{2, Source::GiftDiscard, "earn_discard_2.png"},
                      PictureCase{3, Source::GiftDiscard, "earn_discard_1.png"}),
    [](const auto& info) {
        return std::string(sourceName(info.param.source)) + "_theme" + std::to_string(info.param.theme);
    });

// ---- what the discard button looks like afterwards ----------------------------------

using DiscardButtonAfterVideo = RewardTest;

TEST_F(DiscardButtonAfterVideo, AWatchedGiftDiscardEndsThePulse) {
    Simulation::setServing(Network::AdMob, true);
    askForVideo(Source::GiftDiscard);
    // Without a pulse running beforehand, finding no actions afterwards would prove nothing.
    ASSERT_GT(in().discardButton->getNumberOfRunningActions(), 0);
    Simulation::end(AdEnd::Watched);
    frames(2);
    EXPECT_EQ(in().discardCounterLabel->getString(), "1/2");
    EXPECT_FLOAT_EQ(in().discardFill->getPercentage(), 50);
    EXPECT_EQ(in().discardButton->getNumberOfRunningActions(), 0);
    // Stopping an action halfway leaves the scale where it was, so the button has to be set back
    // to its full size as well.
    EXPECT_FLOAT_EQ(in().discardButton->getScaleX(), design::sx());
    EXPECT_FLOAT_EQ(in().discardButton->getScaleY(), design::stdScaleY());
}

struct ClosedGiftCase {
    const char* name;
    int discardsUsed;
    int hammers;
    // The pulse is expected only while both discards are used up.
    bool pulses;
};
void PrintTo(const ClosedGiftCase& k, std::ostream* os) { *os << k.name; }

class ClosedGiftVideo : public RewardTest, public ::testing::WithParamInterface<ClosedGiftCase> {};

// A closed gift video pays nothing, so the looks must follow the unchanged counts: 2 used pulses,
// 1 or 0 used rests at full size, and 0 hammers shows the video badge in place of the count.
TEST_P(ClosedGiftVideo, PutsTheButtonsBackTheWayTheCountsSay) {
    const ClosedGiftCase& k = GetParam();
    Simulation::setServing(Network::AdMob, true);
    setInt("globleflgAdsCnt", k.discardsUsed);
    setInt("globleHammer", k.hammers);
    start();
    openGiftOffer();
    tap(kYes);
    Simulation::end(AdEnd::Closed);
    frames(2);
    EXPECT_EQ(in().discardButton->getNumberOfRunningActions() > 0, k.pulses);
    // A running pulse may be at some other scale, so the size is fixed only for a button at rest.
    if (!k.pulses) {
        EXPECT_FLOAT_EQ(in().discardButton->getScaleX(), design::sx());
        EXPECT_FLOAT_EQ(in().discardButton->getScaleY(), design::stdScaleY());
    }
    EXPECT_FLOAT_EQ(in().hammerCountLabel->getScaleX(), k.hammers > 0 ? 1 : 0);
    EXPECT_FLOAT_EQ(in().hammerVideoBadge->getScaleX(), k.hammers > 0 ? 0 : 1);
    EXPECT_EQ(hammers(), k.hammers);
    EXPECT_EQ(discardsUsed(), k.discardsUsed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedGiftVideo,
                         ::testing::Values(ClosedGiftCase{"fillFull", 2, 1, true},
                                           ClosedGiftCase{"fillHalf", 1, 1, false},
                                           ClosedGiftCase{"noHammers", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscardButtonAfterVideo, AClosedDiscardVideoRestartsThePulse) {
    Simulation::setServing(Network::AdMob, true);
    askForVideo(Source::DiscardButton);
    wait(4.3);  // the pulse that began with the screen is growing when the video ends
    Simulation::end(AdEnd::Closed);
    frames(2);
    EXPECT_EQ(discardsUsed(), 2);
    ASSERT_GT(in().discardButton->getNumberOfRunningActions(), 0);
    // The scale at which the old pulse was cut off; it must be above full size, or the last check
    // could not tell a new pulse from the old one.
    const float caught = in().discardButton->getScaleX();
    EXPECT_GT(caught, design::sx());
    // A fresh pulse begins with its 5 s rest; the old one would have shrunk back by now.
    wait(1.0);
    // The restarted pulse rests first and does not reset the scale, so the button keeps the caught
    // size during the rest.
    EXPECT_FLOAT_EQ(in().discardButton->getScaleX(), caught);
}

TEST_F(DiscardButtonAfterVideo, ARewardThenADismissStillCounts) {
    Simulation::setServing(Network::AdMob, true);
    askForVideo(Source::DiscardButton);
    // The listener is called directly and in this order, reward first. The dismissal that follows
    // must not overwrite the earned reward, so flgAds still reads 2.
    ServiceBridge::listener()->reward("rewarded", "coins", 1);
    ServiceBridge::listener()->adViewDidDismissScreen("rewarded");
    EXPECT_EQ(flgAds, 2);
    // One frame is enough here, as the callbacks have already run and just the poller is left to
    // act.
    frames(1);
    EXPECT_EQ(discardsUsed(), 1);
}

}  // namespace
