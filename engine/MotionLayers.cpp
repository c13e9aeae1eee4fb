#include "engine/MotionLayers.h"

namespace eng::layers {

std::vector<bool> choose(const std::vector<DrawCommand>& commands, const std::vector<Candidate>& candidates,
                         const std::vector<repaint::PixelRect>& over, const presentation::Viewport& game) {
    std::vector<bool> shown(candidates.size(), true);
    // Which candidate, if any, each command belongs to.
    std::vector<int> owner(commands.size(), -1);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (c.first + c.count > commands.size()) {
            shown[i] = false;
            continue;
        }
        for (std::size_t j = c.first; j < c.first + c.count; ++j) {
            owner[j] = static_cast<int>(i);
            if (commands[j].additive) shown[i] = false;
        }
        for (const repaint::PixelRect& r : over)
            if (r.touches(c.swept)) shown[i] = false;
    }
    std::vector<repaint::PixelRect> box(commands.size());
    for (std::size_t j = 0; j < commands.size(); ++j) box[j] = repaint::bounds(commands[j], game);
    // A candidate put back on the canvas may now paint over an earlier one.
    for (bool again = true; again;) {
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

}  // namespace eng::layers
