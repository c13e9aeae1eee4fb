// Building the play screen: the HUD in its fixed order, the board restored from
// the record, the first-play hand hint, input and the per-frame update. Nothing
// is created later; the rules only move, show, hide and re-text these nodes.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "play/PlayFeel.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

namespace {

using namespace rules::timing;


constexpr eng::Color3B kTheme2Level{151, 85, 80};
constexpr eng::Color3B kTheme2Score{94, 95, 95};
constexpr eng::Color3B kBestGold{255, 186, 0};

}  // namespace

PlayArea::PlayArea() = default;
PlayArea::~PlayArea() = default;

std::unique_ptr<eng::Scene> PlayArea::createScene() { return eng::sceneWith<PlayArea>("PlayArea"); }

void PlayArea::applyThemeColours() {
    bool theme2 = flgBg == 2;
    levelLabel->setColor(theme2 ? kTheme2Level : eng::Color3B::white());
    scoreLabel->setColor(theme2 ? kTheme2Score : eng::Color3B::white());
    bestScoreLabel->setColor(theme2 ? kTheme2Score : kBestGold);
}

void PlayArea::startDiscardPulse() {
    const float sx = design::sx(), sy = design::stdScaleY();
    auto pulse = [&] {
        return eng::Sequence::create(eng::ScaleTo::create(kDiscardPulseStepSeconds, 1.05f * sx, 1.05f * sy),
                                     eng::ScaleTo::create(kDiscardPulseStepSeconds, sx, sy));
    };
    discardButton->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::DelayTime::create(kDiscardPulsePauseSeconds), pulse(), pulse()), kForever));
}

void PlayArea::onKeyReleased(int keyCode) {
    if (keyCode == eng::kKeyBack) flow::mainMenu();
}

namespace {

std::unique_ptr<eng::Label> hudLabel(const std::string& text, float size) {
    return eng::Label::createWithTTF(text, "GOTHICB.TTF", size);
}

eng::Vec2 centreOf(const eng::Node* n) { return {n->getContentSize().width / 2, n->getContentSize().height / 2}; }

void standard(eng::Node* n) { n->setScale(design::sx(), design::stdScaleY()); }

}  // namespace

eng::Sprite* PlayArea::placeSprite(const std::string& file, float x, float y, int z) {
    auto* s = addChild(eng::Sprite::create(file), z);
    s->setPosition(design::pos(x, y));
    standard(s);
    return s;
}

// The nodes are created in this order, the order of the screen's texts, and
// nothing is created later: the rules only move, show, hide and re-text them.
bool PlayArea::init() {
    startFreshScreen();
    buildBackgrounds();
    buildProgress();
    buildScoreRow();
    buildDiscardButton();
    buildHammerButton();
    buildGiftBox();
    // 14. The board.
    restoreBoard();
    buildHandAndDust();
    startPlay();
    // The feel of play watches from nodes of its own, built last.
    PlayFeel::attachTo(this);
    return true;
}

void PlayArea::startFreshScreen() {
    auto* director = eng::Director::getInstance();
    // 1. Globals of a freshly built screen.
    flgBgOld = flgBg;
    stageScore = 0;
    SCORE = GameRecord::score();
    isPauseGameOver = false;
    // 2. Input.
    setKeypadEnabled(true);
    director->getEventDispatcher()->setEnabled(true);
}

void PlayArea::buildBackgrounds() {
    const float sx = design::sx(), sy = design::sy();
    // 3. Backgrounds and the drop line.
    background = addChild(eng::Sprite::create(eng::format("bg_%d.png", flgBg)), 0);
    background->setPosition(design::pos(384, 512));
    background->setScale(sx, sy);
    topBackground = addChild(eng::Sprite::create(eng::format("bg_up_%d.png", flgBg)), 0);
    topBackground->setPosition(design::pos(384, 630));
    topBackground->setScale(sx, 0.95f * sy);
    dropLine = placeSprite("line.png", 384, 740);
}

