/*
 * Places the tall game area inside an output of any size and converts points between the two.
 * fit() computes the viewport that the other functions build on, and an empty one is its answer to
 * a size that is not positive.
 */
#include "engine/Presentation.h"

#include <algorithm>
#include <cmath>

namespace eng::presentation {

Vec2 Viewport::toDesign(Vec2 output) const {
    if (empty()) return {};
    return {(output.x - x) / scaleX(), kDesignH - (output.y - y) / scaleY()};
}

float Viewport::coverFactor() const {
    if (empty()) return 1;
    // The farther of the output's edges from the area's centre, in area halves.
    const float cx = x + w / 2, cy = y + h / 2;
    const float across = std::max(cx, outW - cx) / (w / 2);
    const float up = std::max(cy, outH - cy) / (h / 2);
    return std::max({1.0f, across, up});
}

Viewport fit(float outW, float outH) {
    Viewport v;
    v.outW = outW;
    v.outH = outH;
    // Written as negations so that NaN also gives the empty viewport.
    if (!(outW > 0) || !(outH > 0)) return v;
    float w = outW, h = std::round(outW * kAspect);
    if (h > outH) {
        h = outH;
        // Rounding could carry the width past a fractional outW, hence the min.
        w = std::min(outW, std::round(outH / kAspect));
    }
    v.w = w;
    v.h = h;
    v.x = std::floor((outW - w) / 2);
    v.y = std::floor((outH - h) / 2);
    return v;
}

const DrawCommand* backdrop(const FrameList& frame) {
    for (const DrawCommand& cmd : frame.commands) {
        if (cmd.kind != DrawCommand::Kind::Image || cmd.file.empty() || cmd.opacity < 0.99f) continue;
        const Rect r = transformRect({0, 0, cmd.width, cmd.height}, cmd.transform);
        if (r.minX() <= 1 && r.maxX() >= kDesignW - 1 && r.minY() <= 1 && r.maxY() >= kDesignH - 1) return &cmd;
    }
    return nullptr;
}

// The extra pixel keeps height from being the limit: 768 wide gives 1347.4, rounded to 1347, so
// the width stays 768.
Size captureSize() { return windowFor(kDesignW, kDesignW * kAspect + 1); }

Size windowFor(float maxW, float maxH) {
    const Viewport v = fit(maxW, maxH);
    return {v.w, v.h};
}

}  // namespace eng::presentation
