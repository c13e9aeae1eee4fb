#pragma once
// Shown when a game has ended: final and best score, the interstitial a
// second in, the record reset for the next game, and home, replay and sound.
#include "engine/Sprite.h"
#include "screens/MenuConventions.h"
#include "screens/MenuScreen.h"

class GameOver : public MenuScreen<GameOver, "GameOver"> {
public:
    bool init();

    // Resets the record for a new game; also switches the back key and input
    // back on, which this screen relies on.
    void clearData();

private:
    void onTouch() override;
    void onBackKey() override;

    menu::ScoreCard card_;
    eng::Sprite* replayButton_ = nullptr;
};
