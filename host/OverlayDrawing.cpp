/*
 * Builds draw commands for simple shapes, pictures and texts and appends them to a Canvas in call
 * order. Fill, text and picture each make at most one command; frame, focusRing and button are put
 * together from fill and text. A command's text or file name refers to a string kept in the
 * canvas's deque, whose elements stay in place as more are appended, so both lists have to be
 * cleared together.
 */
#include "host/OverlayDrawing.h"

#include <algorithm>

namespace overlay {

void fill(Canvas& out, const eng::Rect& r, eng::Color3B colour, float opacity) {
    eng::DrawCommand c;
    // An Image command with no file set stands for a plain coloured rectangle.
    c.kind = eng::DrawCommand::Kind::Image;
    c.transform = eng::Affine::translate(r.minX(), r.minY());
    c.width = r.size.width;
    c.height = r.size.height;
    c.color = colour;
    c.opacity = opacity;
    out.commands.push_back(c);
}

void text(Canvas& out, eng::Backend& metrics, const std::string& s, float size, eng::Vec2 centre,
          eng::Color3B colour, float opacity) {
    const eng::Size block = metrics.textSize(kFont, size, s);
    // Leaving here adds neither a command nor a stored string.
    if (block.width <= 0 || block.height <= 0) return;
    eng::DrawCommand c;
    c.kind = eng::DrawCommand::Kind::Text;
    c.text = out.texts.emplace_back(s);
    c.font = kFont;
    c.fontSize = size;
    c.align = eng::TextAlign::Center;
    c.width = block.width;
    c.height = block.height;
    // The transform places the block's minimum corner: a 100 x 20 block centred on (384, 512) goes
    // to (334, 502).
    c.transform = eng::Affine::translate(centre.x - block.width / 2, centre.y - block.height / 2);
    c.color = colour;
    c.opacity = opacity;
    out.commands.push_back(c);
}

bool picture(Canvas& out, eng::Backend& metrics, const std::string& file, eng::Vec2 centre, float w, float h,
             float opacity, eng::Color3B tint) {
    const eng::Size size = metrics.imageSize(file);
    // The picture's own size only tells whether it exists; it is drawn at w x h whatever its
    // proportions.
    if (size.width <= 0 || size.height <= 0) return false;
    eng::DrawCommand c;
    c.kind = eng::DrawCommand::Kind::Image;
    c.file = out.texts.emplace_back(file);
    c.transform = eng::Affine::translate(centre.x - w / 2, centre.y - h / 2);
    c.width = w;
    c.height = h;
    c.color = tint;
    c.opacity = opacity;
    out.commands.push_back(c);
    return true;
}

void frame(Canvas& out, const eng::Rect& r, float thickness, eng::Color3B colour, float opacity) {
    // Half of each side is the limit, so that opposite bands never overlap: a 10 x 40 rectangle
    // with thickness 8 gets t = 5 and side bands 30 high.
    const float t = std::min({thickness, r.size.width / 2, r.size.height / 2});
    fill(out, {r.minX(), r.minY(), r.size.width, t}, colour, opacity);
    fill(out, {r.minX(), r.maxY() - t, r.size.width, t}, colour, opacity);
    // The side bands leave out the corners, which the first two bands already cover; otherwise a
    // translucent frame would be denser there.
    fill(out, {r.minX(), r.minY() + t, t, r.size.height - 2 * t}, colour, opacity);
    fill(out, {r.maxX() - t, r.minY() + t, t, r.size.height - 2 * t}, colour, opacity);
}

void focusRing(Canvas& out, const eng::Rect& r) {
    // The outer rectangle is 9 units larger on each side, so the 9 wide dark band ends right at
    // the edge of `r` and covers none of it. The bright band starts 2 units in and is 5 wide,
    // which leaves 2 dark units on both sides of it.
    const eng::Rect outer{r.minX() - 9, r.minY() - 9, r.size.width + 18, r.size.height + 18};
    frame(out, outer, 9, {40, 24, 8}, 0.85f);
    frame(out, {outer.minX() + 2, outer.minY() + 2, outer.size.width - 4, outer.size.height - 4}, 5,
          {255, 214, 64});
}

void button(Canvas& out, eng::Backend& metrics, const eng::Rect& r, const std::string& caption, eng::Color3B face,
            eng::Color3B ink) {
    fill(out, r, face);
    text(out, metrics, caption, r.size.height * 0.45f, {r.midX(), r.midY()}, ink);
}

}  // namespace overlay