void PlayArea::buildProgress() {
    // 4. Progress frame, bar and level label.
    flgProgress = GameRecord::progressStage();
    progressFrame = placeSprite(eng::format("progressbar_%d.png", flgBg), 635, 920);
    auto bar = eng::ProgressTimer::create(eng::Sprite::create(eng::format("progress_%d.png", flgBg)));
    bar->setType(eng::ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    auto level = hudLabel(eng::format("LEVEL %d", GameRecord::level()), 20);
    level->setPosition(230, 25);
    level->setAnchorPoint({1, 0.5f});
    levelLabel = progressFrame->addChild(std::move(level));
    // 5. Progress within the current stage.
    if (flgProgress > 1) {
        stageStart = rules::stageStartScore(flgProgress);
        stageScore = SCORE - stageStart;
        progressScore = rules::progressPercent(SCORE, flgProgress);
    } else {
        // Stage 1 begins at 0 and spans 50 points.
        progressScore = SCORE / 50.0f;
    }
    bar->setPercentage(progressScore);
    standard(bar.get());
    bar->setPosition(design::pos(635, 920));
    progressBar = addChild(std::move(bar), 0, 0);
}

void PlayArea::buildScoreRow() {
    const float stdY = design::stdScaleY();
    // 6. Pause button.
    pauseButton = placeSprite(eng::format("pause_button_%d.png", design::themePictureIndex()), 40, 990);
    // 7. The 2048 counter, hidden until this game has made a 2048.
    int made = GameRecord::made2048();
    counterBox = placeSprite(eng::format("small_box_%d.png", static_cast<int>(arc4random() % 11) + 1), 135, 930);
    auto counter = hudLabel(eng::format("x%d", made), 30);
    counter->setColor(eng::Color3B::white());
    counter->setPosition(centreOf(counterBox));
    counterLabel = counterBox->addChild(std::move(counter));
    if (made == 0) counterBox->setScale(0, stdY);
    // 8. Score.
    scoreLabel = addChild(hudLabel(rules::scoreText(SCORE), 45), 0);
    scoreLabel->setPosition(design::pos(150, 990));
    standard(scoreLabel);
    // 9. Cup and best score (right edge at x 690).
    cupIcon = placeSprite(eng::format("cup_%d.png", design::themePictureIndex()), 728, 990);
    bestScoreLabel = addChild(hudLabel(rules::scoreText(GameRecord::bestScore()), 35), 0);
    bestScoreLabel->setPosition(design::pos(690, 990));
    bestScoreLabel->setAnchorPoint({1, 0.5f});
    standard(bestScoreLabel);
    fitScoreLabels();
    applyThemeColours();
}

void PlayArea::buildDiscardButton() {
    // 10. Discard button with its fill, overlay and counter.
    int discardsUsed = GameRecord::discardsUsed();
    discardGlow = placeSprite("skip_bricks_glow.png", 660, 820);
    discardGlow->setVisible(false);
    discardButton = placeSprite("discard_video_button_fill_0.png", 660, 820, 1);
    auto fill = eng::ProgressTimer::create(eng::Sprite::create("discard_video_button_fill_1.png"));
    fill->setType(eng::ProgressTimer::Type::Bar);
    fill->setMidpoint({0.5f, 0});
    fill->setBarChangeRate({0, 1});
    fill->setPosition(discardButton->getPosition());
    standard(fill.get());
    fill->setPercentage(rules::kDiscardFillPercentPerUse * static_cast<float>(discardsUsed));
    discardFill = addChild(std::move(fill), 0);
    discardOverlay = addChild(eng::Sprite::create("discard_video_button_fill_2.png"), 0);
    discardOverlay->setPosition(discardButton->getPosition());
    standard(discardOverlay);
    auto discards = hudLabel(eng::format("%d/2", discardsUsed), 28);
    discards->setColor(eng::Color3B::white());
    discards->setPosition(115, 70);
    discardCounterLabel = discardOverlay->addChild(std::move(discards));
}

void PlayArea::buildHammerButton() {
    const float sx = design::sx(), sy = design::sy();
    const eng::Vec2 parked = design::parkingPosition();
    // 11. Hammer button: the count while hammers are left, else the video badge.
    int hammers = GameRecord::hammers();
    hammerGlow = placeSprite("hammer_button_glow.png", 75, 820);
    hammerGlow->setVisible(false);
    hammerButton = placeSprite("hammer_button.png", 75, 820);
    flying2048 = addChild(eng::Sprite::create("big_bricks_11.png"), 40);
    flying2048->setPosition(parked);
    standard(flying2048);
    auto count = hudLabel(eng::format("%d", hammers), 25);
    count->setColor(eng::Color3B::yellow());
    count->setPosition(36, 15);
    count->setScale(0);
    hammerCountLabel = hammerButton->addChild(std::move(count));
    auto badge = eng::Sprite::create(eng::format("hammer_video_button_%d.png", design::themePictureIndex()));
    badge->setPosition(36, 15);
    badge->setScale(0);
    hammerVideoBadge = hammerButton->addChild(std::move(badge));
    if (hammers >= 1)
        hammerCountLabel->setScale(1);
    else
        hammerVideoBadge->setScale(1);
    auto icon = eng::Sprite::create("hammer_in_button.png");
    icon->setPosition(35, 63);
    hammerIcon = hammerButton->addChild(std::move(icon));
    // 12. Hammer flight, reward hammer, hint and crush effect.
    flyingHammer = addChild(eng::Sprite::create("hammer_use_1.png"), 40);
    flyingHammer->setAnchorPoint({0.5f, 0});
    flyingHammer->setPosition(parked);
    standard(flyingHammer);
    rewardHammer = addChild(eng::Sprite::create("hammer_in_button.png"), 100);
    rewardHammer->setPosition(parked);
    standard(rewardHammer);
    hammerHintLabel = addChild(hudLabel("Tap on any top bricks to crush ", 30), 0);
    hammerHintLabel->setColor(eng::Color3B::white());
    hammerHintLabel->setPosition({384 * sx, dropLine->getPositionY() + 20 * sy});
    standard(hammerHintLabel);
    hammerHintLabel->setVisible(false);
    crushEffect = addChild(eng::Sprite::create("effect_1_1.png"), 30);
    crushEffect->setPosition(design::pos(384, 512));
    crushEffect->setScale(0);
}

void PlayArea::buildGiftBox() {
    const float sx = design::sx(), sy = design::sy();
    // 13. Gift box, bobbing every two seconds.
    giftBox = addChild(eng::Sprite::create("gift_box.png"), 0);
    giftBox->setPosition({180 * sx, hammerButton->getPositionY()});
    standard(giftBox);
    giftBox->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(kGiftBobPauseSeconds), eng::JumpBy::create(kGiftBobSeconds, {0, 0}, 5 * sy, 2))));
}

