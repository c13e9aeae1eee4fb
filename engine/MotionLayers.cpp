/*
 * Decides which moving parts of a frame can be lifted off the canvas, and works out the pixels and
 * key frames a motion needs. choose() starts by accepting every candidate and then only takes some
 * away, testing the box of a whole motion, so a clash at one moment rules the layer out for all of
 * it. swept() measures such a box from the commands and their moves. keyframes() keeps no link to
 * the others and works on output-pixel transforms.
 */
#include "engine/MotionLayers.h"

#include <algorithm>
#include <cmath>

namespace eng::layers {

std::vector<bool> choose(const std::vector<DrawCommand>& commands, const std::vector<Candidate>& candidates,
                         const std::vector<repaint::PixelRect>& over, const presentation::Viewport& game) {
    std::vector<bool> shown(candidates.size(), true);
    // Most frames of play have no candidate: nothing to measure then.
    if (candidates.empty()) return shown;
    // Which candidate, if any, each command belongs to.
    std::vector<int> owner(commands.size(), -1);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        // A range that runs past the commands is refused, and its commands keep owner -1, so they
        // count as painted on the canvas.
        if (c.first + c.count > commands.size()) {
            shown[i] = false;
            continue;
        }
        for (std::size_t j = c.first; j < c.first + c.count; ++j) {
            owner[j] = static_cast<int>(i);
            // One additive command is enough to keep the whole candidate on the canvas.
            if (commands[j].additive) shown[i] = false;
        }
        for (const repaint::PixelRect& r : over)
            if (r.touches(c.swept)) shown[i] = false;
    }
    // Measured once, since the loop below may compare the same boxes in several passes.
    std::vector<repaint::PixelRect> box(commands.size());
    for (std::size_t j = 0; j < commands.size(); ++j) box[j] = repaint::bounds(commands[j], game);
    // A candidate put back on the canvas may now paint over an earlier one.
    for (bool again = true; again;) {
        // `shown` only goes from true to false, so the passes come to an end. Say B is drawn after
        // A: if B is refused in this pass, its commands become canvas paint, and the next pass
        // refuses A when they touch its swept box.
        again = false;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (!shown[i]) continue;
            const Candidate& c = candidates[i];
            for (std::size_t j = c.first + c.count; j < commands.size(); ++j) {
                const int o = owner[j];
                if (o >= 0 && shown[static_cast<std::size_t>(o)]) continue;
                if (box[j].touches(c.swept)) {
                    shown[i] = false;
                    again = true;
                    break;
                }
            }
        }
    }
    return shown;
}

repaint::PixelRect swept(const DrawCommand* commands, std::size_t count, const std::vector<Affine>& moves,
                         const presentation::Viewport& game) {
    repaint::PixelRect all;
    // The first rectangle is taken as it is, so the default value of `all` never enters the union;
    // it is returned only when there are no moves or no commands.
    bool any = false;
    for (const Affine& m : moves)
        for (std::size_t j = 0; j < count; ++j) {
            DrawCommand moved = commands[j];
            moved.transform = m * moved.transform;
            const repaint::PixelRect r = repaint::bounds(moved, game);
            all = any ? all.united(r) : r;
            any = true;
        }
    return all;
}

std::vector<std::size_t> keyframes(const std::vector<Affine>& moves, const repaint::PixelRect& box, float room) {
    std::vector<std::size_t> kept;
    if (moves.empty()) return kept;
    kept.push_back(0);
    const float x0 = static_cast<float>(box.x0), x1 = static_cast<float>(box.x1);
    const float y0 = static_cast<float>(box.y0), y1 = static_cast<float>(box.y1);
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    // A point moved by a transform is linear in its six numbers, so the line
    // between two frames moves each corner along the line between its places.
    auto misses = [&](const Affine& want, const Affine& from, const Affine& to, float t) {
        for (const Vec2& p : corners) {
            const Vec2 a = from.apply(p), b = to.apply(p), w = want.apply(p);
            if (std::fabs(a.x + (b.x - a.x) * t - w.x) > room || std::fabs(a.y + (b.y - a.y) * t - w.y) > room)
                return true;
        }
        return false;
    };
    // A key every two seconds at least keeps the search short.
    constexpr std::size_t kLongest = 120;
    std::size_t start = 0;
    // Stretches the span from `start` one frame at a time and, when a frame inside it is missed,
    // closes it at end - 1, the last end that passed. For a corner at x = 0, 0, 10 and a room of
    // 1, the line puts frame 1 at 5, so frame 1 is kept.
    for (std::size_t end = 2; end < moves.size(); ++end) {
        // With 200 frames at rest the keys are 0, 120 and 199.
        if (end - start > kLongest) {
            start = end - 1;
            kept.push_back(start);
            continue;
        }
        for (std::size_t j = start + 1; j < end; ++j) {
            const float t = static_cast<float>(j - start) / static_cast<float>(end - start);
            if (misses(moves[j], moves[start], moves[end], t)) {
                start = end - 1;
                kept.push_back(start);
                break;
            }
        }
    }
    if (moves.size() > 1) kept.push_back(moves.size() - 1);
    return kept;
}

}  // namespace eng::layers
