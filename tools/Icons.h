// Vector icons used on bricks, buttons and panels. Glyphs are one-colour
// shapes that paint with the source already set; the paint* functions are
// multi-coloured pictures. Sizes are the icon's rough edge length s.
#pragma once

#include <functional>

#include "Colour.h"
#include "Paint.h"

namespace art {

using Glyph = std::function<void(cairo_t*)>;

// Glyph in `colour` over a soft drop shadow.
void paintGlyph(cairo_t* cr, const Glyph& g, Rgb colour, double shadowAlpha = 0.35, double shadowDy = 2.0,
                Rgb shadowColour = kBlack);

Glyph playGlyph(double cx, double cy, double s);
Glyph pauseGlyph(double cx, double cy, double s);
Glyph homeGlyph(double cx, double cy, double s);
Glyph speakerGlyph(double cx, double cy, double s, bool on);
Glyph replayGlyph(double cx, double cy, double s);   // circular arrow around a small play sign
Glyph restartGlyph(double cx, double cy, double s);  // circular arrow
Glyph checkGlyph(double cx, double cy, double s);
Glyph crossGlyph(double cx, double cy, double s);
Glyph infoGlyph(double cx, double cy, double s);
Glyph gridGlyph(double cx, double cy, double s);
Glyph starGlyph(double cx, double cy, double s);
Glyph trashGlyph(double cx, double cy, double s);
Glyph cameraGlyph(double cx, double cy, double s);
Glyph arrowDownGlyph(double cx, double cy, double s);

// Hammer with its grip end at (gx, gy); angle 0 = head straight up,
// negative angles swing the head to the left. length = grip to head top.
void paintHammer(cairo_t* cr, double gx, double gy, double length, double angle);
void paintBomb(cairo_t* cr, double cx, double cy, double r);
void paintSpark(cairo_t* cr, double cx, double cy, double r);
void paintTrophy(cairo_t* cr, double cx, double cy, double s);
void paintGift(cairo_t* cr, double cx, double cy, double w, double h);
void paintPalette(cairo_t* cr, double cx, double cy, double s);
// Pointing hand whose index fingertip is at (tipX, tipY), pointing up-left.
void paintHand(cairo_t* cr, double tipX, double tipY, double s);
// Rainbow star badge for the wild card.
void paintRainbowStar(cairo_t* cr, double cx, double cy, double r);

}  // namespace art
