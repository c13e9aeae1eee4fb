#pragma once
// The play screen's head-up display: the level bar with its level, the pause
// button, the 2048 counter, the score and the best score, in the current
// theme's pictures and colours. It shows what it is told; it decides nothing.
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

struct PlaySnapshot;

class Hud {
public:
    // The level bar: its frame, the level and the bar filled to `percent`.
    void buildLevelBar(eng::Node* screen, int level, float percent);
    // The pause button, the 2048 counter (hidden until this game has made a
    // 2048), the score and the best score.
    void buildScoreRow(eng::Node* screen, float score, float best, int made2048);

    void showScore(float score);
    void showBest(float best);
    void showLevel(int level);
    void showProgress(float percent);
    // A new stage's empty bar, in the theme's fill.
    void newStageFill();
    void showMade2048(int made);
    // The counter appears when a game's first 2048 has flown into it.
    void revealCounter();
    eng::Vec2 counterPosition() const { return counterBox_->getPosition(); }
    // The current theme's pictures and colours, after a theme change.
    void reskin();
    // A tap at `location` (screen coordinates) on the pause button while it takes one.
    bool pauseTapped(eng::Vec2 location) const;

    // Its part of the screen's plain value.
    void describe(const eng::Node* screen, PlaySnapshot& s) const;

private:
    friend struct PlayAreaAccess;

    void applyThemeColours();
    // Shrinks the score and best-score labels that would run into a neighbour.
    void fitScoreLabels();

    // The level bar.
    eng::Sprite* progressFrame_ = nullptr;
    eng::ProgressTimer* progressBar_ = nullptr;
    eng::Label* levelLabel_ = nullptr;
    // The score row, left to right.
    eng::Sprite* pauseButton_ = nullptr;
    eng::Sprite* counterBox_ = nullptr;
    eng::Label* counterLabel_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    eng::Sprite* cupIcon_ = nullptr;
    eng::Label* bestScoreLabel_ = nullptr;
};
