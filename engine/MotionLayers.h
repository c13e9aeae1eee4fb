#pragma once
// Which moving nodes an output may show on layers of their own, above a
// canvas that holds the rest of the frame: the layers then move by
// themselves and the canvas stays as it is. A layer covers everything drawn
// before it, so it must not go where a later command that stays on the
// canvas paints, nor where the host paints over the game, at any moment of
// its motion; layers keep their order among themselves. Additive blending
// needs what lies beneath, so such commands stay on the canvas. Plain
// arithmetic on output pixels, beside engine/RepaintRegion.h.
#include <cstddef>
#include <vector>

#include "engine/Backend.h"
#include "engine/Presentation.h"
#include "engine/RepaintRegion.h"

namespace eng::layers {

struct Candidate {
    std::size_t first = 0, count = 0;  // its commands in the frame, in draw order
    repaint::PixelRect swept;          // every pixel it may cover while it is shown
};

// For each candidate (sorted by `first`, ranges apart), whether it may be
// shown on a layer. `over` holds what the host paints over the game.
std::vector<bool> choose(const std::vector<DrawCommand>& commands, const std::vector<Candidate>& candidates,
                         const std::vector<repaint::PixelRect>& over, const presentation::Viewport& game);

// The pixels the commands cover when moved by each of `moves` (design units).
repaint::PixelRect swept(const DrawCommand* commands, std::size_t count, const std::vector<Affine>& moves,
                         const presentation::Viewport& game);

// The frames of a motion (output-pixel transforms, one per frame) an
// animation needs when it interpolates in straight lines between them: the
// first, the last, and wherever a line between the frames kept would put a
// corner of `box` more than `room` pixels off. A rest or a steady slide then
// takes two.
std::vector<std::size_t> keyframes(const std::vector<Affine>& moves, const repaint::PixelRect& box, float room);

}  // namespace eng::layers
