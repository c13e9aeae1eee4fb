#pragma once
// The part of an output a new frame changes. Two draw lists painted in order
// over the same background leave the same pixel wherever every command that
// differs between them (in either list) paints nothing; redrawing just the
// region those commands cover, in order, with everything that reaches into
// it, gives the same picture as a full repaint. Plain arithmetic on output
// pixels (y down), so a backend whose every full repaint is costly (the
// browser's canvas) paints only a button's pulse.
#include <cstddef>
#include <vector>

#include "engine/Backend.h"
#include "engine/Presentation.h"

namespace eng::repaint {

// Output pixels [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool touches(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect united(const PixelRect& o) const;
    PixelRect clippedTo(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// The pixels a command may paint on when the design grid lies on `game`:
// its transformed rectangle's bounds rounded outward, with a pixel more for
// smoothing, and room around text for glyphs that reach past their box. A
// command whose bounds cannot be told (not finite, text without a size)
// covers the whole output.
PixelRect bounds(const DrawCommand& c, const presentation::Viewport& game);
// The game area's own pixels.
PixelRect area(const presentation::Viewport& game);

// A few rectangles that hold every pixel added; overlapping ones merge, and
// beyond the limit the two whose union grows the least.
class Region {
public:
    explicit Region(std::size_t maxRects = 4) : max_(maxRects < 1 ? 1 : maxRects) {}
    void add(PixelRect r);
    const std::vector<PixelRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    long long area() const;
    bool touches(const PixelRect& r) const;

private:
    std::size_t max_;
    std::vector<PixelRect> rects_;
};

// Adds to `region` the bounds of every command that differs between the two
// lists. Commands are matched from both ends; in between, equal counts pair
// up one by one, otherwise every command there counts as changed.
void addChanges(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                const presentation::Viewport& game, Region& region);

}  // namespace eng::repaint
