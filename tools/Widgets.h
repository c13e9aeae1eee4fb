// Building blocks shared by many pictures: button bodies, panels, bricks.
// All take on-screen units of the current context.
#pragma once

#include <string>

#include "Colour.h"
#include "Icons.h"

namespace art {

// Glossy round button with a darker lip, white rim and soft shadow; the icon
// glyph is painted white in the face.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb base, const Glyph& icon = nullptr);
// Face-only variant used when the caller paints a coloured icon itself.
void roundButtonBody(cairo_t* cr, double cx, double cy, double r, Rgb base);

// Rounded rectangle button body (pill when r >= h/2).
void boxButtonBody(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base);

// Popup panel: shadow, edge, gradient face and an inner highlight line.
void panelBody(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom, Rgb edge);

// Ribbon banner across (x .. x+w) centred on cy, with folded tails. Its
// edges bow upwards by `arch` of its height, and its tails hang `drop` of
// its height lower than the band.
struct RibbonShape {
    double arch = 0.12, drop = 0.28;
};
void ribbon(cairo_t* cr, double x, double cy, double w, double h, Rgb face, Rgb deep, RibbonShape shape = {});

// A brick of exponent n (1..11) filling the rectangle, with its number.
void paintBrick(cairo_t* cr, double x, double y, double w, double h, int n);
// Brick body of any colour without a number (specials, previews).
void brickBody(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool rim = true);
// Number text in brick style, fitted into the given box.
void brickNumber(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double maxCap, Rgb base);

}  // namespace art
