// Shape paths, gradient sources and soft shadows shared by all painters.
// Every helper works in the cairo context's current user space, so the same
// call paints correctly on stretched and plain canvases.
#pragma once

#include <cairo.h>

#include <functional>

#include "Colour.h"

namespace art {

using PathFn = std::function<void(cairo_t*)>;

inline constexpr double kPi = 3.14159265358979323846;

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pill(cairo_t* cr, double x, double y, double w, double h);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
// A star with `points` tips; rotation 0 puts a tip straight up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5, double rotation = 0);
// Star with softly rounded tips.
void roundStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5, double rotation = 0);

void setVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alphaTop = 1, double alphaBottom = 1);
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c0, Rgb c1, double a0 = 1, double a1 = 1);
void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb inner, Rgb outer, double a0 = 1,
               double a1 = 1);

// Blurred copy of the shape, tinted, offset by (dx, dy) user units, painted
// under whatever comes next. blur is a radius in user units.
void softShadow(cairo_t* cr, const PathFn& path, double blur, double dx, double dy, Rgb colour, double alpha);
// Same as a shadow without offset; used for halos and glows.
inline void glow(cairo_t* cr, const PathFn& path, double blur, Rgb colour, double alpha) {
    softShadow(cr, path, blur, 0, 0, colour, alpha);
}
// Blurred coverage of anything `paint` draws (its colours are ignored).
void shadowOf(cairo_t* cr, const PathFn& paint, double blur, double dx, double dy, Rgb colour, double alpha);
// Blurred stroke of a path, for glowing rings and frames.
void glowStroke(cairo_t* cr, const PathFn& path, double lineWidth, double blur, Rgb colour, double alpha);

// Three box passes per axis, close to a gaussian; radii in device pixels.
void blurSurface(cairo_surface_t* surface, int rx, int ry);

// Fills the path with a vertical gradient, then a top gloss band.
void glossyFill(cairo_t* cr, const PathFn& path, double y0, double y1, Rgb top, Rgb bottom);

// Small RAII guard for cairo_save / cairo_restore.
class Saved {
public:
    explicit Saved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~Saved() { cairo_restore(cr_); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    cairo_t* cr_;
};

}  // namespace art
