#include "screens/GameOver.h"

#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "board/BoardRules.h"
#include "screens/MenuConventions.h"
#include "services/ServiceBridge.h"
#include "shell/FeelKit.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

namespace {
// The music keeps playing as it was: this screen's switch is for effects only.
const menu::SoundButtonLook kSoundLook{"g_sound_on_button.png", "g_sound_off_button.png", false, true};
}  // namespace

bool GameOver::init() {
    setKeypadEnabled(false);
    menu::setInputEnabled(false);
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([this] {
                                        ServiceBridge::ShowadmobFullAd();
                                        clearData();
                                    })));
    isPauseGameOver = true;

    card_ = menu::placeScoreCard(this, kSoundLook, {100, 50, 876, "GAME OVER", 100, 745, menu::kGold, 90, 570, 430});

    // Why the game ended, and a banner when it raised a best that stood before it,
    // each popping in once the fade from the board is over.
    feel::stamp(this, "caption_bar.png", "The board is full", design::pos(384, 817), 1.0f, 0.75f, 40);
    if (GameRecord::bestRaised()) {
        GameRecord::bestRaised.set(false);
        feel::stamp(this, "ribbon_best.png", "NEW BEST!", design::pos(384, 656), 1.25f, 1.25f);
    }

    replayButton_ = menu::placeSprite(this, eng::format("btn_%d.png", 1), 460, 250);
    replayButton_->setScale(0, 0);
    replayButton_->runAction(menu::popIn(0.6f));

    listenForTouches();
    menu::setInputEnabled(true);
    return true;
}

void GameOver::clearData() {
    setKeypadEnabled(true);
    menu::setInputEnabled(true);
    GameRecord::resetForNewGame();
}

void GameOver::onTouch() {

    // A button still running an action is not idle, so a second press during its feedback is
    // ignored.
    if (menu::isHit(card_.homeButton) && menu::isIdle(card_.homeButton)) {
        isPauseGameOver = false;
        clickedSound();
        clearData();
        card_.homeButton->runAction(menu::pressFeedback(1.0f, eng::CallFunc::create([this] {
                                                       // No back key may start a game once the menu is on its way.
                                                       setKeypadEnabled(false);
                                                       flow::mainMenu();
                                                   }),
                                                   eng::DelayTime::create(1.0f)));
        // Must come after clearData(), which switches input on; the other order would leave the
        // buttons live while the menu is on its way.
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
    if (menu::isHit(card_.soundButton) && menu::isReady(card_.soundButton)) {
        menu::toggleSound(card_.soundButton, kSoundLook);
        return;
    }
}

// Acts like replay, not home: it resets the record and starts a new game.
void GameOver::onBackKey() {
    menu::stopForBackKey(this);
    clearData();
    flow::newGame();
}
