/*
 * Keeps one texture cache reference for the current file name and turns the node's size, colour
 * and flip into an image command appended to the frame list.
 */
#include "engine/Sprite.h"

#include "engine/Director.h"
#include "engine/TextureCache.h"

namespace eng {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) { return std::make_unique<Sprite>(file); }

Sprite::Sprite(const std::string& file) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(file);
}

Sprite::~Sprite() {
    // Gives back the reference setTexture took; an empty name took none.
    if (!file_.empty()) TextureCache::get()->release(file_);
}

void Sprite::setTexture(const std::string& file) {
    // Without this, a repeated name would be released just before being retained again.
    if (file == file_) return;
    auto* cache = TextureCache::get();
    if (!file_.empty()) cache->release(file_);
    file_ = file;
    if (!file_.empty()) cache->retain(file_);
    Backend* b = Director::getInstance()->backend();
    setContentSize(b && !file_.empty() ? b->imageSize(file_) : Size{});
}

void Sprite::drawPart(FrameList& out, const Affine& world, float opacity, Rect part, float radial) const {
    if (file_.empty() || opacity <= 0) return;
    Size cs = getContentSize();
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.file = file_;
    c.width = cs.width;
    c.height = cs.height;
    c.opacity = opacity;
    c.color = getColor();
    c.source = part;
    c.radial = radial;
    c.transform = world;
    // Mirrors within the picture's own width before world applies: x becomes width - x, so at
    // width 100 the point 30 lands on 70.
    if (flippedX_) c.transform = world * Affine{-1, 0, 0, 1, cs.width, 0};
    out.commands.push_back(std::move(c));
}

void Sprite::draw(FrameList& out, const Affine& world, float opacity) const {
    drawPart(out, world, opacity, Rect(0, 0, 1, 1), -1);
}

}  // namespace eng
