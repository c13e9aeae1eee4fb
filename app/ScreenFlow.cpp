// The screen flow: every request of shell/ScreenFlow.h turned into the scene
// change it stands for. No other file builds a screen for another one.
#include "shell/ScreenFlow.h"

#include "engine/Director.h"
#include "engine/TextureCache.h"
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

// Screens that open at once (no fade to hide the decoding) have their
// pictures decoded ahead: the menu's and the theme selection's while the
// splash shows, the pause screen's from the start of a game.
void prefetch(std::vector<std::string> files) { eng::TextureCache::get()->prefetch(files); }
void prefetchMenu() {
    prefetch(MainScreen::pictures());
    prefetch(Theme::pictures());
}
void prefetchPause() {
    prefetch(PauseGame::pictures());
    prefetch(Theme::pictures());
}

// Leaving a pause screen drops the stopped play screen beneath it as well.
void replaceAll(std::unique_ptr<eng::Scene> scene) {
    if (director()->stack().size() > 1)
        director()->replaceStack(std::move(scene));
    else
        director()->replaceScene(std::move(scene));
}

}  // namespace

void firstScreen() {
    director()->runWithScene(SplaceScreen::createScene());
    prefetchMenu();
}
std::vector<std::string> firstScreenPictures() { return SplaceScreen::pictures(); }
void mainMenu() { replaceAll(MainScreen::createScene()); }
void play() {
    director()->replaceSceneWithFade(PlayArea::createScene(), kFadeSeconds);
    prefetchPause();
}
void newGame() {
    replaceAll(PlayArea::createScene());
    prefetchPause();
}
void pause() { director()->pushScene(PauseGame::createScene()); }
void gameOver() { director()->replaceSceneWithFade(GameOver::createScene(), kFadeSeconds); }
void themes() { director()->pushScene(Theme::createScene()); }
void back() { director()->popScene(); }

}  // namespace flow
