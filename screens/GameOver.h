#pragma once
// Shown when a game has ended: final and best score, the interstitial a
// second in, the record reset for the next game, and home, replay and sound.
#include <memory>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "screens/MenuConventions.h"

class GameOver : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    bool init();

    // Resets the record for a new game; also switches the back key and input
    // back on, which this screen relies on.
    void clearData();
    void clickedSound();
    void onKeyReleased(int keyCode) override;

private:
    void onTouch();

    menu::ScoreCard card_;
    eng::Sprite* replayButton_ = nullptr;
};
