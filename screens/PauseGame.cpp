/*
 * Shows the paused game's score card with its buttons and turns each touch into a way out, a
 * switch or the how-to-play panel. init builds everything and starts listening; onTouch then finds
 * the button from the shared touch position. Home and resume change scene from a callback inside
 * their press feedback, while restart and the back key ask for it at once. Each way out calls
 * leaving before the flow call. A theme picked on the screen above is noticed by update, which
 * compares flgBg with the value saved at the press.
 */
#include "screens/PauseGame.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "board/BoardRules.h"
#include "screens/MenuConventions.h"
#include "services/ServiceBridge.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

namespace {
// The two flags mean that the music is switched along with the effects, and that the tap sound
// starts before the volume is raised.
const menu::SoundButtonLook kSoundLook{"g_sound_on_button.png", "g_sound_off_button.png", true, true};
}  // namespace

// The names depend on the current theme and sound setting, so the list fits only the moment it is
// asked for. The how-to-play pictures are left out, as they are created when the panel opens.
std::vector<std::string> PauseGame::pictures() {
    return {eng::format("g_bg_%d.png", flgBg), "g_home_button.png", menu::soundImage(kSoundLook), "cup_pause.png",
            "btn_4.png", eng::format("btn_%d.png", 2), "color_button.png", "info_button.png"};
}

bool PauseGame::init() {
    ServiceBridge::showAd();
    clickedSound();
    isPauseGameOver = true;
    setKeypadEnabled(true);
    // The dispatcher is shared, so input that another screen left switched off would leave these
    // buttons dead.
    menu::setInputEnabled(true);

    // In order: home button z 0, level size 40 at height 906, title size 90 at 790, score size 70
    // at 660, best score at 540, which puts the cup at 544.
    card_ = menu::placeScoreCard(this, kSoundLook, {0, 40, 906, "PAUSE GAME", 90, 790, menu::kWhite, 70, 660, 540});
    auto place = [this](const std::string& file, float x, float y) { return menu::placeSprite(this, file, x, y); };

    resumeButton_ = place("btn_4.png", 384, 400);
    // place has just set the standard scale, so the zero must come after it and before the pop-in
    // starts. Resume is in place after 0.25 s, restart after 0.35 s.
    resumeButton_->setScale(0, 0);
    resumeButton_->runAction(menu::popIn(0.15f));
    restartButton_ = place(eng::format("btn_%d.png", 2), 654, 250);
    restartButton_->setScale(0, 0);
    restartButton_->runAction(menu::popIn(0.25f));

    colourButton_ = place("color_button.png", 294, 250);
    infoButton_ = place("info_button.png", 474, 250);

    listenForTouches();
    return true;
}

void PauseGame::onTouch() {

    if (menu::isHit(card_.homeButton) && menu::isIdle(card_.homeButton)) {
        isPauseGameOver = false;
        clickedSound();
        // The callback runs after 0.4 + 1.0 = 1.4 s. The delay behind it keeps an action running
        // for one more second, so isIdle refuses another tap while the scene changes.
        card_.homeButton->runAction(menu::pressFeedback(1.0f, eng::CallFunc::create([this] {
                                                       leaving();
                                                       flow::mainMenu();
                                                   }),
                                                   eng::DelayTime::create(1.0f)));
        return;
    }

    // The idle test also refuses taps while a button is still popping in.
    auto pressable = [](const eng::Node* b) { return menu::isHit(b) && menu::isIdle(b) && menu::isReady(b); };
    if (pressable(resumeButton_)) {
        clickedSound();
        resumeButton_->runAction(menu::pressFeedback(1.0f, eng::CallFunc::create([this] {
                                                         isPauseGameOver = false;
                                                         leaving();
                                                         flow::back();
                                                     }),
                                                     eng::DelayTime::create(1.0f)));
    } else if (pressable(restartButton_)) {
        ServiceBridge::ShowadmobFullAd();
        clickedSound();
        restartButton_->runAction(menu::pressFeedback(1.0f));
        // The new play screen switches input and its back key on when it is built.
        menu::setInputEnabled(false);
        // The record is reset before the new game is asked for, so the play screen cannot start
        // from the old run's values.
        GameRecord::resetFromPause();
        leaving();
        flow::newGame();
    } else if (menu::isHit(card_.soundButton) && menu::isReady(card_.soundButton)) {
        menu::toggleSound(card_.soundButton, kSoundLook);
    } else if (menu::isHit(colourButton_) && menu::isReady(colourButton_)) {
        // Saved before the theme screen opens, as update needs the old theme to recognise a
        // change.
        flgBgOld = flgBg;
        clickedSound();
        // Spelled out instead of using pressFeedbackBusy because the callback has to run before
        // the button turns ready: themes open at 0.4 s, and the button is ready at 0.9 s.
        colourButton_->runAction(eng::Sequence::create(
            eng::FadeTo::create(0, menu::kBusyOpacity), menu::pressSteps(0), eng::CallFunc::create([this] {
                flow::themes();
                scheduleUpdate();
            }),
            eng::DelayTime::create(0.5f), eng::FadeTo::create(0, menu::kReadyOpacity)));
    }

    if (menu::isHit(infoButton_) && menu::isIdle(infoButton_)) {
        clickedSound();
        infoButton_->runAction(menu::pressFeedback(2.0f));
        // The panel opens 0.5 s into the feedback, which lasts 2.4 s. The back key cancels this
        // timer if it comes first.
        scheduleOnce([this](float) { funHowToPlay(); }, 0.5f, "funHowToPlay");
    }
}

