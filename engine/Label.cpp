/*
 * Turns a string and a font into a text draw command whose box is measured by the backend.
 * Measuring happens at construction and when the text changes, not while drawing.
 */
#include "engine/Label.h"

#include "engine/Director.h"

namespace eng {

namespace {
uint64_t nextSerial = 1;
}

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& font, float size,
                                            TextAlign align) {
    return std::make_unique<Label>(text, font, size, align);
}

Label::Label(const std::string& text, const std::string& font, float size, TextAlign align)
    : text_(text), font_(font), size_(size), align_(align), serial_(nextSerial++) {
    setAnchorPoint({0.5f, 0.5f});
    measure();
}

void Label::setString(const std::string& text) {
    // Unchanged text skips the measuring, so setting the same string every frame costs little.
    if (text == text_) return;
    text_ = text;
    measure();
}

void Label::measure() {
    Backend* b = Director::getInstance()->backend();
    // Without a backend the size is zero, and it stays so until the text next changes, even if a
    // backend is set in between.
    setContentSize(b ? b->textSize(font_, size_, text_) : Size{});
}

void Label::draw(FrameList& out, const Affine& world, float opacity) const {
    if (text_.empty() || opacity <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.text = text_;
    c.font = font_;
    c.fontSize = size_;
    c.align = align_;
    c.color = getColor();
    c.opacity = opacity;
    c.width = getContentSize().width;
    c.height = getContentSize().height;
    c.transform = world;
    out.commands.push_back(std::move(c));
}

}  // namespace eng
