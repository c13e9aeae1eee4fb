// Rewarded videos traded for power-ups: the hammer offer and the gift offer
// popups, the start of a video and the per-frame pollers that turn its outcome
// into a hammer or a discard. The ad callbacks only leave flags behind
// (flgAds, isVideoRunning); the pollers read them here on the main thread.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "plugins/AdMob.h"
#include "plugins/UnityAds.h"
#include "services/ServiceBridge.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {


// What the last ad left behind, as far as a waiting reward is concerned.
enum class VideoOutcome { Pending, Rewarded, NoReward };

VideoOutcome videoOutcome() {
    // A reward followed by a dismiss (flag 1, then 2) still counts: isVideoRunning stays set.
    if (isVideoRunning || flgAds == 1) return VideoOutcome::Rewarded;
    if (flgAds == 2) return VideoOutcome::NoReward;
    return VideoOutcome::Pending;
}

void clearVideoFlags() {
    isVideoRunning = false;
    flgAds = 0;
}

// The outcome a poller waits for, once there is one: the poller stops and the
// flags are cleared for the next video (after no reward, the ad flag alone).
VideoOutcome settledOutcome(eng::Node* screen, const std::string& pollerKey) {
    const VideoOutcome outcome = videoOutcome();
    if (outcome == VideoOutcome::Pending) return outcome;
    screen->unschedule(pollerKey);
    if (outcome == VideoOutcome::Rewarded)
        clearVideoFlags();
    else
        flgAds = 0;
    return outcome;
}

// The popup parts grow in: a quick overshoot, then the standard scale.
eng::ActionPtr growIn(float delaySeconds, float growSeconds) {
    const float sx = design::sx(), sy = design::stdScaleY();
    return eng::Sequence::create(eng::DelayTime::create(delaySeconds),
                                 eng::ScaleTo::create(growSeconds, 1.1f * sx, 1.1f * sy),
                                 eng::ScaleTo::create(growSeconds, sx, sy));
}

}  // namespace

void PlayArea::openOfferPopup(const std::string& picture, Popup kind) {
    // The screen keeps one offer popup: a second offer while one is open is dropped.
    if (offerPopup_.isOpen()) return;
    using rules::timing::kOfferButtonsGrowSeconds;
    using rules::timing::kOfferPictureGrowSeconds;
    // The blank does nothing: every touch meant for the board lands on it.
    offerPopup_.open(this, kind, 150, nullptr);
    offerPopup_.addPicture(picture, design::pos(384, 580), {0, 0}, 150)
        ->runAction(growIn(kOfferPictureGrowSeconds, kOfferPictureGrowSeconds));
    const bool gift = kind == Popup::GiftOffer;
    auto answer = [this, gift](void (PlayArea::*onGift)(), void (PlayArea::*onHammer)()) {
        return [this, gift, onGift, onHammer] { (this->*(gift ? onGift : onHammer))(); };
    };
    for (eng::MenuItemImage* button : offerPopup_.addButtons(
             {{"yes_button.png", design::pos(264, 430), {0, 0},
               answer(&PlayArea::ResumeBtnGiftClicked, &PlayArea::ResumeBtnClicked)},
              {"no_button.png", design::pos(504, 430), {0, 0},
               answer(&PlayArea::cancleBtnGiftClicked, &PlayArea::cancleBtnClicked)}},
             250))
        button->runAction(growIn(kOfferButtonsGrowSeconds, kOfferButtonsGrowSeconds));
}

void PlayArea::removeOfferPopup() { offerPopup_.close(false); }

void PlayArea::funHmrPopup() {
    openOfferPopup(eng::format("watch_video_pop_%d.png", design::themePictureIndex()), Popup::HammerOffer);
}

void PlayArea::funGiftPopup() {
    const char* picture = powerUps_.giftKind() != 0 ? "watch_video_pop_%d.png" : "earn_discard_%d.png";
    openOfferPopup(eng::format(picture, design::themePictureIndex()), Popup::GiftOffer);
}

void PlayArea::cancleBtnGiftClicked() {
    playSound("tap button.mp3");
    removeOfferPopup();
    setKeypadEnabled(true);
}

void PlayArea::cancleBtnClicked() { cancleBtnGiftClicked(); }

void PlayArea::ResumeBtnGiftClicked() {
    playSound("tap button.mp3");
    removeOfferPopup();
    setKeypadEnabled(true);
    startRewardedVideo(&PlayArea::getGiftReward, "getGiftReward");
}

void PlayArea::ResumeBtnClicked() {
    playSound("tap button.mp3");
    removeOfferPopup();
    setKeypadEnabled(true);
    startRewardedVideo(&PlayArea::getReward, "getReward");
}

bool PlayArea::rewardedVideoAvailable() {
    // Fyber's own report is trusted without asking the other two.
    return isFyber || plugin::AdMob::isAvailable("rewarded") || plugin::UnityAds::isReady("rewardedVideo");
}

void PlayArea::startRewardedVideo(Poller poller, const std::string& pollerKey) {
    clearVideoFlags();
    if (!rewardedVideoAvailable()) {
        // Nothing to show: have one loaded for the next time, and say nothing.
        plugin::AdMob::cache("rewarded");
        return;
    }
    ServiceBridge::rewardAd();
    schedule([this, poller](float) { (this->*poller)(); }, pollerKey);
}

void PlayArea::giveHammer() {
    GameRecord::hammers.set(GameRecord::plusOne(GameRecord::hammers()));
    showHammerCount();
}

void PlayArea::giveDiscard() {
    const int used = GameRecord::minusOne(GameRecord::discardsUsed());
    GameRecord::discardsUsed.set(used);
    showDiscardsUsed(used);
}

void PlayArea::getGiftReward() {
    const VideoOutcome outcome = settledOutcome(this, "getGiftReward");
    if (outcome == VideoOutcome::Pending) return;

    if (outcome == VideoOutcome::Rewarded) {
        if (powerUps_.giftKind() == 1) {
            giveHammer();
        } else {
            giveDiscard();
            // A discard is back: the invitation to watch a video ends.
            powerUps_.endDiscardPulse();
        }
        return;
    }

    // No reward: put the discard and hammer buttons back the way their counts say.
    if (!powerUps_.discardLeft())
        powerUps_.restartDiscardPulse();
    else
        powerUps_.endDiscardPulse();
    powerUps_.showCountOrBadge(GameRecord::hammers() > 0);
}

void PlayArea::getReward() {
    if (settledOutcome(this, "getReward") == VideoOutcome::Rewarded) giveHammer();
}

void PlayArea::funReward() {
    const VideoOutcome outcome = settledOutcome(this, "funReward");
    if (outcome == VideoOutcome::NoReward && !powerUps_.discardLeft()) restartDiscardPulse();
    if (outcome != VideoOutcome::Rewarded) return;
    playSound("unlock.mp3");
    // The pulse, if running, is left alone.
    giveDiscard();
}