// If theme 1 was saved and 3 is chosen, the first call that sees 3 loads g_bg_3.png and stops the
// updates. If the theme was left as it was, the calls go on and return at once.
void PauseGame::update(float) {
    if (flgBg == flgBgOld) return;
    card_.background->setTexture(eng::format("g_bg_%d.png", flgBg));
    unscheduleUpdate();
}

void PauseGame::funHowToPlay() {
    // A second panel would overwrite the pointers to the first, which could then no longer be
    // removed.
    if (howToPlayOpen()) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    // This item is scaled to cover the screen beneath the picture, so a tap beside the close
    // button closes the panel too.
    auto blank = eng::MenuItemImage::create("bg_blank.png", "bg_blank.png", [this](eng::Node*) { funCloseHowToPlay(); });
    blankItem_ = blank.get();
    blankItem_->setPosition(win.width * 0.5f, win.height * 0.5f);
    menu::setFullScreenScale(blankItem_);
    auto blankMenu = eng::Menu::create(std::move(blank));
    blankMenu->setPosition(0, 0);
    blankMenu_ = addChild(std::move(blankMenu), 50);

    howToPlay_ = addChild(eng::Sprite::create("how_to_play.png"), 55);
    howToPlay_->setPosition(design::pos(384, 550));
    menu::setStandardScale(howToPlay_);

    auto close = eng::MenuItemImage::create("close_button.png", "close_button.png",
                                            [this](eng::Node*) { funCloseHowToPlay(); });
    closeItem_ = close.get();
    menu::setStandardScale(closeItem_);
    closeItem_->setPosition(design::pos(717, 880));
    auto closeMenu = eng::Menu::create(std::move(close));
    closeMenu->setPosition(0, 0);
    closeMenu_ = addChild(std::move(closeMenu), 250);

    // With the panel open the back key must not leave the pause screen. Closing the panel switches
    // the key on again.
    setKeypadEnabled(false);
}

void PauseGame::funCloseHowToPlay() {
    if (!howToPlayOpen()) return;
    clickedSound();
    blankMenu_->removeFromParent();
    howToPlay_->removeFromParent();
    closeMenu_->removeFromParent();
    // The items go with the menus that own them, so their pointers are cleared too. A null
    // blankMenu_ is what howToPlayOpen reads as closed.
    blankItem_ = nullptr;
    blankMenu_ = nullptr;
    howToPlay_ = nullptr;
    closeItem_ = nullptr;
    closeMenu_ = nullptr;
    setKeypadEnabled(true);
}

void PauseGame::leaving() {
    // Scene changes wait for the end of the frame; a back key before then must
    // not pop the screen beneath as well (or end the run on a one-screen stack).
    setKeypadEnabled(false);
}

// Leaves at once, without the 1.4 s that the resume button takes.
void PauseGame::onBackKey() {
    isPauseGameOver = false;
    menu::stopForBackKey(this);
    menu::setInputEnabled(true);
    leaving();
    flow::back();
}