void PlayArea::buildHandAndDust() {
    const float sx = design::sx(), stdY = design::stdScaleY();
    const eng::Vec2 parked = design::parkingPosition();
    // 15. Both discards used: invite to a video.
    if (discardFill->getPercentage() == 100) startDiscardPulse();
    // 16. Dust emitter, placed before each use.
    dustEmitter = addChild(eng::ParticleSystem::create("dustFall.plist"), 40);
    dustEmitter->setScale(sx, stdY);
    dustEmitter->stopSystem();
    // 17. Hand hint.
    handHint = addChild(eng::Sprite::create("hand_indication.png"), 100);
    handHint->setAnchorPoint({0.2f, 0.8f});
    handHint->setPosition(parked);
    standard(handHint);
}

void PlayArea::startPlay() {
    auto* director = eng::Director::getInstance();
    // 18. Every column open; the per-frame update runs. It only looks at
    // what moves and timers left, so a still board lets the loop sleep.
    openColumns = 4;
    scheduleUpdate(eng::UpdateDue::OnChange);
    // 19. First play: the hand shows the drag, only column 0 takes bricks.
    if (!GameRecord::tutorialDone()) {
        runHandLoop(kHandFirstDelaySeconds);
        if (slot[0][0]->getTag() != 0) handHint->setOpacity(kHintSecond);
        openColumns = 1;
    }
    // 20. Touch.
    eng::TouchListener touch;
    touch.onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    touch.onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    touch.onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    touch.swallowTouches = false;
    director->getEventDispatcher()->addTouchListener(std::move(touch), this);
    director->getEventDispatcher()->setEnabled(true);
    // 21. The two bricks slide in from above.
    for (int k = 0; k < 2; ++k)
        brick[k]->runAction(eng::Sequence::create(eng::DelayTime::create(kBricksSlideDelaySeconds),
                                                  eng::MoveTo::create(kBricksSlideSeconds, homePos[k])));
}
