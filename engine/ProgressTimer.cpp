/*
 * Draws a share of an owned sprite set by a percentage. A bar gets a cut-out rectangle from
 * visiblePart(); a radial timer passes the whole picture with a fraction to sweep.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

namespace eng {

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> sprite) {
    return std::make_unique<ProgressTimer>(std::move(sprite));
}

ProgressTimer::ProgressTimer(std::unique_ptr<Sprite> sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(std::move(sprite));
}

void ProgressTimer::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

void ProgressTimer::setSprite(std::unique_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    setContentSize(sprite_ ? sprite_->getContentSize() : Size{});
}

Rect ProgressTimer::visiblePart() const {
    float alpha = percentage_ / 100.0f;
    // Half the shown extent on each axis; a rate of 0 keeps that axis whole.
    Vec2 offset{((1 - rate_.x) + alpha * rate_.x) * 0.5f, ((1 - rate_.y) + alpha * rate_.y) * 0.5f};
    Vec2 lo = midpoint_ - offset, hi = midpoint_ + offset;
    // A part reaching over an edge is shifted back, keeping its size. At 50 percent with midpoint
    // (0, 0.5) and rate (1, 0), x runs from -0.25 to 0.25 and becomes 0 to 0.5.
    if (lo.x < 0) { hi.x += -lo.x; lo.x = 0; }
    if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
    if (lo.y < 0) { hi.y += -lo.y; lo.y = 0; }
    if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ProgressTimer::draw(FrameList& out, const Affine& world, float opacity) const {
    if (!sprite_ || percentage_ <= 0) return;
    if (type_ == Type::Bar) {
        Rect part = visiblePart();
        if (part.size.width <= 0 || part.size.height <= 0) return;
        sprite_->drawPart(out, world, opacity, part, -1);
    } else {
        sprite_->drawPart(out, world, opacity, Rect(0, 0, 1, 1), percentage_ / 100.0f);
    }
}

}  // namespace eng
