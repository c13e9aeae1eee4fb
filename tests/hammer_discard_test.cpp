// The power-ups and the touch dispatch that reaches them: hammer mode and the
// crush, the discard drop and its video, the gift box and the pause button.
#include "PlayFixture.h"
#include "services/ServiceBridge.h"

namespace {

// Drives the play screen with simulated touches and checks what the hammer, discard button, gift
// box and pause button do with them. A test writes saved counts and columns first, then calls
// start(), taps or drags, and lets time pass with frames() or wait(). Results are read from the
// screen's own state through in(), from the store and from the sound log. That log is emptied each
// time effects() reads it, so a bare effects() call discards what was heard so far. The suites
// share the PowerUps fixture, some through an alias and some by deriving a parameterised class
// from it.
constexpr float kFull = 100;

class PowerUps : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ServiceBridge::ShowBannerAds();
        AdsQueueReward = 0;
    }

    void tapHammerButton() { tap(in().hammerButton->getPosition()); }
    void tapGiftBox() { tap(in().giftBox->getPosition()); }
    void tapSlot(int column, int row) { tap(in().slotPos[column][row]); }
    // The current brick let go over the discard button.
    void dropOnDiscard() { dragTo(in().discardButton->getPosition()); }
    // The markers bob by 5 units; one put down mid-jump bobs around where it was put.
    bool markerAt(int column, eng::Vec2 p) const {
        // Only the height moves while bobbing, so x must match exactly and y may be off by 5
        // scaled units plus a little for rounding.
        const eng::Vec2 at = in().columnMarker[column]->getPosition();
        return at.x == p.x && std::abs(at.y - p.y) <= 5 * design::sy() + 0.01f;
    }
    // Unused markers are not hidden but moved far off the board, to design position (10000,
    // 10000).
    bool markerParked(int column) const { return markerAt(column, design::pos(10000, 10000)); }
    // Leaving the mode must undo all of its signs together: the flag, the hint, the glow and the
    // marker of each column. It also serves where the mode was never entered.
    void expectHammerModeOff() const {
        EXPECT_FALSE(in().hammerMode);
        EXPECT_FALSE(in().hammerHintLabel->isVisible());
        EXPECT_FALSE(in().hammerGlow->isVisible());
        for (int c = 0; c < PlayArea::kColumns; ++c) EXPECT_TRUE(markerParked(c)) << "column " << c;
    }
};

// ---- entering and leaving hammer mode ------------------------------------------

using HammerMode = PowerUps;

// The column holds bricks, so the missing hammers alone are what keeps the mode off here.
TEST_F(HammerMode, WithoutHammersTheButtonOffersAVideoSilently) {
    setHammers(0);
    setColumn(1, {3, 4});
    start();
    tapHammerButton();
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
    EXPECT_TRUE(effects().empty());
    expectHammerModeOff();
}

// Hammers are in stock but there is nothing to hit: the tap is accepted, hence the sound, yet
// neither the mode nor an offer follows.
TEST_F(HammerMode, OnAnEmptyBoardTheTapSoundsButModeStaysOff) {
    start();
    tapHammerButton();
    EXPECT_EQ(effects(), std::vector<std::string>{"tap button.mp3"});
    expectHammerModeOff();
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::None);
}

