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

}  // namespace

PlayArea::PlayArea() = default;
PlayArea::~PlayArea() = default;

std::unique_ptr<eng::Scene> PlayArea::createScene() { return eng::sceneWith<PlayArea>("PlayArea"); }

void PlayArea::startDiscardPulse() { powerUps_.startDiscardPulse(); }

void PlayArea::onKeyReleased(int keyCode) {
    if (keyCode == eng::kKeyBack) flow::mainMenu();
}

namespace {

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
    board_.setScore(SCORE);
    clockStart_ = director->time();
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
    board_.setStageAndLevel(flgProgress, GameRecord::level());
    // 5. Progress within the current stage.
    if (board_.stage() > 1) {
        stageStart = rules::stageStartScore(board_.stage());
        stageScore = board_.score() - stageStart;
        progressScore = rules::progressPercent(board_.score(), board_.stage());
    } else {
        // Stage 1 begins at 0 and spans 50 points.
        progressScore = board_.score() / 50.0f;
    }
    board_.setProgress(progressScore);
    hud_.buildLevelBar(this, board_.level(), board_.progress());
}

void PlayArea::buildScoreRow() {
    // 6. Pause button, 7. the 2048 counter, 8. score, 9. cup and best score.
    hud_.buildScoreRow(this, SCORE, GameRecord::bestScore(), GameRecord::made2048());
}

void PlayArea::buildDiscardButton() {
    // 10. Discard button with its fill, overlay and counter.
    powerUps_.addDiscardButton(this, GameRecord::discardsUsed());
}

void PlayArea::buildHammerButton() {
    // 11. Hammer button: the count while hammers are left, else the video badge.
    powerUps_.addHammerButton(this);
    flying2048 = addChild(eng::Sprite::create("big_bricks_11.png"), 40);
    flying2048->setPosition(design::parkingPosition());
    standard(flying2048);
    // 12. Hammer flight, reward hammer, hint and crush effect.
    powerUps_.addHammerParts(this, GameRecord::hammers(), dropLine->getPositionY());
}

void PlayArea::buildGiftBox() {
    // 13. Gift box, bobbing every two seconds.
    powerUps_.addGiftBox(this);
}

void PlayArea::buildHandAndDust() {
    const eng::Vec2 parked = design::parkingPosition();
    // 15. Both discards used: invite to a video.
    if (!powerUps_.discardLeft()) startDiscardPulse();
    // 16. Dust emitter, placed before each use.
    view_.addDust(this);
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
        if (board_.brick(0, 0) != 0) setHint(Board::Hint::Second);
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
    runOnCurrent(eng::Sequence::create(eng::DelayTime::create(kBricksSlideDelaySeconds),
                                       eng::MoveTo::create(kBricksSlideSeconds, view_.home(0))));
    nextBrick()->runAction(eng::Sequence::create(eng::DelayTime::create(kBricksSlideDelaySeconds),
                                                 eng::MoveTo::create(kBricksSlideSeconds, view_.home(1))));
}

Board::Time PlayArea::playTime() const {
    const Board::Time now = coveredSince_ >= 0 ? coveredSince_ : eng::Director::getInstance()->time();
    return now - clockStart_;
}

void PlayArea::onEnter() {
    eng::Layer::onEnter();
    if (coveredSince_ >= 0) clockStart_ += eng::Director::getInstance()->time() - coveredSince_;
    coveredSince_ = -1;
}

void PlayArea::onExit() {
    coveredSince_ = eng::Director::getInstance()->time();
    eng::Layer::onExit();
}
