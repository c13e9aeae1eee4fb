/*
 * Builds the main menu and maps touches to actions. init() resets the score, places the pictures
 * with their looping animations, and only then listens for touches and enables input. onTouch()
 * tests one button after another and returns at the first match, so a touch triggers at most one
 * action. Play leaves through a short timer, the colour button opens the themes, and the back key
 * exits the game.
 */
#include "screens/MainScreen.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "plugins/Review.h"
#include "screens/MenuConventions.h"
#include "services/ServiceBridge.h"
#include "shell/AppSettings.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

namespace {
const menu::SoundButtonLook kSoundLook{"sound_on_button.png", "sound_off_button.png", true, false};

// The row buttons never stop this, so they are never idle: only their opacity tells.
eng::ActionPtr rowIdle() {
    // One round lasts 8 seconds: 3 of waiting, then two hops in 5. The jump distance is zero, so
    // the button ends where it began and the loop does not drift.
    return eng::RepeatForever::create(eng::EaseBounceInOut::create(eng::Sequence::create(
        eng::DelayTime::create(3.0f), eng::JumpBy::create(5.0f, {0, 0}, 5 * design::sy(), 2))));
}

// The delay staggers the two title pictures: with 0 the first lands at 0.5 s, just as the second,
// with 0.5, starts to fall and lands at 1 s. Each then hops twice on the spot.
eng::ActionPtr titleDrop(float delay) {
    return eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveTo::create(0.5f, design::pos(400, 780)),
                                 eng::JumpBy::create(1.0f, {0, 0}, 5 * design::sy(), 2));
}
}  // namespace

std::vector<std::string> MainScreen::pictures() {
    // The sound picture is asked for through the same look that init() uses, so the list follows
    // the current setting.
    return {"main_bg.png",      menu::soundImage(kSoundLook), "main_color_button.png", "title_ani_1.png",
            "title_ani_2.png", "more_game_button.png",       "play_button.png",       "rateus_button.png"};
}

bool MainScreen::init() {
    ServiceBridge::showAd();
    SCORE = 0;
    setKeypadEnabled(true);
    eng::Audio::get()->stopAllEffects();

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto place = [this](const char* file, float x, float y) { return menu::placeSprite(this, file, x, y); };

    background_ = addChild(eng::Sprite::create("main_bg.png"));
    background_->setPosition(win.width * 0.5f, win.height * 0.5f);
    menu::setFullScreenScale(background_);

    // The row shares y 210 with steps of 128 in x: more games 320, sound 448, rate 576, colour
    // 704. Keep the spacing when moving one.
    soundButton_ = place(menu::soundImage(kSoundLook), 448, 210);
    soundButton_->runAction(rowIdle());
    menu::applySound(kSoundLook);

    colourButton_ = place("main_color_button.png", 704, 210);
    colourButton_->runAction(rowIdle());

    // Both title pictures start at the same point, high above their resting place at y 780.
    title1_ = place("title_ani_1.png", 400, 1300);
    title1_->runAction(titleDrop(0));
    title2_ = place("title_ani_2.png", 400, 1300);
    title2_->runAction(titleDrop(0.5f));

    moreGamesButton_ = place("more_game_button.png", 320, 210);
    moreGamesButton_->runAction(rowIdle());

    playButton_ = place("play_button.png", 384, 420);
    // A 3-second pulse: grow to 105 percent, shrink back, rest. ScaleTo sets an absolute scale, so
    // the standard scale must be multiplied in.
    playButton_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(1.0f, 1.05f * menu::standardScaleX(), 1.05f * menu::standardScaleY()),
        eng::ScaleTo::create(1.0f, menu::standardScaleX(), menu::standardScaleY()), eng::DelayTime::create(1.0f))));

    rateButton_ = place("rateus_button.png", 576, 210);
    rateButton_->runAction(rowIdle());

    listenForTouches();
    menu::setInputEnabled(true);
    return true;
}

void MainScreen::onTouch() {
    // There is no idle test here, because the endless animations would make it fail for good.
    auto pressable = [](const eng::Node* b) { return menu::isHit(b) && menu::isReady(b); };

    if (pressable(playButton_)) {
        clickedSound();
        // Nothing more may reach any button until the play screen is built; it switches input back on.
        menu::setInputEnabled(false);
        playButton_->runAction(menu::pressFeedbackBusy(0.5f));
        ServiceBridge::ShowadmobFullAd();
        // The 0.3 s wait leaves time for the press to show before the screen changes. Input is
        // already off, so no second press can start another game.
        scheduleOnce([this](float) { newGame(); }, 0.3f, "newGame");
        return;
    }
    if (pressable(soundButton_)) {
        menu::toggleSound(soundButton_, kSoundLook);
        return;
    }
    if (pressable(colourButton_)) {
        clickedSound();
        // The busy opacity is set at once and marks the button as not ready, so further presses
        // are refused until 0.5 s after the themes are opened.
        colourButton_->runAction(eng::Sequence::create(
            eng::FadeTo::create(0, menu::kBusyOpacity), menu::pressSteps(0),
            eng::CallFunc::create([] { flow::themes(); }),
            eng::DelayTime::create(0.5f), eng::FadeTo::create(0, menu::kReadyOpacity)));
        return;
    }
    if (pressable(rateButton_)) {
        clickedSound();
        rateButton_->runAction(menu::pressFeedbackBusy(1.0f));
        plugin::Review::show(true);
        return;
    }
    if (pressable(moreGamesButton_)) {
        clickedSound();
        moreGamesButton_->runAction(menu::pressFeedbackBusy(1.0f));
        ServiceBridge::MoreGameLink(AppSettings::current().developerPage);
        return;
    }
}

void MainScreen::newGame() { flow::play(); }

void MainScreen::onBackKey() { ServiceBridge::exitGame(); }
