#pragma once
// The only door from the engine to the platform. The engine builds a list of
// draw commands each frame and hands it over; the backend owns pictures, fonts,
// sound and the window (if any). Headless, SDL2 and browser backends implement it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

// File names and texts are views into the nodes' own strings: a frame's list is
// consumed (presented or captured) before any node can change.
struct DrawCommand {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    // Maps the node's content rectangle (0,0)-(width,height), y up, to design units.
    Affine transform;
    float width = 0, height = 0;
    float opacity = 1;             // 0..1
    Color3B color;                 // tint for images, colour for text
    bool additive = false;         // additive blending (particles)
    // Image: file and the visible part of it, in 0..1 of the picture (y up).
    std::string_view file;
    Rect source{0, 0, 1, 1};
    // Radial progress: fraction of the full turn shown (clockwise from 12 o'clock); <0 = off.
    float radial = -1;
    // Text
    std::string_view text;
    std::string_view font;
    float fontSize = 0;
    TextAlign align = TextAlign::Center;
    // Names and texts compare by their contents.
    bool operator==(const DrawCommand&) const = default;
};

class Node;

// A node that actions move in this frame, with what it draws (its children
// included). A backend that can play motion by itself (the browser's
// compositor) may show those commands apart, moved as the actions will move
// the node (engine/MotionForecast.h), and let frames go undrawn meanwhile.
struct Motion {
    const Node* node = nullptr;  // valid while the frame is presented
    uint64_t id = 0;             // the node's identity, never reused
    size_t first = 0, count = 0; // its commands in the frame's list
    Affine parentWorld;          // where its parent puts it
    Affine local;                // its own transform in this frame
};

struct FrameList {
    std::vector<DrawCommand> commands;
    Color3B clear{0, 0, 0};
    // Only for a backend that plays motion: the moving nodes, none inside another.
    bool collectMotions = false;
    std::vector<Motion> motions;
    uint64_t number = 0;  // frames run before this one was built
    // Two frames are the same when they paint the same.
    bool operator==(const FrameList& o) const { return commands == o.commands && clear == o.clear; }
};

class Backend {
public:
    virtual ~Backend() = default;

    // Pictures and text --------------------------------------------------
    // Size in pixels of a picture file (relative to the asset folder); {0,0} when missing.
    virtual Size imageSize(const std::string& file) = 0;
    // Size of a (possibly multi-line) text drawn with a TTF font at a point size.
    virtual Size textSize(const std::string& font, float size, const std::string& text) = 0;
    // Pictures that will be drawn soon: a backend may get them ready meanwhile.
    virtual void prefetchImages(const std::vector<std::string>& /*files*/) {}
    // Drops backend resources for pictures that no node uses any more.
    virtual void releaseImages(const std::vector<std::string>& files) = 0;

    // Drawing ------------------------------------------------------------
    virtual void present(const FrameList& frame) = 0;
    // Whether present() needs each frame's commands (a headless run only builds them for captures).
    virtual bool wantsFrames() const { return true; }
    // Whether present() wants the frame's moving nodes (FrameList::motions).
    virtual bool playsMotion() const { return false; }
    // Whether the node (Motion::id) moves on the output by itself since the
    // last present: frames that only advance its actions need not be drawn.
    virtual bool isPlaying(uint64_t /*node*/) const { return false; }
    // Renders the given frame into a PNG file; false when it could not be written.
    virtual bool capture(const FrameList& frame, const std::string& pngPath) = 0;

    // Audio --------------------------------------------------------------
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual void stopAllEffects() = 0;

    // Full path of an asset file (particle descriptions are read by the engine itself).
    virtual std::string resolvePath(const std::string& file) { return file; }

    // Files that were asked for but do not exist in the asset folder.
    virtual std::vector<std::string> missingFiles() const { return {}; }
};

}  // namespace eng
