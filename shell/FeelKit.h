#pragma once
// The play screen's decoration, each piece on nodes of its own that it adds
// to a layer and removes when it is over: nothing here ever runs an action on
// a node the rules look at, and every piece ends, so a still screen goes
// still again. Under reduced motion the pieces keep their colour and their
// timing but give up the movement (no squash, shake, rise or particles).
#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace feel {

// Seconds each piece lasts, so that callers can put pieces one after another.
inline constexpr float kSquashSeconds = 0.32f;
inline constexpr float kFloatSeconds = 0.9f;
inline constexpr float kShakeSeconds = 0.32f;
inline constexpr float kBurstSeconds = 1.3f;

// A copy of `picture` at `at` that squashes flat, stretches tall and settles,
// drawn over the brick it stands for (a little larger, so that the brick
// never shows around it), with a white flash fading off it.
void squash(eng::Node* layer, const std::string& picture, eng::Vec2 at);

// A particle burst from a description file, removed once its particles are gone.
void burst(eng::Node* layer, const std::string& plist, eng::Vec2 at);

// "+N" in gold, floating up from `at` and fading.
void floatScore(eng::Node* layer, long long points, eng::Vec2 at);

// A line of the game's own text on a picture (a caption's pill, a ribbon), as
// one node: the text is decorative, so it is none of the screen's texts.
eng::Node* textOn(eng::Node* layer, const std::string& picture, const std::string& text, float size,
                  eng::Color3B colour, eng::Vec2 at);

// A short side-to-side shake of a node of one's own, back to where it was.
void shake(eng::Node* node);

// A soft tinted glow that swells and fades at `at` (a counter taking its
// 2048, a refused button), `size` design units across at its widest.
void pulse(eng::Node* layer, eng::Vec2 at, eng::Color3B tint, float size);

// A picture with its text that pops in at `at`, holds, and fades; `seconds` in all.
eng::Node* popIn(eng::Node* layer, const std::string& picture, const std::string& text, eng::Vec2 at, float seconds,
                 float scale = 1.0f);

// A picture with its text that pops in at `at` after `delay` seconds and stays.
// `textSize` 0 takes the picture's own (small on a caption's pill, big on a ribbon).
eng::Node* stamp(eng::Node* layer, const std::string& picture, const std::string& text, eng::Vec2 at, float delay,
                 float scale = 1.0f, float textSize = 0);

// The words of captions and ribbons: white on the dark pill, gold on a ribbon.
inline constexpr eng::Color3B kCaptionInk{255, 255, 255};
inline constexpr eng::Color3B kRibbonInk{255, 226, 92};

}  // namespace feel
