#pragma once
// What every menu screen does the same way: how a screen is put in its scene,
// how touches are located and tested against buttons, the press feedback and
// its busy marking, the tap sound, the sound switch and the input switch.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "shell/PressSteps.h"

namespace menu {

// A button marked busy by its press feedback sits at this opacity; ready at 255.
inline constexpr uint8_t kReadyOpacity = 255;
inline constexpr uint8_t kBusyOpacity = 254;
inline constexpr const char* kTapSound = "tap button.mp3";
inline constexpr const char* kFont = "GOTHICB.TTF";

// The scene holding one screen; the scene carries the screen's class name.
using eng::sceneWith;

// Standard scale: full width, Scale_XY of the height.
float standardScaleX();
float standardScaleY();
void setStandardScale(eng::Node* node);
// Full-screen pictures use the plain design factors.
void setFullScreenScale(eng::Node* node);
// A picture, or a label in the menu font, added to a screen at a design
// position and at the standard scale: what most of a menu screen is made of.
eng::Sprite* placeSprite(eng::Node* screen, const std::string& file, float x, float y, int z = 0);
eng::Label* placeLabel(eng::Node* screen, const std::string& text, float size, float x, float y, eng::Color3B colour);

// One single-touch listener on the screen. Every callback stores the touch in
// `location` (the screen's own coordinates); the began callback then runs
// onBegan and claims the touch.
void listenForTouches(eng::Layer* screen, std::function<void()> onBegan, bool swallow = false);

// A button is hit when its bounding box holds `location`.
bool isHit(const eng::Node* button);
// Idle: no action running. Ready: not marked busy.
bool isIdle(const eng::Node* node);
bool isReady(const eng::Node* button);

// Scale down and back; then the delay d (shell/PressSteps.h), then whatever follows.
using design::pressSteps;
template <class... Then>
eng::ActionPtr pressFeedback(float d, Then&&... then) {
    return eng::Sequence::create(pressSteps(d), std::forward<Then>(then)...);
}
// The press feedback between an instant fade to the busy opacity and one back
// to ready: the button is busy for 0.4 s + d.
eng::ActionPtr pressFeedbackBusy(float d);
// Invisible (scale 0) until the delay is over, then snaps to three times its
// size and shrinks into place in 0.1 s.
eng::ActionPtr popIn(float delay);

void clickedSound();
// What every screen's back key does first: its timers stop and so do the sound effects.
void stopForBackKey(eng::Node* screen);
// The engine's event dispatcher serves every screen at once.
void setInputEnabled(bool on);

// The sound switch. Menu and pause screens also silence the music; the game
// over screen leaves the music alone.
struct SoundButtonLook {
    const char* onImage;
    const char* offImage;
    bool withMusic;
    // Whether the tap sound comes before the volume is raised on switching on.
    bool tapBeforeRaise;
};
const char* soundImage(const SoundButtonLook& look);
// Applies the current setting to the audio engine (when a screen is built).
void applySound(const SoundButtonLook& look);
// The press on the sound button: busy marking with d = 0.5 s, then the switch.
void toggleSound(eng::Sprite* button, const SoundButtonLook& look);

inline constexpr eng::Color3B kWhite{255, 255, 255};
inline constexpr eng::Color3B kGold{244, 207, 4};

// What the pause and game over screens both show, in this creation order: the
// themed background, home and sound buttons, the level, the title, the score
// and the best score beside the cup. Sizes and heights are each screen's own.
struct ScoreCard {
    eng::Sprite* background = nullptr;
    eng::Sprite* homeButton = nullptr;
    eng::Sprite* soundButton = nullptr;
    eng::Label* level = nullptr;
    eng::Label* title = nullptr;
    eng::Label* score = nullptr;
    eng::Sprite* cup = nullptr;
    eng::Label* best = nullptr;
};
struct ScoreCardLayout {
    int homeZ;
    float levelSize, levelY;
    const char* title;
    float titleSize, titleY;
    eng::Color3B titleColour;
    float scoreSize, scoreY;
    float bestY;  // the cup stands 4 units higher
};
// Raises the record's best score to SCORE first, so the card shows it.
ScoreCard placeScoreCard(eng::Layer* screen, const SoundButtonLook& sound, const ScoreCardLayout& layout);

}  // namespace menu
