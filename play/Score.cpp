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
    SCORE += rules::mergeScore(n);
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
    scoreLabel->setString(rules::scoreText(SCORE));
    fitScoreLabels();
    GameRecord::score.set(SCORE);

    stageStart = rules::stageStartScore(flgProgress);
    stageScore = SCORE - stageStart;
    progressScore = rules::progressPercent(SCORE, flgProgress);
    progressBar->setPercentage(progressScore);

    if (progressBar->getPercentage() >= 100) {
        progressBar->setPercentage(0);
        GameRecord::specialsDealt.set(0);
        int level = GameRecord::plusOne(GameRecord::level());
        GameRecord::level.set(level);
        levelLabel->setString(eng::format("LEVEL %d", level));
        int stage = GameRecord::plusOne(GameRecord::progressStage());
        GameRecord::progressStage.set(stage);
        flgProgress = stage;
        progressBar->setSprite(eng::Sprite::create(eng::format("progress_%d.png", flgBg)));
        rotateSpecialFlags();
        if (GameRecord::level() % 2 != 0)
            lvlUp1();
        else
            lvlUp();
    }

    if (SCORE > GameRecord::bestScore()) {
        GameRecord::bestScore.set(SCORE);
        bestScoreLabel->setString(rules::scoreText(GameRecord::bestScore()));
        fitScoreLabels();
    }
}

void PlayArea::lvlUp() {
    // One popup at a time: a level-up reached while one is open waits for its close.
    if (levelPopup != Popup::None) {
        queuedLevelUps.push_back(true);
        return;
    }
    openLevelPopup(true);
}

void PlayArea::lvlUp1() {
    if (levelPopup != Popup::None) {
        queuedLevelUps.push_back(false);
        return;
    }
    openLevelPopup(false);
}

void PlayArea::openLevelPopup(bool withReward) {
    const float sx = design::sx(), sy = design::sy(), stdY = design::stdScaleY();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    playSound("level_complete.mp3");
    runAction(eng::Sequence::create(eng::DelayTime::create(rules::timing::kLevelUpAdDelaySeconds),
                                    eng::CallFunc::create([] { ServiceBridge::ShowadmobFullAd(); })));

    auto close = [this, withReward](eng::Node*) {
        if (withReward)
            GameRecord::together([this] { funClose(); });
        else
            funClose1();
    };
    auto bgItem = eng::MenuItemImage::create("bg_blank.png", "bg_blank.png", close);
    bgItem->setPosition(win.width / 2, win.height / 2);
    bgItem->setScale(sx, sy);
    auto bgMenu = eng::Menu::create(std::move(bgItem));
    bgMenu->setPosition(0, 0);
    levelBgMenu = addChild(std::move(bgMenu), 50);

    levelPopupImage = addChild(eng::Sprite::create(eng::format("level_up_pop_%d.png", design::themePictureIndex())), 55);
    levelPopupImage->setPosition(design::pos(384, 590));
    levelPopupImage->setScale(sx, stdY);

    auto text = [&](const std::string& s, float size, eng::Color3B colour, float y) {
        auto* l = addChild(eng::Label::createWithTTF(s, "GOTHICB.TTF", size, eng::TextAlign::Center), 60);
        l->setColor(colour);
        l->setPosition(design::pos(384, y));
        l->setScale(sx, stdY);
        return l;
    };
    levelTitle = text("LEVEL UP!", 100, eng::Color3B::yellow(), withReward ? 720 : 700);
    std::string praise;
    if (arc4random() % 3 == 0)
        praise = "Keep Going... ";
    else
        praise = arc4random() % 2 != 0 ? "Well done.." : "You are great";
    levelPraise = text(praise, 70, eng::Color3B::white(), withReward ? 620 : 550);
    levelReward = nullptr;
    if (withReward) {
        const char* line = GameRecord::discardsUsed() != 0 ? "You Earend \n1 skip bricks"
                                                                               : "You Earend \n1 hammer.";
        levelReward = text(line, 70, eng::Color3B::white(), 480);
    }

    auto closeItem = eng::MenuItemImage::create("close_button.png", "close_button.png", close);
    closeItem->setPosition(design::pos(620, 820));
    closeItem->setScale(sx, stdY);
    auto closeMenu = eng::Menu::create(std::move(closeItem));
    closeMenu->setPosition(0, 0);
    levelCloseMenu = addChild(std::move(closeMenu), 250);

    setKeypadEnabled(false);
    levelPopup = withReward ? Popup::LevelUp : Popup::LevelUpNoReward;
}

void PlayArea::removeLevelPopup() {
    levelBgMenu->removeFromParent();
    levelPopupImage->removeFromParent();
    levelTitle->removeFromParent();
    levelPraise->removeFromParent();
    levelCloseMenu->removeFromParent();
    if (levelReward) levelReward->removeFromParent();
    levelBgMenu = nullptr;
    levelPopupImage = nullptr;
    levelTitle = nullptr;
    levelPraise = nullptr;
    levelReward = nullptr;
    levelCloseMenu = nullptr;
    levelPopup = Popup::None;
    setKeypadEnabled(true);
}

void PlayArea::showHammerCount() {
    hammerCountLabel->setScale(1);
    hammerVideoBadge->setScale(0);
    hammerCountLabel->setString(eng::format("%d", GameRecord::hammers()));
}

void PlayArea::flyRewardHammer(eng::Vec2 from, float delaySeconds, float flightSeconds) {
    std::vector<eng::ActionPtr> steps;
    if (delaySeconds > 0) {
        steps.push_back(eng::DelayTime::create(delaySeconds));
        steps.push_back(eng::Place::create(from));
    } else {
        rewardHammer->setPosition(from);
    }
    steps.push_back(eng::MoveTo::create(flightSeconds, hammerButton->getPosition()));
    steps.push_back(eng::Place::create(design::parkingPosition()));
    steps.push_back(eng::CallFunc::create([this] { showHammerCount(); }));
    rewardHammer->runAction(eng::Sequence::create(std::move(steps)));
}

void PlayArea::funClose() {
    if (levelPopup == Popup::None) return;
    playSound("tap button.mp3");
    removeLevelPopup();
    // The reward is decided now, from the discards used at this moment.
    int used = GameRecord::discardsUsed();
    if (used != 0) {
        used = GameRecord::minusOne(used);
        GameRecord::discardsUsed.set(used);
        discardCounterLabel->setString(eng::format("%d/2", used));
        discardFill->setPercentage(rules::kDiscardFillPercentPerUse * static_cast<float>(used));
    } else {
        GameRecord::hammers.set(GameRecord::plusOne(GameRecord::hammers()));
        flyRewardHammer(design::pos(384, 512), rules::timing::kRewardHammerDelaySeconds,
                        rules::timing::kRewardHammerFlightSeconds);
    }
    openQueuedLevelUp();
}

void PlayArea::funClose1() {
    if (levelPopup == Popup::None) return;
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
