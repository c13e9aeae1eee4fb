#include "screens/GameOver.h"

#include "engine/Audio.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "board/BoardRules.h"
#include "screens/MenuConventions.h"
#include "services/ServiceBridge.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

namespace {
// The music keeps playing as it was: this screen's switch is for effects only.
const menu::SoundButtonLook kSoundLook{"g_sound_on_button.png", "g_sound_off_button.png", false, true};
const eng::Color3B kWhite{255, 255, 255};
const eng::Color3B kGold{244, 207, 4};
}  // namespace

std::unique_ptr<eng::Scene> GameOver::createScene() { return menu::sceneWith<GameOver>("GameOver"); }

bool GameOver::init() {
    setKeypadEnabled(false);
    menu::setInputEnabled(false);
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([this] {
                                        ServiceBridge::ShowadmobFullAd();
                                        clearData();
                                    })));
    isPauseGameOver = true;

    if (SCORE > GameRecord::bestScore()) {
        GameRecord::setBestScore(SCORE);
    }

    auto place = [this](const std::string& file, float x, float y, int z) {
        return menu::placeSprite(this, file, x, y, z);
    };
    auto text = [this](const std::string& s, float size, float x, float y, eng::Color3B colour) {
        return menu::placeLabel(this, s, size, x, y, colour);
    };

    background_ = addChild(eng::Sprite::create(eng::format("g_bg_%d.png", flgBg)));
    background_->setPosition(design::pos(384, 512));
    menu::setFullScreenScale(background_);

    homeButton_ = place("g_home_button.png", 50, 980, 100);
    soundButton_ = place(menu::soundImage(kSoundLook), 718, 980, 0);
    menu::applySound(kSoundLook);

    levelLabel_ = text(eng::format("LEVEL %d", GameRecord::level()), 50, 384, 876, kWhite);
    titleLabel_ = text("GAME OVER", 100, 384, 745, kGold);
    scoreLabel_ = text(rules::scoreText(GameRecord::score(), SCORE), 90, 384, 570, kWhite);
    cup_ = place("cup_pause.png", 280, 434, 0);
    const float best = GameRecord::bestScore();
    bestLabel_ = text(rules::scoreText(best, best), 55, 360, 430, kGold);
    bestLabel_->setAnchorPoint({0, 0.5f});

    replayButton_ = place(eng::format("btn_%d.png", 1), 460, 250, 0);
    replayButton_->setScale(0, 0);
    replayButton_->runAction(menu::popIn(0.6f));

    menu::listenForTouches(this, [this] { onTouch(); });
    menu::setInputEnabled(true);
    return true;
}

void GameOver::clearData() {
    setKeypadEnabled(true);
    menu::setInputEnabled(true);
    GameRecord::resetForNewGame();
}

void GameOver::onTouch() {

    if (menu::isHit(homeButton_) && menu::isIdle(homeButton_)) {
        isPauseGameOver = false;
        clickedSound();
        clearData();
        homeButton_->runAction(menu::pressFeedback(1.0f, eng::CallFunc::create([this] {
                                                       // No back key may start a game once the menu is on its way.
                                                       setKeypadEnabled(false);
                                                       flow::mainMenu();
                                                   }),
                                                   eng::DelayTime::create(1.0f)));
        menu::setInputEnabled(false);
        return;
    }
    if (menu::isHit(replayButton_) && menu::isIdle(replayButton_) && menu::isReady(replayButton_)) {
        isPauseGameOver = false;
        clickedSound();
        replayButton_->runAction(menu::pressFeedback(1.0f));
        menu::setInputEnabled(false);
        clearData();
        flow::newGame();
        return;
    }
    if (menu::isHit(soundButton_) && menu::isReady(soundButton_)) {
        menu::toggleSound(soundButton_, kSoundLook);
        return;
    }
}

void GameOver::clickedSound() { menu::clickedSound(); }

void GameOver::onKeyReleased(int keyCode) {
    if (keyCode != eng::kKeyBack) return;
    unscheduleAllCallbacks();
    eng::Audio::get()->stopAllEffects();
    clearData();
    flow::newGame();
}
