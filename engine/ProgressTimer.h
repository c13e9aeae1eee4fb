#pragma once
// Shows part of a sprite: a bar growing from a midpoint, or a radial sweep.
#include <memory>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };
    static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> sprite);
    explicit ProgressTimer(std::unique_ptr<Sprite> sprite);
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setSprite(std::unique_ptr<Sprite> sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // The part of the sprite shown, in 0..1 of its picture (bar type).
    Rect visiblePart() const;
    void draw(FrameList& out, const Affine& world, float opacity) const override;

private:
    std::unique_ptr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace eng
