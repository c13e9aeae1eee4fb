// Score, best score, the level progress bar and level-ups. Every score change
// goes through scoreCommon, which saves it, fills the bar of the current stage
// and raises the level at most once per call.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "services/ServiceBridge.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {



}  // namespace

void PlayArea::scorePlus(int column) {
    const int n = board_.brick(column, board_.mergeRow(column));
    addScore(rules::mergeScore(n));
    scoreCommon();
}

void PlayArea::rotateSpecialFlags() {
    const rules::Special blocked = rules::blockedAfterLevelUp(
        GameRecord::specialBlocked(1), GameRecord::specialBlocked(2), GameRecord::specialBlocked(3));
    // The newly blocked kind is written first, then the other two in their order.
    const int first = static_cast<int>(blocked);
    GameRecord::setSpecialBlocked(first, true);
    for (int kind = 1; kind <= 3; ++kind)
        if (kind != first) GameRecord::setSpecialBlocked(kind, false);
}

void PlayArea::scoreCommon() {
    hud_.showScore(SCORE);
    GameRecord::score.set(SCORE);

    stageStart = rules::stageStartScore(board_.stage());
    stageScore = board_.score() - stageStart;
    progressScore = rules::progressPercent(board_.score(), board_.stage());
    board_.setProgress(progressScore);
    hud_.showProgress(board_.progress());

    if (board_.progress() >= 100) {
        board_.setProgress(0);
        hud_.showProgress(0);
        GameRecord::specialsDealt.set(0);
        int level = GameRecord::plusOne(GameRecord::level());
        GameRecord::level.set(level);
        hud_.showLevel(level);
        int stage = GameRecord::plusOne(GameRecord::progressStage());
        GameRecord::progressStage.set(stage);
        flgProgress = stage;
        board_.setStageAndLevel(stage, level);
        hud_.newStageFill();
        rotateSpecialFlags();
        if (board_.level() % 2 != 0)
            lvlUp1();
        else
            lvlUp();
    }

    if (board_.score() > GameRecord::bestScore()) {
        GameRecord::bestScore.set(board_.score());
        hud_.showBest(GameRecord::bestScore());
    }
}

void PlayArea::lvlUp() {
    // One popup at a time: a level-up reached while one is open waits for its close.
    if (levelPopup_.isOpen()) {
        queuedLevelUps.push_back(true);
        return;
    }
    openLevelPopup(true);
}

void PlayArea::lvlUp1() {
    if (levelPopup_.isOpen()) {
        queuedLevelUps.push_back(false);
        return;
    }
    openLevelPopup(false);
}

void PlayArea::openLevelPopup(bool withReward) {
    const float sx = design::sx(), stdY = design::stdScaleY();
    playSound("level_complete.mp3");
    runOnScreen(eng::Sequence::create(eng::DelayTime::create(rules::timing::kLevelUpAdDelaySeconds),
                                      eng::CallFunc::create([] { ServiceBridge::ShowadmobFullAd(); })));

    // A tap anywhere closes it, as the close button does.
    auto close = [this, withReward] {
        if (withReward)
            GameRecord::together([this] { funClose(); });
        else
            funClose1();
    };
    levelPopup_.open(this, withReward ? Popup::LevelUp : Popup::LevelUpNoReward, 50, close);
    levelPopup_.addPicture(eng::format("level_up_pop_%d.png", design::themePictureIndex()), design::pos(384, 590),
                           {sx, stdY}, 55);
    levelPopup_.addText(0, "LEVEL UP!", 100, eng::Color3B::yellow(), design::pos(384, withReward ? 720 : 700), 60);
    std::string praise;
    if (arc4random() % 3 == 0)
        praise = "Keep Going... ";
    else
        praise = arc4random() % 2 != 0 ? "Well done.." : "You are great";
    levelPopup_.addText(1, praise, 70, eng::Color3B::white(), design::pos(384, withReward ? 620 : 550), 60);
    if (withReward) {
        const char* line = GameRecord::discardsUsed() != 0 ? "You Earend \n1 skip bricks" : "You Earend \n1 hammer.";
        levelPopup_.addText(2, line, 70, eng::Color3B::white(), design::pos(384, 480), 60);
    }
    levelPopup_.addButtons({{"close_button.png", design::pos(620, 820), {sx, stdY}, close}}, 250);
}

void PlayArea::removeLevelPopup() { levelPopup_.close(true); }

void PlayArea::showHammerCount() { powerUps_.showHammerCount(GameRecord::hammers()); }

void PlayArea::flyRewardHammer(eng::Vec2 from, float delaySeconds, float flightSeconds) {
    powerUps_.flyRewardHammer(from, delaySeconds, flightSeconds, [this] { showHammerCount(); });
}

void PlayArea::funClose() {
    if (!levelPopup_.isOpen()) return;
    playSound("tap button.mp3");
    removeLevelPopup();
    // The reward is decided now, from the discards used at this moment.
    int used = GameRecord::discardsUsed();
    if (used != 0) {
        used = GameRecord::minusOne(used);
        GameRecord::discardsUsed.set(used);
        showDiscardsUsed(used);
    } else {
        GameRecord::hammers.set(GameRecord::plusOne(GameRecord::hammers()));
        flyRewardHammer(design::pos(384, 512), rules::timing::kRewardHammerDelaySeconds,
                        rules::timing::kRewardHammerFlightSeconds);
    }
    openQueuedLevelUp();
}

void PlayArea::funClose1() {
    if (!levelPopup_.isOpen()) return;
    playSound("tap button.mp3");
    removeLevelPopup();
    openQueuedLevelUp();
}

void PlayArea::openQueuedLevelUp() {
    if (queuedLevelUps.empty()) return;
    bool withReward = queuedLevelUps.front();
    queuedLevelUps.pop_front();
    openLevelPopup(withReward);
}
