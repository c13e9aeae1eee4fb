#include "play/HudLabelFit.h"

#include <algorithm>

#include "play/PlayArea.h"
#include "shell/Globals.h"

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

namespace {

// The node's rectangle at its standard scale, whatever animation runs on it.
eng::Rect restingBox(const eng::Node* n) {
    const eng::Size cs = n->getContentSize();
    const float w = cs.width * design::sx(), h = cs.height * design::stdScaleY();
    const eng::Vec2 p = n->getPosition(), a = n->getAnchorPoint();
    return {p.x - w * a.x, p.y - h * a.y, w, h};
}

}  // namespace

void PlayArea::fitScoreLabels() {
    // The score grows towards the pause button, the best score towards the cup;
    // each also keeps clear of the other.
    auto fit = [](eng::Label* label, std::vector<eng::Rect> neighbours) {
        const eng::Rect full = restingBox(label);
        const float anchorX = full.minX() + full.size.width * label->getAnchorPoint().x;
        const float f = hud_fit::shrinkToClear(full, anchorX, neighbours);
        label->setScale(design::sx() * f, design::stdScaleY() * f);
    };
    fit(scoreLabel, {restingBox(pauseButton), restingBox(bestScoreLabel)});
    fit(bestScoreLabel, {restingBox(cupIcon), scoreLabel->getBoundingBox()});
}
