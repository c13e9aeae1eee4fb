#pragma once
// Pushed over the stopped play screen: level, score and best score, resume,
// restart, home, the sound switch, the theme choice and the how-to-play panel.
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "screens/MenuConventions.h"
#include "screens/MenuScreen.h"

class PauseGame : public MenuScreen<PauseGame, "PauseGame"> {
public:
    static Pictures pictures();
    bool init();

    void funHowToPlay();
    void funCloseHowToPlay();
    // Runs only once the colour button has been pressed: re-skins the
    // background when the theme screen above has changed the theme.
    void update(float dt) override;

private:
    void onTouch() override;
    void onBackKey() override;
    // A scene change has been asked for.
    void leaving();
    bool howToPlayOpen() const { return blankMenu_ != nullptr; }

    menu::ScoreCard card_;
    eng::Sprite* resumeButton_ = nullptr;
    eng::Sprite* restartButton_ = nullptr;
    eng::Sprite* colourButton_ = nullptr;
    eng::Sprite* infoButton_ = nullptr;

    eng::MenuItemImage* blankItem_ = nullptr;
    eng::Menu* blankMenu_ = nullptr;
    eng::Sprite* howToPlay_ = nullptr;
    eng::MenuItemImage* closeItem_ = nullptr;
    eng::Menu* closeMenu_ = nullptr;
};
