#pragma once
// Drawing pieces for what the host shows over the game (the ad stand-ins and
// the exit prompt): plain rectangles and centred text in design units, as
// draw commands appended after the game's own.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Backend.h"

namespace overlay {

inline constexpr const char* kFont = "GOTHICB.TTF";

// Draw commands and the texts they point into.
struct Canvas {
    std::vector<eng::DrawCommand> commands;
    std::deque<std::string> texts;
    void clear() {
        commands.clear();
        texts.clear();
    }
};

void fill(Canvas& out, const eng::Rect& r, eng::Color3B colour, float opacity = 1);
// Text centred on `centre`; its block is measured by the backend like a label's.
void text(Canvas& out, eng::Backend& metrics, const std::string& s, float size, eng::Vec2 centre,
          eng::Color3B colour, float opacity = 1);
// A picture from the asset folder, w x h design units centred on `centre`,
// tinted (multiplied) with `tint`;
// false (nothing drawn) when the picture is not there.
bool picture(Canvas& out, eng::Backend& metrics, const std::string& file, eng::Vec2 centre, float w, float h,
             float opacity = 1, eng::Color3B tint = {255, 255, 255});
// A frame `thickness` wide drawn inside the edge of `r`.
void frame(Canvas& out, const eng::Rect& r, float thickness, eng::Color3B colour, float opacity = 1);
// The keyboard's focus ring around `r`: a bright band with a dark rim, seen on
// light and dark screens alike.
void focusRing(Canvas& out, const eng::Rect& r);
// A filled button with a centred caption.
void button(Canvas& out, eng::Backend& metrics, const eng::Rect& r, const std::string& caption, eng::Color3B face,
            eng::Color3B ink);

}  // namespace overlay
