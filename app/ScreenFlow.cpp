// The screen flow: every request of shell/ScreenFlow.h turned into the scene
// change it stands for. No other file builds a screen for another one.
#include "shell/ScreenFlow.h"

#include "engine/Director.h"
#include "play/PlayArea.h"
#include "screens/GameOver.h"
#include "screens/MainScreen.h"
#include "screens/PauseGame.h"
#include "screens/SplaceScreen.h"
#include "screens/Theme.h"

namespace flow {

namespace {

eng::Director* director() { return eng::Director::getInstance(); }

constexpr float kFadeSeconds = 1.0f;

// Leaving a pause screen drops the stopped play screen beneath it as well.
void replaceAll(std::unique_ptr<eng::Scene> scene) {
    if (director()->stack().size() > 1)
        director()->replaceStack(std::move(scene));
    else
        director()->replaceScene(std::move(scene));
}

}  // namespace

void firstScreen() { director()->runWithScene(SplaceScreen::createScene()); }
void mainMenu() { replaceAll(MainScreen::createScene()); }
void play() { director()->replaceSceneWithFade(PlayArea::createScene(), kFadeSeconds); }
void newGame() { replaceAll(PlayArea::createScene()); }
void pause() { director()->pushScene(PauseGame::createScene()); }
void gameOver() { director()->replaceSceneWithFade(GameOver::createScene(), kFadeSeconds); }
void themes() { director()->pushScene(Theme::createScene()); }
void back() { director()->popScene(); }

}  // namespace flow
