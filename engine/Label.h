#pragma once
// A text line (or several, split at '\n') drawn with a TTF font. Its size comes
// from the font's real glyph metrics.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Node.h"

namespace eng {

class Label : public Node {
public:
    static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& font, float size,
                                                TextAlign align = TextAlign::Center);
    Label(const std::string& text, const std::string& font, float size, TextAlign align);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color3B c) { setColor(c); }
    void setAlignment(TextAlign a) { align_ = a; }
    const std::string& getFont() const { return font_; }
    float getFontSize() const { return size_; }
    // Creation order of labels, program-wide.
    uint64_t serial() const { return serial_; }
    // A decorative label (a caption over the play, a floating score) is drawn
    // like any other but is not one of the screen's own texts: the automation
    // dump lists it apart from them.
    void setDecorative(bool decorative) { decorative_ = decorative; }
    bool isDecorative() const { return decorative_; }
    void draw(FrameList& out, const Affine& world, float opacity) const override;

private:
    void measure();
    std::string text_, font_;
    float size_;
    TextAlign align_;
    uint64_t serial_;
    bool decorative_ = false;
};

}  // namespace eng
