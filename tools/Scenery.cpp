/*
 * Paints decoration straight onto a caller's cairo context, so later calls cover earlier ones. The
 * scattering functions seed a generator of their own on each call: equal arguments repeat the same
 * layout, and no state passes between calls. The order of their random draws is therefore part of
 * the picture, and adding or moving one changes existing layouts. Shapes that must fade as one are
 * first gathered in a cairo group. blurredLayer instead hands a callback a separate surface, on
 * which the other functions can draw before it is blurred and laid down.
 */
#include "Scenery.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "Paint.h"
#include "Widgets.h"

namespace art {

void lightRays(cairo_t* cr, double cx, double cy, double reach, int rays, Rgb colour, double alpha, double turn) {
    Saved s(cr);
    cairo_push_group(cr);
    for (int i = 0; i < rays; ++i) {
        // Each ray fills half of its share of the circle, leaving a gap of equal width: 14 rays
        // are about 12.9 degrees wide and 25.7 apart.
        double a0 = turn + i * 2 * kPi / rays, a1 = a0 + kPi / rays;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        // The corners lie at twice the reach, so the straight outer edges fall where the mask
        // below is already clear.
        cairo_line_to(cr, cx + std::cos(a0) * reach * 2, cy + std::sin(a0) * reach * 2);
        cairo_line_to(cr, cx + std::cos(a1) * reach * 2, cy + std::sin(a1) * reach * 2);
        cairo_close_path(cr);
        setColour(cr, colour, alpha);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, reach);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    // Only the alpha of the mask counts, not its black; beyond reach the last stop carries on, so
    // nothing is painted there.
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
}

void scatterBricks(cairo_t* cr, unsigned seed, int count, double x, double y, double w, double h, double minW,
                   double maxW, double alpha, bool coloured, Rgb tint) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < count; ++i) {
        double bw = minW + (maxW - minW) * u(rng), bh = bw * 0.36;
        // The position is the brick's centre, so a brick can overhang the rectangle. The tilt
        // stays within 0.45 radians, about 26 degrees, either way.
        double px = x + u(rng) * w, py = y + u(rng) * h, rot = (u(rng) - 0.5) * 0.9;
        // Gives 1 to 10: a draw of 0.57 yields 6. It is drawn for plain bricks too, so switching
        // coloured keeps the layout.
        int n = 1 + int(u(rng) * 10);
        Saved s(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, rot);
        // The group lets alpha act on the finished brick, so its overlapping parts do not show
        // through each other.
        cairo_push_group(cr);
        if (coloured) {
            paintBrick(cr, -bw / 2, -bh / 2, bw, bh, n);
        } else {
            cairo_new_path(cr);
            roundedRect(cr, -bw / 2, -bh / 2, bw, bh, bh * 0.25);
            setColour(cr, tint);
            cairo_fill(cr);
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

void sparkles(cairo_t* cr, unsigned seed, int count, double x, double y, double w, double h, double maxR, Rgb colour,
              double alpha) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < count; ++i) {
        double r = maxR * (0.35 + 0.65 * u(rng));
        double px = x + u(rng) * w, py = y + u(rng) * h;
        cairo_new_path(cr);
        star(cr, px, py, r, r * 0.28, 4);
        setColour(cr, colour, alpha * (0.5 + 0.5 * u(rng)));
        cairo_fill(cr);
    }
}

void bokeh(cairo_t* cr, unsigned seed, int count, double x, double y, double w, double h, double maxR, Rgb colour,
           double alpha) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < count; ++i) {
        double r = maxR * (0.3 + 0.7 * u(rng));
        double px = x + u(rng) * w, py = y + u(rng) * h;
        double a = alpha * (0.4 + 0.6 * u(rng));
        cairo_new_path(cr);
        circle(cr, px, py, r);
        // The rim keeps 30% of the centre's opacity, so each dot has a visible edge.
        setRadial(cr, px, py, 0, r, colour, colour, a, a * 0.3);
        cairo_fill(cr);
    }
}

void blurredLayer(cairo_t* cr, int w, int h, int radius, double alpha, const std::function<void(cairo_t*)>& draw) {
    // Sizes are the picture's own pixels, whatever its density.
    cairo_surface_t* target = cairo_get_target(cr);
    // For image targets the real size replaces the w and h passed in.
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(target);
        h = cairo_image_surface_get_height(target);
    }
    radius = std::max(1, static_cast<int>(std::lround(radius * density())));
    // Out of focus anyway, so the layer is painted and blurred at half size.
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, hw, hh);
    cairo_t* l = cairo_create(layer);
    cairo_scale(l, 0.5, 0.5);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Points pass through the caller's matrix first and are then halved, so draw can use the
    // caller's own coordinates.
    cairo_transform(l, &m);
    draw(l);
    cairo_destroy(l);
    blurSurface(layer, std::max(1, radius / 2), std::max(1, radius / 2));
    Saved s(cr);
    // The layer already holds transformed pixels; keeping the matrix would apply it twice.
    cairo_identity_matrix(cr);
    cairo_scale(cr, 2, 2);
    cairo_set_source_surface(cr, layer, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha);
    cairo_surface_destroy(layer);
}

void vignette(cairo_t* cr, double w, double h, double alpha) {
    // Corners lie at half the diagonal, short of the outer radius, so they stay below alpha: at
    // 300 x 400 they get (250 - 105) / (300 - 105), about 74% of it.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2, h / 2, std::hypot(w, h) * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_paint(cr);
}

}  // namespace art