TEST_F(HammerMode, MarksTheTopBrickOfEveryColumnThatHasOne) {
    setColumn(0, {3, 4, 5});
    setColumn(2, {6});
    start();
    tapHammerButton();
    EXPECT_EQ(effects(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_TRUE(in().hammerMode);
    EXPECT_TRUE(in().hammerHintLabel->isVisible());
    EXPECT_TRUE(in().hammerGlow->isVisible());
    // The count doubles as the way to the top brick, which sits in row count - 1: 3 bricks in
    // column 0 put the marker over row 2, and 1 brick in column 2 puts it over row 0.
    EXPECT_EQ(in().filledCount[0], 3);
    EXPECT_EQ(in().filledCount[1], 0);
    EXPECT_EQ(in().filledCount[2], 1);
    const float sy = design::sy();
    EXPECT_TRUE(markerAt(0, in().slotPos[0][2] + eng::Vec2(0, 55 * sy)));
    EXPECT_TRUE(markerAt(2, in().slotPos[2][0] + eng::Vec2(0, 55 * sy)));
    EXPECT_TRUE(markerParked(1));
    EXPECT_TRUE(markerParked(3));
    // The icon's press keeps it busy for 1.4 s.
    EXPECT_GT(in().hammerIcon->getNumberOfRunningActions(), 0);
    wait(1.45);
    EXPECT_EQ(in().hammerIcon->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(in().hammerIcon->getScaleX(), 1.0f);
}

TEST_F(HammerMode, ASecondTapOnTheButtonLeavesOnlyOnceTheIconIsIdle) {
    setColumn(3, {2});
    start();
    tapHammerButton();
    // Still inside the 1.4 s press. The later wait of 1.0 s brings the total past 1.5 s, so the
    // third tap finds the icon idle.
    wait(0.5);
    tapHammerButton();  // the icon is still pressed: the tap is a miss in hammer mode
    EXPECT_TRUE(in().hammerMode);
    wait(1.0);
    tapHammerButton();
    expectHammerModeOff();
    // Leaving the mode without a crush costs no hammer.
    EXPECT_EQ(hammers(), 2);
}

TEST_F(HammerMode, AMissTouchesNothingAndShieldsTheGiftBoxAndPause) {
    setColumn(1, {3, 4, 5});
    start();
    tapHammerButton();
    // Drops the sound of entering the mode, so that the check for silence below covers the misses
    // alone.
    effects();
    tapSlot(1, 0);  // below the top brick
    tapSlot(3, 0);  // empty column
    tapGiftBox();
    tap(in().pauseButton->getPosition());
    // A pushed scene shows up on the stack only after a frame, so without these the stack check
    // below could pass too early.
    frames(2);
    EXPECT_TRUE(in().hammerMode);
    EXPECT_EQ(tags(1), (std::vector<int>{3, 4, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hammers(), 2);
    EXPECT_TRUE(effects().empty());
    // The gift box drops to opacity 254 while it is busy, so 255 shows that the tap never reached
    // it.
    EXPECT_EQ(in().giftBox->getOpacity(), 255);
    EXPECT_EQ(director()->stack().size(), 1u);
}

TEST_F(HammerMode, PickingUpTheCurrentBrickLeavesIt) {
    setColumn(0, {3});
    start();
    tapHammerButton();
    ASSERT_TRUE(in().hammerMode);
    // A press alone is enough: it ends the mode and starts the drag at once. The release below
    // only closes the touch.
    down(play_->currentBrick()->getPosition());
    EXPECT_TRUE(in().dragging);
    expectHammerModeOff();
    up(play_->currentBrick()->getPosition());
}

TEST_F(HammerMode, TheButtonWaitsWhileAColumnMerges) {
    setColumn(0, {3});
    start();
    // The busy column is an empty one, not the one with the brick: a single merging column
    // anywhere shuts the button. The refused tap doesn't press the icon either, so the next tap
    // works without a wait.
    in().boardBusy[2] = true;
    tapHammerButton();
    EXPECT_FALSE(in().hammerMode);
    EXPECT_TRUE(effects().empty());
    in().boardBusy[2] = false;
    tapHammerButton();
    EXPECT_TRUE(in().hammerMode);
}

// ---- the crush -------------------------------------------------------------------

class Crush : public PowerUps, public ::testing::WithParamInterface<int> {};

TEST_P(Crush, TheHammerSwingsFromTheOuterSideAndLeavesTheBoardThatWay) {
    const int c = GetParam();
    // Columns 0 and 1 are one half, 2 and 3 the other, and the swing is mirrored between them. In
    // column 3 the hammer is flipped, starts 100 units left of the slot and ends 1000 units right
    // of that start, 900 past the slot. In column 0 it starts 100 units to the right and ends 900
    // to the left.
    const bool rightHalf = c >= 2;
    const float sx = design::sx(), sy = design::sy();
    setColumn(c, {3, 4, 5});
    start();
    tapHammerButton();
    effects();
    tapSlot(c, 2);

    const eng::Vec2 at = in().slotPos[c][2];
    // Counted at once: the brick is gone from the record, one hammer is used up.
    EXPECT_EQ(in().slot[c][2]->getTag(), 0);
    EXPECT_EQ(card(c, 2), 0);
    EXPECT_EQ(hammers(), 1);
    EXPECT_EQ(in().hammerCountLabel->getString(), "1");
    // Scale 1 means the count is visible; when the last hammer goes, it shrinks to 0 and the video
    // badge takes its place.
    EXPECT_FLOAT_EQ(in().hammerCountLabel->getScaleX(), 1);
    expectHammerModeOff();
    EXPECT_EQ(in().flyingHammer->isFlippedX(), rightHalf);
    EXPECT_EQ(in().flyingHammer->getPosition(), at + eng::Vec2((rightHalf ? -100 : 100) * sx, 20 * sy));
    EXPECT_EQ(in().crushEffect->getPosition(), at + eng::Vec2(0, 20 * sy));

    // The blow lands halfway through the 0.76 s swing.
    wait(0.3);
    // Half of 0.76 s is 0.38 s, so the blow falls between this check at 0.3 s and the next at 0.4
    // s. Until then the brick is still drawn, although its tag and the record are already 0.
    EXPECT_EQ(count(effects(), "hmr.mp3"), 0);
    EXPECT_TRUE(shown(c)[2]);
    wait(0.1);
    EXPECT_EQ(count(effects(), "hmr.mp3"), 1);
    // Finding the text at position 0 makes this a test of the prefix only; the rest of the texture
    // name is left open.
    EXPECT_EQ(in().crushEffect->getTexture().rfind("effect_5_", 0), 0u) << in().crushEffect->getTexture();
    EXPECT_FLOAT_EQ(in().crushEffect->getScaleX(), sx);
    // Now 0.8 s in, just past the swing: the effect has shrunk away and the picture has caught up
    // with the record.
    wait(0.4);
    EXPECT_FLOAT_EQ(in().crushEffect->getScaleX(), 0);
    EXPECT_EQ(shown(c), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    EXPECT_EQ(tags(c), (std::vector<int>{3, 4, 0, 0, 0, 0, 0, 0}));

    wait(1.1);
    EXPECT_EQ(in().flyingHammer->getNumberOfRunningActions(), 0);
    const float startX = at.x + (rightHalf ? -100 : 100) * sx;
    EXPECT_NEAR(in().flyingHammer->getPositionX(), startX + (rightHalf ? 1000 : -1000) * sx, 0.01f);
    EXPECT_EQ(count(effects(), "hmr.mp3"), 0);  // one blow only
}

INSTANTIATE_TEST_SUITE_P(Columns, Crush, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "column" + std::to_string(info.param); });

// Run as a plain TEST_F, so there is no parameter and GetParam() must not be called here. The slot
// is already 0 in the record while its brick is still drawn, and a drop in that gap must be
// refused.
TEST_F(Crush, NoBrickLandsInTheCrushedSlotBeforeTheBlowHasEmptiedIt) {
    setColumn(2, {5, 6});
    start();
    tapHammerButton();
    tapSlot(2, 1);
    effects();
    // Within the 0.76 s swing the current brick is dropped onto the crushed slot.
    dragTo(in().slotPos[2][1]);
    EXPECT_EQ(count(effects(), "push.mp3"), 0);
    EXPECT_EQ(card(2, 1), 0);
    wait(1.5);
    // What the player sees is what the record holds, and so what comes back.
    EXPECT_EQ(savedColumn(2), (std::vector<int>{5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(shown(2), (std::vector<bool>{true, false, false, false, false, false, false, false}));
    // Builds the screen again from what was saved, to show that the crushed brick stays gone and
    // the refused one was not stored.
    build();
    EXPECT_EQ(shown(2), (std::vector<bool>{true, false, false, false, false, false, false, false}));
}

TEST_F(Crush, TheLastHammerShowsTheVideoBadge) {
    setHammers(1);
    setColumn(2, {7});
    start();
    tapHammerButton();
    tapSlot(2, 0);
    EXPECT_EQ(hammers(), 0);
    EXPECT_EQ(in().hammerCountLabel->getString(), "0");
    EXPECT_FLOAT_EQ(in().hammerCountLabel->getScaleX(), 0);
    EXPECT_FLOAT_EQ(in().hammerVideoBadge->getScaleX(), 1);
    // The next tap on the button offers a video instead of hammer mode.
    wait(2.0);
    effects();
    tapHammerButton();
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
    EXPECT_FALSE(in().hammerMode);
}

TEST_F(Crush, NoSecondHammerWhileTheFirstIsInTheAir) {
    setColumn(0, {3, 4});
    setColumn(3, {5, 6});
    start();
    tapHammerButton();
    tapSlot(0, 1);
    wait(0.2);
    // The crush delay on the screen and the flying hammer both keep the button shut.
    tapHammerButton();
    EXPECT_FALSE(in().hammerMode);
    wait(2.0);
    tapHammerButton();
    ASSERT_TRUE(in().hammerMode);
    tapSlot(3, 1);
    EXPECT_EQ(tags(3), (std::vector<int>{5, 0, 0, 0, 0, 0, 0, 0}));
    // Both of the 2 starting hammers are spent; the refused tap in between cost nothing.
    EXPECT_EQ(hammers(), 0);
}

// ---- discarding --------------------------------------------------------------

struct DiscardCase {
    const char* name;
    // From 0 to 2, written to the store before the screen starts.
    int usedBefore;
    // When false, the test calls firstPlay() before start(), and the discard has to be refused
    // even though both are still left.
    bool hintDone;  // "FirstTimeLaunchHand"
    // The expected outcome, from which the test derives the sound, the counter and the brick that
    // follows.
    bool discarded;
};
// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes.
void PrintTo(const DiscardCase& k, std::ostream* os) { *os << k.name; }

class DiscardDrop : public PowerUps, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardDrop, TakesTheBrickWhileADiscardIsLeftAfterTheHint) {
    const DiscardCase& k = GetParam();
    setDiscardsUsed(k.usedBefore);
    if (!k.hintDone) firstPlay();
    start();
    // Read before the drop, because a successful discard moves the next brick's value into the
    // current brick.
    const int next = play_->nextBrick()->getTag();
    const int current = play_->currentBrick()->getTag();
    dropOnDiscard();
    const auto sounds = effects();
    EXPECT_FALSE(in().dragging);
    EXPECT_EQ(play_->currentBrick()->getPosition(), in().homePos[0]);
    EXPECT_FALSE(in().discardGlow->isVisible());
    EXPECT_FALSE(in().dropOutline->isVisible());
    // A refusal leaves the count alone. Starting from 1, a discard gives 2, the label "2/2" and a
    // fill of 100 percent; a refused drop at 0 keeps "0/2" and an empty fill.
    const int used = k.usedBefore + (k.discarded ? 1 : 0);
    EXPECT_EQ(discardsUsed(), used);
    EXPECT_EQ(in().discardCounterLabel->getString(), std::to_string(used) + "/2");
    EXPECT_FLOAT_EQ(in().discardFill->getPercentage(), 50.0f * used);
    if (k.discarded) {
        EXPECT_EQ(sounds, std::vector<std::string>{"unlock.mp3"});
        EXPECT_EQ(play_->currentBrick()->getTag(), next);  // the discarded value is lost
    } else {
        EXPECT_EQ(sounds, std::vector<std::string>{"wrong_item.mp3"});
        EXPECT_EQ(play_->currentBrick()->getTag(), current);
    }
    // The pulse depends on the count, not on this drop: it also runs in the case that starts with
    // 2 used and is refused.
    EXPECT_EQ(in().discardButton->getNumberOfRunningActions() > 0, used == 2);
    // Whatever the outcome, the brick must not end up in a column or earn points.
    for (int c = 0; c < PlayArea::kColumns; ++c) EXPECT_EQ(tags(c), std::vector<int>(8, 0));
    EXPECT_FLOAT_EQ(SCORE, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscardDrop,
                         ::testing::Values(DiscardCase{"firstDiscard", 0, true, true},
                                           DiscardCase{"lastDiscardStartsThePulse", 1, true, true},
                                           DiscardCase{"noneLeft", 2, true, false},
                                           DiscardCase{"beforeTheHintEnded", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscardDrop, TheFullButtonPulsesEveryFiveSeconds) {
    setDiscardsUsed(1);
    start();
    dropOnDiscard();
    // The button rests at different scales across and down, so each axis is compared with its own
    // resting value.
    const float sx = design::sx(), sy = design::stdScaleY();
    // Just after the five second mark the button is caught growing. At 5.8 s it is back at rest,
    // yet its action still runs, ready for the next pulse.
    wait(5.1);
    EXPECT_GT(in().discardButton->getScaleX(), sx);
    EXPECT_GT(in().discardButton->getScaleY(), sy);
    wait(0.7);
    EXPECT_FLOAT_EQ(in().discardButton->getScaleX(), sx);
    EXPECT_GT(in().discardButton->getNumberOfRunningActions(), 0);
}

using DiscardVideo = PowerUps;

TEST_F(DiscardVideo, TheThirdDiscardNeedsAVideo) {
    plugin::Simulation::setServing(plugin::Network::AdMob, true);
    start();
    for (int i = 0; i < 2; ++i) {
        dropOnDiscard();
        wait(0.5);
    }
    ASSERT_EQ(discardsUsed(), 2);
    dropOnDiscard();
    EXPECT_EQ(effects().back(), "wrong_item.mp3");
    // Clears the ad calls made so far, so that the first one read below must come from the tap.
    plugin::CallLog::takeAds();

    tap(in().discardButton->getPosition());
    EXPECT_GT(in().discardFill->getNumberOfRunningActions(), 0);
    ASSERT_NE(plugin::Simulation::presenting(), nullptr);
    EXPECT_EQ(plugin::Simulation::presenting()->placement, "rewarded");
    const auto asked = plugin::CallLog::takeAds();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "admob.show:rewarded");
    wait(0.5);
    EXPECT_EQ(discardsUsed(), 2);  // nothing until the video has ended
    plugin::Simulation::end(plugin::AdEnd::Watched);
    // The reward reaches the game through later frames, not inside the call that ends the video.
    frames(2);
    EXPECT_EQ(count(effects(), "unlock.mp3"), 1);
    // One video gives back one discard, so 2 used becomes 1 and not 0.
    EXPECT_EQ(discardsUsed(), 1);
    EXPECT_EQ(in().discardCounterLabel->getString(), "1/2");
    EXPECT_FLOAT_EQ(in().discardFill->getPercentage(), 50);
    EXPECT_FALSE(play_->isScheduled("funReward"));

    // The discard won back works like any other.
    wait(1.0);
    dropOnDiscard();
    EXPECT_EQ(discardsUsed(), 2);
}

TEST_F(DiscardVideo, AnEmptyFillOrABusyFillIgnoresTheTap) {
    plugin::Simulation::setServing(plugin::Network::AdMob, true);
    start();
    plugin::CallLog::takeAds();
    // With no discard used there is nothing to win back, so the tap neither asks for a video nor
    // presses the fill.
    tap(in().discardButton->getPosition());
    EXPECT_EQ(plugin::Simulation::presenting(), nullptr);
    EXPECT_EQ(in().discardFill->getNumberOfRunningActions(), 0);

    dropOnDiscard();
    wait(0.5);
    tap(in().discardButton->getPosition());
    plugin::Simulation::end(plugin::AdEnd::Closed);
    frames(2);
    wait(0.5);
    tap(in().discardButton->getPosition());  // still pressed: 1.4 s
    EXPECT_EQ(plugin::Simulation::presenting(), nullptr);
    wait(1.0);
    // About 1.5 s after the first tap the fill is idle again. That a video comes also shows that
    // closing the first one paid nothing: with the count back at 0 this tap would have been
    // ignored.
    tap(in().discardButton->getPosition());
    EXPECT_NE(plugin::Simulation::presenting(), nullptr);
}

TEST_F(DiscardVideo, StartingTheVideoLeavesHammerMode) {
    // One discard must be used, since the button ignores a tap while its fill is empty.
    setDiscardsUsed(1);
    setColumn(0, {4});
    start();
    tapHammerButton();
    ASSERT_TRUE(in().hammerMode);
    tap(in().discardButton->getPosition());
    expectHammerModeOff();
    EXPECT_EQ(tags(0)[0], 4);
}

// ---- the gift box --------------------------------------------------------------

struct GiftCase {
    const char* name;
    int discardsUsed;
    // Kind 1 shows watch_video_pop_1.png and kind 0 shows earn_discard_1.png. The first tap gives
    // 1 in every case, and 0 turns up only if a discard has been used.
    std::vector<int> kinds;  // offered by consecutive taps
};
void PrintTo(const GiftCase& k, std::ostream* os) { *os << k.name; }

class GiftBox : public PowerUps, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(GiftBox, OffersAlternateOnlyWhileDiscardsAreUsed) {
    const GiftCase& k = GetParam();
    setDiscardsUsed(k.discardsUsed);
    start();
    for (size_t i = 0; i < k.kinds.size(); ++i) {
        tapGiftBox();
        // The kind is settled at the tap itself, while the popup opens only later, within the next
        // half second.
        EXPECT_EQ(in().giftKind, k.kinds[i]) << "tap " << i;
        EXPECT_EQ(in().offerPopup, PlayArea::Popup::None);
        wait(0.5);
        ASSERT_EQ(in().offerPopup, PlayArea::Popup::GiftOffer) << "tap " << i;
        EXPECT_EQ(in().offerPopupImage->getTexture(),
                  k.kinds[i] == 1 ? "watch_video_pop_1.png" : "earn_discard_1.png");
        // The waits of 0.5, 0.7 and 0.3 s add up to 1.5 s, so the next round's tap finds the box
        // past its 1.4 s press.
        wait(0.7);
        tap(design::pos(504, 430));  // no
        ASSERT_EQ(in().offerPopup, PlayArea::Popup::None);
        wait(0.3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GiftBox,
                         ::testing::Values(GiftCase{"noDiscardUsed", 0, {1, 1, 1}},
                                           GiftCase{"oneDiscardUsed", 1, {1, 0, 1}},
                                           GiftCase{"bothDiscardsUsed", 2, {1, 0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GiftBox, IsBusyFor1point4SecondsAfterATap) {
    setDiscardsUsed(1);
    start();
    tapGiftBox();
    EXPECT_EQ(effects(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(in().giftBox->getOpacity(), 254);
    frames(10);
    tapGiftBox();
    EXPECT_TRUE(effects().empty());
    // The ignored tap must not advance the alternation; the next accepted tap, at the end, is the
    // one that gives 0.
    EXPECT_EQ(in().giftKind, 1);
    wait(0.5);
    ASSERT_EQ(in().offerPopup, PlayArea::Popup::GiftOffer);
    wait(0.55);
    tap(design::pos(504, 430));  // no, 1.27 s after the first tap
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::None);
    EXPECT_EQ(in().giftBox->getOpacity(), 254);
    wait(0.2);
    EXPECT_EQ(in().giftBox->getOpacity(), 255);
    EXPECT_FLOAT_EQ(in().giftBox->getScaleX(), design::sx());
    effects();
    tapGiftBox();
    EXPECT_EQ(effects(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(in().giftKind, 0);
}

TEST_F(GiftBox, ItsOfferIsDroppedWhenTheHammerOfferOpenedMeanwhile) {
    setHammers(0);
    start();
    tapGiftBox();
    // A tenth of a second: the gift offer is on its way but not open yet, which leaves room for
    // the hammer offer to get in first.
    frames(6);
    tapHammerButton();
    ASSERT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
    // Kept to show later that the same sprite is still up and was not replaced by a second popup.
    eng::Sprite* hammerOffer = in().offerPopupImage;
    wait(0.6);
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
    EXPECT_EQ(in().offerPopupImage, hammerOffer);
    // The first gift offer would use a picture with this same prefix, so a popup opened underneath
    // would make the count 2.
    int popupImages = 0;
    for (eng::Node* n : play_->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getTexture().rfind("watch_video_pop_", 0) == 0) ++popupImages;
    EXPECT_EQ(popupImages, 1);
    // Closing it leaves nothing behind.
    wait(0.5);
    tap(design::pos(504, 430));
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::None);
    // Waits once more, in case the delayed gift offer would open as soon as the way is clear.
    wait(0.6);
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::None);
}

// ---- pause and the game-over guard --------------------------------------------

using TouchDispatch = PowerUps;

TEST_F(TouchDispatch, ThePauseButtonPushesThePauseScreen) {
    start();
    flgBg = 2;  // as if chosen elsewhere; the screen re-skins once it is uncovered
    tap(in().pauseButton->getPosition());
    // Copied at the tap itself, before the pause scene is on the stack a frame later.
    EXPECT_EQ(flgBgOld, 2);
    frames(1);
    ASSERT_EQ(director()->stack().size(), 2u);
    EXPECT_EQ(director()->getRunningScene()->getName(), "PauseGame");
}

TEST_F(TouchDispatch, IgnoresEveryTouchWhileTheGameIsPausedOrOver) {
    // No hammers, one used discard and a served video mean that each button would have a visible
    // effect if its touch got through.
    setHammers(0);
    setDiscardsUsed(1);
    plugin::Simulation::setServing(plugin::Network::AdMob, true);
    start();
    // Set after start(), so the screen is fully up and this flag alone blocks the touches.
    isPauseGameOver = true;
    down(play_->currentBrick()->getPosition());
    EXPECT_FALSE(in().dragging);
    up(play_->currentBrick()->getPosition());
    // The casts give the list one element type, as the buttons are reached through different
    // pointer types.
    for (eng::Node* button : {static_cast<eng::Node*>(in().hammerButton), static_cast<eng::Node*>(in().giftBox),
                              static_cast<eng::Node*>(in().discardButton), static_cast<eng::Node*>(in().pauseButton)})
        tap(button->getPosition());
    // Outlasts the delay before a gift offer opens, so a tap that slipped through would show by
    // now.
    wait(0.6);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::None);
    EXPECT_EQ(plugin::Simulation::presenting(), nullptr);
    EXPECT_EQ(director()->stack().size(), 1u);
    EXPECT_EQ(in().giftBox->getOpacity(), 255);
}

TEST_F(TouchDispatch, StoresTheTouchInScreenCoordinates) {
    start();
    down({123, 456});
    // Compared while the finger is still down, so the value must come from the press.
    EXPECT_EQ(location, play_->convertToNodeSpace({123, 456}));
    up({123, 456});
}

}  // namespace
