#pragma once
// Where the game's picture goes on a screen of any shape. The layout is made
// on the 768 x 1024 design grid and squeezes nearly every picture to 0.76 of
// its height; it was meant for a tall phone screen that the grid is stretched
// over. The game area therefore has that tall shape, 768 : 1024 / 0.76 (about
// 9 : 16), and the grid is stretched over it, 1/0.76 more upwards than across:
// a picture shown at the usual squeeze keeps its own proportions, so its
// circles stay round. The area is as large as the screen allows and centred;
// the rest of the screen (the bars) continues the screen's background.
// Plain arithmetic, shared by the desktop window, the browser page and captures.
#include "engine/Backend.h"
#include "engine/Geometry.h"

namespace eng::presentation {

inline constexpr float kDesignW = 768, kDesignH = 1024;
// The squeeze the layout applies, which the area's shape undoes.
inline constexpr float kLayoutSqueeze = 0.76f;
// Height over width of the game area.
inline constexpr float kAspect = kDesignH / kLayoutSqueeze / kDesignW;
// From this many screen pixels per design unit on, pictures painted at
// twice the design size are the sharper choice.
inline constexpr float kDenseFrom = 1.5f;

// The game area inside an output of outW x outH pixels (y down from the top).
struct Viewport {
    float x = 0, y = 0, w = 0, h = 0;
    float outW = 0, outH = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    // Output pixels per design unit, across and upwards.
    float scaleX() const { return w / kDesignW; }
    float scaleY() const { return h / kDesignH; }
    // A design point (y up) on the output, and back.
    Vec2 toOutput(Vec2 design) const { return {x + design.x * scaleX(), y + (kDesignH - design.y) * scaleY()}; }
    Vec2 toDesign(Vec2 output) const;
    // Whether the area leaves part of the output uncovered.
    bool hasBars() const { return w < outW || h < outH; }
    // The scale at which a picture over the whole area, enlarged about the
    // area's centre, covers the whole output.
    float coverFactor() const;
};

// The largest area of the game's shape inside the output, centred, in whole pixels.
Viewport fit(float outW, float outH);
// A window of the game's shape as large as fits in maxW x maxH, in whole pixels.
Size windowFor(float maxW, float maxH);
// The screen's own background: the first opaque picture that covers the
// whole design grid, or null. Enlarged, it fills the bars.
const DrawCommand* backdrop(const FrameList& frame);
// How dark the bars are laid over the enlarged background, 0..1.
inline constexpr float kBarsDim = 0.25f;

// The size of a picture of the game area at one pixel per design unit
// across (captures).
Size captureSize();

// Whether the art painted at twice the design size should be used.
inline bool wantsDenseArt(const Viewport& v) { return v.scaleX() >= kDenseFrom; }

}  // namespace eng::presentation
