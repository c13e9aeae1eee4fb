/*
 * Works out which output pixels differ between two draw lists. addChanges() finds the differing
 * commands, bounds() turns each into a pixel rectangle, and Region gathers these into a short
 * list. Region's rectangles never overlap one another, and merging only enlarges what is covered,
 * so no added pixel is lost.
 */
#include "engine/RepaintRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::repaint {

PixelRect PixelRect::united(const PixelRect& o) const {
    // An empty rectangle must not take part in the min and max: the default one would stretch the
    // union to the corner (0, 0).
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::clippedTo(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Every empty result becomes the default rectangle, so empty results compare equal.
    return r.empty() ? PixelRect{} : r;
}

namespace {

PixelRect wholeOutput(const presentation::Viewport& game) {
    return {0, 0, static_cast<int>(std::ceil(game.outW)), static_cast<int>(std::ceil(game.outH))};
}

// Glyphs may reach past their advance and the font's box (italics, accents).
constexpr float kTextRoom = 0.5f;

}  // namespace

PixelRect bounds(const DrawCommand& c, const presentation::Viewport& game) {
    float w = c.width, h = c.height, room = 0;
    if (c.kind == DrawCommand::Kind::Text) {
        if (!(w > 0) || !(h > 0)) return wholeOutput(game);
        room = kTextRoom * c.fontSize;
    }
    // The min and max with 0 also cover a negative width or height, where the rectangle extends to
    // the other side of the origin.
    const float x0 = std::min(0.0f, w) - room, x1 = std::max(0.0f, w) + room;
    const float y0 = std::min(0.0f, h) - room, y1 = std::max(0.0f, h) + room;
    const Rect design = transformRect({x0, y0, x1 - x0, y1 - y0}, c.transform);
    // Design y points up and output y down, so the top left output corner comes from the largest
    // design y.
    const Vec2 a = game.toOutput({design.minX(), design.maxY()});
    const Vec2 b = game.toOutput({design.maxX(), design.minY()});
    // Converting a float outside int's range is undefined. A quarter of that range also leaves
    // room for the extra pixel and for x1 - x0 without overflow.
    const float lim = static_cast<float>(std::numeric_limits<int>::max() / 4);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        std::fabs(a.x) > lim || std::fabs(a.y) > lim || std::fabs(b.x) > lim || std::fabs(b.y) > lim)
        return wholeOutput(game);
    // Edges at 10.3 and 20.6 become 9 and 22: rounded outward to 10 and 21, then one more each
    // way.
    return {static_cast<int>(std::floor(std::min(a.x, b.x))) - 1, static_cast<int>(std::floor(std::min(a.y, b.y))) - 1,
            static_cast<int>(std::ceil(std::max(a.x, b.x))) + 1, static_cast<int>(std::ceil(std::max(a.y, b.y))) + 1};
}

PixelRect area(const presentation::Viewport& game) {
    return {static_cast<int>(game.x), static_cast<int>(game.y), static_cast<int>(game.x + game.w),
            static_cast<int>(game.y + game.h)};
}

void Region::add(PixelRect r) {
    if (r.empty()) return;
    // A rectangle that overlaps others swallows them, and may then overlap more.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (it->touches(r)) {
                r = r.united(*it);
                rects_.erase(it);
                merged = true;
                // The erase invalidates the iterator, and the grown r may now overlap rectangles
                // already passed, so the scan starts over.
                break;
            }
        }
    }
    rects_.push_back(r);
    // The limit is at least 1, so there are two or more rectangles here and the starting pair 0
    // and 1 exists.
    while (rects_.size() > max_) {
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                // The growth is the number of unwanted pixels a merge brings in: two 10 x 10
                // squares side by side with a gap of 10 unite to 300 pixels, a growth of 100.
                const long long growth = rects_[i].united(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (growth < best) best = growth, bi = i, bj = j;
            }
        const PixelRect u = rects_[bi].united(rects_[bj]);
        // bj is the larger index, so erasing it first leaves bi pointing at the right rectangle.
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bi));
        // The union may overlap a third rectangle: add it anew.
        add(u);
    }
}

long long Region::area() const {
    // A plain sum counts no pixel twice, because add() keeps the rectangles apart.
    long long sum = 0;
    for (const PixelRect& r : rects_) sum += r.area();
    return sum;
}

bool Region::touches(const PixelRect& r) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const PixelRect& q) { return q.touches(r); });
}

void addChanges(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                const presentation::Viewport& game, Region& region) {
    const std::size_t nb = before.size(), na = after.size();
    std::size_t head = 0;
    while (head < nb && head < na && before[head] == after[head]) ++head;
    // The tail stops where the head ended, so no command is matched twice. With A B C D before and
    // A X D after, head and tail are 1, leaving B and C against X.
    std::size_t tail = 0;
    while (tail < nb - head && tail < na - head && before[nb - 1 - tail] == after[na - 1 - tail]) ++tail;
    const std::size_t mb = nb - head - tail, ma = na - head - tail;
    for (std::size_t i = 0; i < std::max(mb, ma); ++i) {
        const DrawCommand* old = i < mb ? &before[head + i] : nullptr;
        const DrawCommand* now = i < ma ? &after[head + i] : nullptr;
        // Equal counts mean both pointers are set, so they can be compared; an unchanged command
        // between two changed ones is left out.
        if (mb == ma && *old == *now) continue;
        // A moved command needs both places: the old one to be cleared and the new one to be
        // painted.
        if (old) region.add(bounds(*old, game));
        if (now) region.add(bounds(*now, game));
    }
}

}  // namespace eng::repaint
