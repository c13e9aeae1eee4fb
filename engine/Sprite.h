#pragma once
// A picture from a file; its size is the picture's size.
#include <memory>
#include <string>

#include "engine/Node.h"

namespace eng {

class Sprite : public Node {
public:
    static std::unique_ptr<Sprite> create(const std::string& file);
    explicit Sprite(const std::string& file);
    ~Sprite() override;
    void setTexture(const std::string& file);
    const std::string& getTexture() const { return file_; }
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void draw(FrameList& out, const Affine& world, float opacity) const override;

    // Drawn part of the picture in 0..1 (used by progress bars).
    void drawPart(FrameList& out, const Affine& world, float opacity, Rect part, float radial) const;

private:
    std::string file_;
    bool flippedX_ = false;
};

}  // namespace eng
