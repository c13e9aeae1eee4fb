// Decoration shared by the full-screen pictures and the theme previews.
#pragma once

#include <cairo.h>

#include <functional>

#include "Colour.h"

namespace art {

// Light rays fanning out from (cx, cy), fading out by `reach`.
void lightRays(cairo_t* cr, double cx, double cy, double reach, int rays, Rgb colour, double alpha, double turn = 0);

// Bricks scattered over the rectangle, tilted, for depth. seed picks the layout.
void scatterBricks(cairo_t* cr, unsigned seed, int count, double x, double y, double w, double h, double minW,
                   double maxW, double alpha, bool coloured, Rgb tint = kWhite);

// Little four-point sparkles.
void sparkles(cairo_t* cr, unsigned seed, int count, double x, double y, double w, double h, double maxR, Rgb colour,
              double alpha);

// Soft bokeh dots.
void bokeh(cairo_t* cr, unsigned seed, int count, double x, double y, double w, double h, double maxR, Rgb colour,
           double alpha);

// Paints `draw` into a separate layer, blurs it (radius in pixels of the
// target) and lays it down with `alpha`: out-of-focus depth.
void blurredLayer(cairo_t* cr, int w, int h, int radius, double alpha, const std::function<void(cairo_t*)>& draw);

// Darkened edges.
void vignette(cairo_t* cr, double w, double h, double alpha);

}  // namespace art
