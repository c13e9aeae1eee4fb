#include "play/HudLabelFit.h"

#include <algorithm>


namespace hud_fit {

float shrinkToClear(const eng::Rect& box, float anchorX, const std::vector<eng::Rect>& neighbours) {
    float factor = 1;
    const float left = anchorX - box.minX(), right = box.maxX() - anchorX;
    for (const eng::Rect& n : neighbours) {
        const bool sameRows = n.minY() < box.maxY() && box.minY() < n.maxY();
        if (!sameRows) continue;
        if (n.maxX() <= anchorX && left > 0) {
            factor = std::min(factor, std::max(0.0f, anchorX - n.maxX() - kGap) / left);
        } else if (n.minX() >= anchorX && right > 0) {
            factor = std::min(factor, std::max(0.0f, n.minX() - anchorX - kGap) / right);
        }
    }
    return std::max(0.0f, factor);
}

}  // namespace hud_fit
