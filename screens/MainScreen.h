#pragma once
// The menu between games: animated title, pulsing play button and a row of
// more games, sound, rate us and colour. The back key asks the host to offer
// leaving the application.
#include "engine/Sprite.h"
#include "screens/MenuScreen.h"

class MainScreen : public MenuScreen<MainScreen, "MainScreen"> {
public:
    static Pictures pictures();
    bool init();

    // Fades over to a new play screen.
    void newGame();

private:
    void onTouch() override;
    void onBackKey() override;

    eng::Sprite* background_ = nullptr;
    eng::Sprite* title1_ = nullptr;
    eng::Sprite* title2_ = nullptr;
    eng::Sprite* playButton_ = nullptr;
    eng::Sprite* soundButton_ = nullptr;
    eng::Sprite* moreGamesButton_ = nullptr;
    eng::Sprite* rateButton_ = nullptr;
    eng::Sprite* colourButton_ = nullptr;
};
