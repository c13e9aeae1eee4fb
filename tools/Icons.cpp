/*
 * Draws icons as cairo vector paths, with positions and sizes given as fractions of the caller's
 * size, so everything scales together; y grows downward. The glyph factories draw nothing when
 * called: they return closures holding copies of their arguments, and a closure draws when it is
 * invoked with a context. paintGlyph is the link between the two: it lays down a shadow, sets the
 * colour and runs the closure. The other paint functions build pictures from back to front, so
 * later shapes hide the ends and edges of earlier ones. Line width, cap, join and fill rule live
 * in the context and carry over from one step to the next.
 */
#include "Icons.h"

#include <cmath>

namespace art {

namespace {

// Strokes the current path and consumes it, so each shape needs a fresh path afterwards. Width,
// cap and join stay set on the context after the return.
void strokeRound(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Appends one closed outline to the current path without painting it; points are in units of s
// around (cx, cy). The caller must clear the path first if it wants only this shape. An empty list
// adds no edges.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double cx, double cy, double s) {
    bool first = true;
    cairo_new_sub_path(cr);
    for (auto [x, y] : pts) {
        if (first)
            cairo_move_to(cr, cx + x * s, cy + y * s);
        else
            cairo_line_to(cr, cx + x * s, cy + y * s);
        first = false;
    }
    cairo_close_path(cr);
}

// Filled polygon with softened corners.
void softPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double cx, double cy, double s,
                 double round) {
    cairo_new_path(cr);
    polygon(cr, pts, cx, cy, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is centred on the outline, so the shape grows by half of round * s on every side.
    // With s = 100 and round = 0.16 the line is 16 wide and a corner at x = 44 reaches 52. Allow
    // for this growth when fitting points to a box.
    cairo_set_line_width(cr, round * s);
    // The path has to survive the fill, because the stroke that rounds the corners follows the
    // same outline.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// Arc stroke ending in an arrow head; angles in radians, clockwise when a1 > a0.
void arcArrow(cairo_t* cr, double cx, double cy, double r, double a0, double a1, double width) {
    // The arc call must match the direction. cairo_arc raises its end angle by full turns until it
    // is not below the start, so using it for a falling angle would sweep the opposite part of the
    // circle.
    cairo_new_path(cr);
    if (a1 > a0)
        cairo_arc(cr, cx, cy, r, a0, a1);
    else
        cairo_arc_negative(cr, cx, cy, r, a0, a1);
    strokeRound(cr, width);
    // Head: a triangle pointing along the tangent at a1.
    double dir = a1 > a0 ? 1 : -1;
    // The derivative of (cos a, sin a) is (-sin a, cos a); dir flips it when the angle falls. For
    // a1 = -45 degrees reached counter-clockwise this gives about (-0.71, -0.71), so the head
    // points up and to the left.
    double tx = -std::sin(a1) * dir, ty = std::cos(a1) * dir;  // tangent
    double nx = std::cos(a1), ny = std::sin(a1);               // outward normal
    double ex = cx + r * nx, ey = cy + r * ny;
    // The head scales with the stroke. For width 10, h is 19: the tip lies 19 ahead of the arc's
    // end, the base 2.85 behind it and the base is 36.1 across. That covers the round cap, which
    // sticks out only 5.
    double h = width * 1.9;
    cairo_new_path(cr);
    cairo_move_to(cr, ex + tx * h, ey + ty * h);
    cairo_line_to(cr, ex + nx * h * 0.95 - tx * h * 0.15, ey + ny * h * 0.95 - ty * h * 0.15);
    cairo_line_to(cr, ex - nx * h * 0.95 - tx * h * 0.15, ey - ny * h * 0.95 - ty * h * 0.15);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A thin outline in the same source rounds the head's corners, and adds 0.175 * width on each
    // side.
    cairo_set_line_width(cr, width * 0.35);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

}  // namespace

// The shadow goes first so that the glyph covers it, and an alpha of zero or less skips it. The
// colour must be set before g runs, since the glyphs do not choose a source. An empty Glyph throws
// std::bad_function_call when invoked here.
void paintGlyph(cairo_t* cr, const Glyph& g, Rgb colour, double shadowAlpha, double shadowDy, Rgb shadowColour) {
    // The lower bound of 1.5 applies to the first shadow value only; the offset passed after it is
    // still the plain shadowDy, even when that is 0.
    if (shadowAlpha > 0) shadowOf(cr, g, std::max(1.5, shadowDy), 0, shadowDy, shadowColour, shadowAlpha);
    Saved s(cr);
    setColour(cr, colour);
    g(cr);
}

// The triangle sits right of centre by its bounding box (-0.28 to 0.44), but its centroid is at
// (-0.28 - 0.28 + 0.44) / 3 = -0.04, close to cx, so it looks centred.
Glyph playGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) { softPolygon(cr, {{-0.28, -0.40}, {0.44, 0.0}, {-0.28, 0.40}}, cx, cy, s, 0.16); };
}

// The bars span -0.34 to -0.10 and 0.10 to 0.34, which leaves a gap of 0.20 * s centred on cx.
// Both go into one path and are filled together.
Glyph pauseGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        roundedRect(cr, cx - 0.34 * s, cy - 0.38 * s, 0.24 * s, 0.76 * s, 0.08 * s);
        roundedRect(cr, cx + 0.10 * s, cy - 0.38 * s, 0.24 * s, 0.76 * s, 0.08 * s);
        cairo_fill(cr);
    };
}

Glyph homeGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        softPolygon(cr, {{-0.50, -0.02}, {0.0, -0.46}, {0.50, -0.02}}, cx, cy, s, 0.10);
        cairo_new_path(cr);
        // Under the even-odd rule the area where door and wall overlap is crossed twice and stays
        // unpainted, so the background shows through the doorway. The roof's softened lower edge
        // ends at 0.03 * s, above the door's top at 0.12 * s, so it does not fill the opening.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundedRect(cr, cx - 0.33 * s, cy - 0.12 * s, 0.66 * s, 0.56 * s, 0.07 * s);
        roundedRect(cr, cx - 0.10 * s, cy + 0.12 * s, 0.20 * s, 0.34 * s, 0.05 * s);
        cairo_fill(cr);
        // The fill rule persists in the context, so it is put back to winding for the chimney and
        // for later drawing. It is set outright, not restored to whatever the caller had.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // chimney
        cairo_new_path(cr);
        // The chimney's foot at -0.18 * s reaches into the roof slope, which is at about -0.21 * s
        // under the chimney's middle, so the two merge without a gap.
        roundedRect(cr, cx + 0.22 * s, cy - 0.42 * s, 0.12 * s, 0.24 * s, 0.03 * s);
        cairo_fill(cr);
    };
}

// The on flag is copied into the closure, so changing the sound state needs a new Glyph.
Glyph speakerGlyph(double cx, double cy, double s, bool on) {
    return [=](cairo_t* cr) {
        // The speaker body moves left to make room for the waves or the cross. The larger wave
        // then ends at -0.12 + 0.08 + 0.40 = 0.36, plus half the stroke, or about 0.405 * s right
        // of cx.
        double ox = cx - 0.12 * s;
        softPolygon(cr, {{-0.34, -0.14}, {-0.16, -0.14}, {0.06, -0.36}, {0.06, 0.36}, {-0.16, 0.14}, {-0.34, 0.14}}, ox,
                    cy, s, 0.08);
        if (on) {
            for (double r : {0.22, 0.40}) {
                cairo_new_path(cr);
                // Angle 0 points right, so 0.85 radians either side gives a wave of about 97
                // degrees facing away from the speaker.
                cairo_arc(cr, ox + 0.08 * s, cy, r * s, -0.85, 0.85);
                strokeRound(cr, 0.09 * s);
            }
        } else {
            double x = ox + 0.36 * s, d = 0.14 * s;
            cairo_new_path(cr);
            cairo_move_to(cr, x - d, cy - d);
            cairo_line_to(cr, x + d, cy + d);
            cairo_move_to(cr, x + d, cy - d);
            cairo_line_to(cr, x - d, cy + d);
            strokeRound(cr, 0.10 * s);
        }
    };
}

Glyph replayGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        // The angle rises by 1.6 pi, so the arc runs 288 degrees clockwise from the upper right to
        // the upper left and leaves a 72 degree gap at the top, into which the head points.
        arcArrow(cr, cx, cy, 0.36 * s, -kPi * 0.35, kPi * 1.25, 0.11 * s);
        // The triangle's centroid is at (-0.09 - 0.09 + 0.15) / 3 = -0.01; the 0.01 * s shift puts
        // it exactly on cx, the middle of the ring.
        softPolygon(cr, {{-0.09, -0.14}, {0.15, 0.0}, {-0.09, 0.14}}, cx + 0.01 * s, cy, s, 0.06);
    };
}

Glyph restartGlyph(double cx, double cy, double s) {
    // The end angle is below the start, so arcArrow takes its counter-clockwise branch: 288
    // degrees from the upper left, through the bottom, to the upper right.
    return [=](cairo_t* cr) { arcArrow(cr, cx, cy, 0.34 * s, kPi * 1.35, -kPi * 0.25, 0.13 * s); };
}

Glyph checkGlyph(double cx, double cy, double s) {
    // Both strokes of the tick form one subpath, so the bend gets a round join to match the round
    // caps at the ends.
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 0.36 * s, cy + 0.02 * s);
        cairo_line_to(cr, cx - 0.10 * s, cy + 0.28 * s);
        cairo_line_to(cr, cx + 0.40 * s, cy - 0.28 * s);
        strokeRound(cr, 0.17 * s);
    };
}

Glyph crossGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        double d = 0.30 * s;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - d, cy - d);
        cairo_line_to(cr, cx + d, cy + d);
        cairo_move_to(cr, cx + d, cy - d);
        cairo_line_to(cr, cx - d, cy + d);
        strokeRound(cr, 0.17 * s);
    };
}

Glyph infoGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        // The dot ends at -0.22 * s and the stem's stroke begins at -0.10 - 0.075 = -0.175 * s.
        // Only 0.045 * s separates them, so a thicker stroke or larger dot soon closes the gap.
        circle(cr, cx, cy - 0.32 * s, 0.10 * s);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 0.14 * s, cy - 0.10 * s);
        cairo_line_to(cr, cx + 0.02 * s, cy - 0.10 * s);
        cairo_line_to(cr, cx + 0.02 * s, cy + 0.36 * s);
        cairo_move_to(cr, cx - 0.14 * s, cy + 0.38 * s);
        cairo_line_to(cr, cx + 0.18 * s, cy + 0.38 * s);
        strokeRound(cr, 0.15 * s);
    };
}

Glyph gridGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        double q = 0.36 * s, g = 0.10 * s;
        // Each cell starts one q + g after the previous one. In units of s the cells cover -0.41
        // to -0.05 and 0.05 to 0.41 on both axes, so the block of four is centred on (cx, cy).
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                roundedRect(cr, cx - q - g / 2 + i * (q + g), cy - q - g / 2 + j * (q + g), q, q, 0.09 * s);
        cairo_fill(cr);
    };
}

Glyph starGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        roundStar(cr, cx, cy + 0.03 * s, 0.52 * s, 0.23 * s);
        cairo_fill(cr);
    };
}

Glyph trashGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        roundedRect(cr, cx - 0.40 * s, cy - 0.34 * s, 0.80 * s, 0.12 * s, 0.05 * s);
        cairo_fill(cr);
        cairo_new_path(cr);
        // The handle is a stroked rectangle whose lower edge, at -0.32 * s, falls within the lid
        // (-0.34 to -0.22), so only a loop above the lid remains visible.
        roundedRect(cr, cx - 0.12 * s, cy - 0.46 * s, 0.24 * s, 0.14 * s, 0.05 * s);
        cairo_set_line_width(cr, 0.07 * s);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_move_to(cr, cx - 0.32 * s, cy - 0.17 * s);
        cairo_line_to(cr, cx + 0.32 * s, cy - 0.17 * s);
        cairo_line_to(cr, cx + 0.26 * s, cy + 0.40 * s);
        cairo_curve_to(cr, cx + 0.25 * s, cy + 0.46 * s, cx + 0.22 * s, cy + 0.48 * s, cx + 0.16 * s, cy + 0.48 * s);
        cairo_line_to(cr, cx - 0.16 * s, cy + 0.48 * s);
        cairo_curve_to(cr, cx - 0.22 * s, cy + 0.48 * s, cx - 0.25 * s, cy + 0.46 * s, cx - 0.26 * s, cy + 0.40 * s);
        cairo_close_path(cr);
        // The three slots share the bin's path, so even-odd filling cuts them out. They must stay
        // inside the body and clear of each other: they reach 0.175 * s sideways and 0.38 * s
        // down, while the bin's floor is at 0.48 * s.
        for (double x : {-0.14, 0.0, 0.14})
            roundedRect(cr, cx + (x - 0.035) * s, cy - 0.06 * s, 0.07 * s, 0.44 * s, 0.035 * s);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    };
}

Glyph cameraGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        roundedRect(cr, cx - 0.48 * s, cy - 0.27 * s, 0.64 * s, 0.54 * s, 0.12 * s);
        cairo_fill(cr);
        // Softening widens the horn by 0.04 * s, so its left edge moves from 0.20 to 0.16 * s,
        // exactly where the camera body ends. Changing either the round value or the body width
        // opens a gap or makes them overlap.
        softPolygon(cr, {{0.20, -0.06}, {0.46, -0.24}, {0.46, 0.24}, {0.20, 0.06}}, cx, cy, s, 0.08);
    };
}

Glyph arrowDownGlyph(double cx, double cy, double s) {
    return [=](cairo_t* cr) {
        cairo_new_path(cr);
        // The shaft runs down to 0.08 * s, past the top of the head at -0.02 * s, so no seam
        // shows. Softening brings the tip from 0.44 to 0.50 * s.
        roundedRect(cr, cx - 0.17 * s, cy - 0.48 * s, 0.34 * s, 0.56 * s, 0.08 * s);
        cairo_fill(cr);
        softPolygon(cr, {{-0.44, -0.02}, {0.44, -0.02}, {0.0, 0.44}}, cx, cy, s, 0.12);
    };
}

void paintHammer(cairo_t* cr, double gx, double gy, double L, double angle) {
    Saved sv(cr);
    // Translating before rotating makes the grip end the pivot. In the local frame the head lies
    // towards negative y; an angle of -pi / 2 takes the point (0, -L) to (-L, 0), to the left of
    // the grip.
    cairo_translate(cr, gx, gy);
    cairo_rotate(cr, angle);
    const Rgb ink = hex(0x262a36);
    const double lw = L * 0.035;
    // Handle (wood) with a red grip near the end.
    const double hw = L * 0.13;
    // The handle stops at -0.80 * L, inside the head's span of -1.00 to -0.72 * L, so its upper
    // end is hidden once the head is painted.
    auto handle = [&](cairo_t* c) { roundedRect(c, -hw / 2, -L * 0.80, hw, L * 0.82, hw / 2); };
    cairo_new_path(cr);
    handle(cr);
    setLinear(cr, -hw / 2, 0, hw / 2, 0, hex(0xF2B36A), hex(0xA9642B));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, -hw * 0.62, -L * 0.26, hw * 1.24, L * 0.28, hw * 0.5);
    setLinear(cr, -hw, 0, hw, 0, hex(0xFF6B5B), hex(0xB8232F));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    for (double y : {-0.19, -0.11}) {
        cairo_new_path(cr);
        cairo_move_to(cr, -hw * 0.55, y * L);
        cairo_line_to(cr, hw * 0.55, y * L);
        setColour(cr, hex(0x7E1420), 0.7);
        // This narrows the context's line width, which is why the head sets lw again before its
        // outline. The cap and the collar then rely on that value.
        cairo_set_line_width(cr, lw * 0.7);
        cairo_stroke(cr);
    }
    // Head: striking face on the left (it leads when the head swings left).
    const double headW = L * 0.64, headH = L * 0.28, headY = -L * 0.86;
    cairo_new_path(cr);
    cairo_move_to(cr, -headW * 0.42, headY - headH * 0.5);
    cairo_line_to(cr, headW * 0.34, headY - headH * 0.40);
    cairo_line_to(cr, headW * 0.52, headY - headH * 0.22);
    cairo_line_to(cr, headW * 0.52, headY + headH * 0.22);
    cairo_line_to(cr, headW * 0.34, headY + headH * 0.40);
    cairo_line_to(cr, -headW * 0.42, headY + headH * 0.5);
    cairo_close_path(cr);
    setVertical(cr, headY - headH / 2, headY + headH / 2, hex(0xEEF3F8), hex(0x7D8797));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Striking face cap.
    cairo_new_path(cr);
    // The cap spans -0.56 to -0.38 of headW, overlapping the head's left edge at -0.42, so it
    // hides the join between them.
    roundedRect(cr, -headW * 0.56, headY - headH * 0.62, headW * 0.18, headH * 1.24, headH * 0.12);
    setVertical(cr, headY - headH * 0.62, headY + headH * 0.62, hex(0xFFFFFF), hex(0x8F99A8));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    // Gold collar where the handle enters.
    cairo_new_path(cr);
    roundedRect(cr, -hw * 0.85, headY - headH * 0.58, hw * 1.7, headH * 1.16, hw * 0.3);
    setLinear(cr, -hw, 0, hw, 0, hex(0xFFE27A), hex(0xD08A12));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    // Shine.
    cairo_new_path(cr);
    roundedRect(cr, -headW * 0.30, headY - headH * 0.36, headW * 0.58, headH * 0.16, headH * 0.08);
    setColour(cr, kWhite, 0.7);
    cairo_fill(cr);
}

// Painted in three layers: glow, star, then a white core over the star's middle. The context is
// not saved, so the source is left white for the caller.
void paintSpark(cairo_t* cr, double cx, double cy, double r) {
    glow(
        cr, [&](cairo_t* c) { circle(c, cx, cy, r * 0.7); }, r * 0.6, hex(0xFFB000), 0.8);
    cairo_new_path(cr);
    star(cr, cx, cy, r, r * 0.38, 8, 0.2);
    setRadial(cr, cx, cy, 0, r, hex(0xFFFFFF), hex(0xFF8A00));
    cairo_fill(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 0.28);
    setColour(cr, kWhite);
    cairo_fill(cr);
}

// r is the radius of the body alone. The spark's star can reach 1.12 + 0.36 = 1.48 * r to the
// right and 1.60 * r upward, so for r = 50 allow 74 and 80, plus room for the glow.
void paintBomb(cairo_t* cr, double cx, double cy, double r) {
    const Rgb ink = hex(0x0B0B12);
    // Fuse.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + 0.55 * r, cy - 0.78 * r);
    cairo_curve_to(cr, cx + 0.80 * r, cy - 1.15 * r, cx + 1.05 * r, cy - 0.95 * r, cx + 1.10 * r, cy - 1.22 * r);
    setColour(cr, ink);
    cairo_set_line_width(cr, 0.16 * r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The same curve is stroked twice, dark and then half as wide, which leaves a dark rim of 0.04
    // * r on each side. Preserving the path makes the second pass possible.
    cairo_stroke_preserve(cr);
    setColour(cr, hex(0xD9B77A));
    cairo_set_line_width(cr, 0.08 * r);
    cairo_stroke(cr);
    // Body.
    cairo_new_path(cr);
    // The fuse begins about 0.95 * r from the centre, so the body painted here covers its start.
    circle(cr, cx, cy, r);
    setRadial(cr, cx - 0.35 * r, cy - 0.38 * r, 0.05 * r, 1.25 * r, hex(0x737A8C), hex(0x14151C));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, 0.07 * r);
    cairo_stroke(cr);
    // Cap.
    {
        // The block limits the moved and turned frame to the cap; the highlight and spark below
        // use the caller's coordinates again.
        Saved s(cr);
        cairo_translate(cr, cx + 0.50 * r, cy - 0.70 * r);
        // 0.62 radians is the arctangent of 0.50 / 0.70, the direction from the bomb's centre to
        // the cap, so the cap sits square on the rim. Moving the cap means recomputing this angle.
        cairo_rotate(cr, 0.62);
        cairo_new_path(cr);
        roundedRect(cr, -0.25 * r, -0.17 * r, 0.50 * r, 0.34 * r, 0.07 * r);
        setVertical(cr, -0.17 * r, 0.17 * r, hex(0xA8B0BE), hex(0x4B5060));
        cairo_fill_preserve(cr);
        setColour(cr, ink);
        cairo_set_line_width(cr, 0.06 * r);
        cairo_stroke(cr);
    }
    // Highlight.
    cairo_new_path(cr);
    ellipse(cr, cx - 0.38 * r, cy - 0.40 * r, 0.22 * r, 0.14 * r);
    setColour(cr, kWhite, 0.55);
    cairo_fill(cr);
    paintSpark(cr, cx + 1.12 * r, cy - 1.24 * r, 0.36 * r);
}

void paintTrophy(cairo_t* cr, double cx, double cy, double s) {
    const Rgb ink = hex(0x8A4B00);
    // Takes the top and bottom of the part about to be filled, so each part runs through the full
    // light-to-dark range. It must be called again after every outline, because setting ink
    // replaces the source.
    auto gold = [&](double y0, double y1) { setVertical(cr, y0, y1, hex(0xFFEA8A), hex(0xE79A0C)); };
    const double lw = s * 0.045;
    // Handles.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        // Each handle is a full ring; the bowl painted next hides its inner side. The outer edge
        // is 0.34 + 0.15 + 0.065 = 0.555 * s from cx, so the trophy is wider than s.
        cairo_arc(cr, cx + side * 0.34 * s, cy - 0.22 * s, 0.15 * s, 0, 2 * kPi);
        setColour(cr, ink);
        cairo_set_line_width(cr, 0.13 * s);
        cairo_stroke_preserve(cr);
        setColour(cr, hex(0xF8C23A));
        cairo_set_line_width(cr, 0.06 * s);
        cairo_stroke(cr);
    }
    // Bowl.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 0.36 * s, cy - 0.44 * s);
    cairo_line_to(cr, cx + 0.36 * s, cy - 0.44 * s);
    cairo_curve_to(cr, cx + 0.36 * s, cy - 0.02 * s, cx + 0.20 * s, cy + 0.12 * s, cx + 0.07 * s, cy + 0.14 * s);
    cairo_line_to(cr, cx - 0.07 * s, cy + 0.14 * s);
    cairo_curve_to(cr, cx - 0.20 * s, cy + 0.12 * s, cx - 0.36 * s, cy - 0.02 * s, cx - 0.36 * s, cy - 0.44 * s);
    cairo_close_path(cr);
    gold(cy - 0.44 * s, cy + 0.14 * s);
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Stem and base.
    cairo_new_path(cr);
    // The stem overlaps both neighbours by 0.02 * s: the bowl ends at 0.14 and the base starts at
    // 0.28. Its outline reuses the width and join set for the bowl.
    roundedRect(cr, cx - 0.07 * s, cy + 0.12 * s, 0.14 * s, 0.18 * s, 0.02 * s);
    gold(cy + 0.12 * s, cy + 0.30 * s);
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, cx - 0.26 * s, cy + 0.28 * s, 0.52 * s, 0.17 * s, 0.05 * s);
    gold(cy + 0.28 * s, cy + 0.45 * s);
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    // Star emblem and shine.
    cairo_new_path(cr);
    roundStar(cr, cx, cy - 0.20 * s, 0.15 * s, 0.065 * s);
    setColour(cr, kWhite, 0.9);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, cx - 0.27 * s, cy - 0.40 * s, 0.07 * s, 0.26 * s, 0.035 * s);
    setColour(cr, kWhite, 0.55);
    cairo_fill(cr);
}

void paintGift(cairo_t* cr, double cx, double cy, double w, double h) {
    const Rgb ink = hex(0x5B1026);
    const double lw = w * 0.035;
    const double bodyTop = cy - h * 0.12, bodyBot = cy + h * 0.46;
    // The lid's lower edge lies 0.06 * h below the top of the box, so the lid covers the box's
    // upper outline.
    const double lidTop = cy - h * 0.28, lidBot = cy - 0.06 * h;
    // Bow loops.
    for (int side : {-1, 1}) {
        Saved s(cr);
        cairo_translate(cr, cx + side * w * 0.17, lidTop - h * 0.09);
        // The sign of side mirrors the loops: both outer ends tilt downward by 0.5 radians. Their
        // inner ends almost meet at cx, where the knot later covers them.
        cairo_rotate(cr, side * 0.5);
        cairo_new_path(cr);
        ellipse(cr, 0, 0, w * 0.19, h * 0.11);
        setVertical(cr, -h * 0.11, h * 0.11, hex(0xFFE37A), hex(0xEAA012));
        cairo_fill_preserve(cr);
        setColour(cr, ink);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_new_path(cr);
        ellipse(cr, side * w * 0.02, 0, w * 0.08, h * 0.045);
        setColour(cr, hex(0xB86B00), 0.8);
        cairo_fill(cr);
    }
    // Box.
    cairo_new_path(cr);
    roundedRect(cr, cx - w * 0.40, bodyTop, w * 0.80, bodyBot - bodyTop, w * 0.07);
    setVertical(cr, bodyTop, bodyBot, hex(0xFF5A7A), hex(0xC81E4A));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    // The width set for the bow was inside a saved state and ended with it, so it is set again
    // here; the lid outline relies on it too.
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, cx - w * 0.47, lidTop, w * 0.94, lidBot - lidTop, w * 0.07);
    setVertical(cr, lidTop, lidBot, hex(0xFF7E96), hex(0xE0305A));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    // Ribbon.
    cairo_new_path(cr);
    // The inset of lw / 2 starts and stops the ribbon at the inner side of the outlines, leaving
    // them visible. For w = h = 100, lw is 3.5 and the ribbon runs from -26.25 to 44.25 around cy,
    // a height of 70.5.
    cairo_rectangle(cr, cx - w * 0.085, lidTop + lw / 2, w * 0.17, bodyBot - lidTop - lw);
    setLinear(cr, cx - w * 0.085, 0, cx + w * 0.085, 0, hex(0xFFE98E), hex(0xF0A814));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w * 0.085, lidTop + lw / 2);
    cairo_line_to(cr, cx - w * 0.085, bodyBot - lw / 2);
    cairo_move_to(cr, cx + w * 0.085, lidTop + lw / 2);
    cairo_line_to(cr, cx + w * 0.085, bodyBot - lw / 2);
    setColour(cr, ink, 0.6);
    cairo_set_line_width(cr, lw * 0.6);
    cairo_stroke(cr);
    // Knot.
    cairo_new_path(cr);
    roundedRect(cr, cx - w * 0.11, lidTop - h * 0.15, w * 0.22, h * 0.15, w * 0.05);
    setVertical(cr, lidTop - h * 0.15, lidTop, hex(0xFFE37A), hex(0xE09410));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_stroke(cr);
    // Shine on the lid.
    cairo_new_path(cr);
    roundedRect(cr, cx - w * 0.40, lidTop + (lidBot - lidTop) * 0.18, w * 0.22, (lidBot - lidTop) * 0.25, w * 0.03);
    setColour(cr, kWhite, 0.5);
    cairo_fill(cr);
}

void paintPalette(cairo_t* cr, double cx, double cy, double s) {
    const Rgb ink = hex(0x5A3A1A);
    cairo_new_path(cr);
    // The thumb hole is part of the same path, so even-odd filling leaves it open and the one
    // stroke outlines both the rim and the hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(cr, cx + 0.02 * s, cy - 0.46 * s);
    cairo_curve_to(cr, cx + 0.40 * s, cy - 0.46 * s, cx + 0.52 * s, cy - 0.10 * s, cx + 0.46 * s, cy + 0.12 * s);
    cairo_curve_to(cr, cx + 0.40 * s, cy + 0.32 * s, cx + 0.16 * s, cy + 0.24 * s, cx + 0.10 * s, cy + 0.34 * s);
    cairo_curve_to(cr, cx + 0.02 * s, cy + 0.48 * s, cx - 0.20 * s, cy + 0.48 * s, cx - 0.34 * s, cy + 0.34 * s);
    // The fourth curve ends on the starting point, so closing the path adds no visible edge, just
    // a proper join. Keep the two points equal when reshaping.
    cairo_curve_to(cr, cx - 0.54 * s, cy + 0.12 * s, cx - 0.48 * s, cy - 0.46 * s, cx + 0.02 * s, cy - 0.46 * s);
    cairo_close_path(cr);
    ellipse(cr, cx + 0.20 * s, cy + 0.10 * s, 0.07 * s, 0.07 * s);
    setVertical(cr, cy - 0.46 * s, cy + 0.46 * s, hex(0xFFE8BE), hex(0xE8B877));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, 0.045 * s);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const struct {
        double x, y;
        std::uint32_t c;
    } dots[] = {{-0.24, -0.20, 0xF4583A},
                {0.02, -0.28, 0xF7C533},
                {0.26, -0.16, 0x23C4A0},
                {-0.28, 0.10, 0x3D5EF0},
                {-0.10, 0.30, 0xC03FBE}};
    for (const auto& d : dots) {
        cairo_new_path(cr);
        circle(cr, cx + d.x * s, cy + d.y * s, 0.09 * s);
        setColour(cr, hex(d.c));
        cairo_fill_preserve(cr);
        setColour(cr, ink, 0.6);
        cairo_set_line_width(cr, 0.02 * s);
        cairo_stroke(cr);
        cairo_new_path(cr);
        circle(cr, cx + (d.x - 0.03) * s, cy + (d.y - 0.03) * s, 0.025 * s);
        setColour(cr, kWhite, 0.7);
        cairo_fill(cr);
    }
}

void paintHand(cairo_t* cr, double tipX, double tipY, double s) {
    Saved sv(cr);
    cairo_translate(cr, tipX, tipY);
    // The hand is laid out pointing straight up with its fingertip at the origin; turning by -0.52
    // radians, about 30 degrees, leans it left while the tip stays at (tipX, tipY).
    cairo_rotate(cr, -0.52);
    const Rgb ink = hex(0x2D3040);
    const double lw = 0.04 * s;
    // Position, size and corner radius are all fractions of s. The gradient runs across the part's
    // own width, and the outline is added at once, so the order of calls decides which edges
    // remain visible.
    auto part = [&](double x, double y, double w, double h, double r, Rgb top, Rgb bottom) {
        cairo_new_path(cr);
        roundedRect(cr, x * s, y * s, w * s, h * s, r * s);
        setLinear(cr, x * s, 0, (x + w) * s, 0, top, bottom);
        cairo_fill_preserve(cr);
        setColour(cr, ink);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    };
    const Rgb glove = hex(0xFFFFFF), shade = hex(0xD9DEE8);
    part(-0.15, 0.80, 0.54, 0.17, 0.05, hex(0x4FC3F7), hex(0x1E88E5));  // cuff
    {
        // The thumb turns in its own frame, which must end before the palm is drawn; the palm then
        // covers the thumb's inner end.
        Saved t(cr);
        cairo_translate(cr, -0.08 * s, 0.62 * s);
        cairo_rotate(cr, 0.35);
        part(-0.24, -0.08, 0.32, 0.16, 0.08, glove, shade);  // thumb, tucked out to the side
    }
    part(-0.13, 0.36, 0.50, 0.48, 0.16, glove, shade);                                          // palm
    // The fingers are 0.15 high but only 0.125 apart, so each covers the lower 0.025 of the one
    // above. They end at x = 0.44, past the palm's edge at 0.37.
    for (int i = 0; i < 3; ++i) part(0.10, 0.40 + i * 0.125, 0.34, 0.15, 0.075, glove, shade);  // curled fingers
    // Drawn last so that it hides the palm's outline at its base. The radius is half the width,
    // which makes the tip a half circle touching the origin.
    part(-0.10, 0.0, 0.20, 0.56, 0.10, glove, shade);                                           // index finger
    cairo_new_path(cr);
    cairo_move_to(cr, -0.05 * s, 0.30 * s);
    cairo_line_to(cr, 0.05 * s, 0.30 * s);
    setColour(cr, ink, 0.5);
    cairo_set_line_width(cr, lw * 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void paintRainbowStar(cairo_t* cr, double cx, double cy, double r) {
    glow(
        cr, [&](cairo_t* c) { roundStar(c, cx, cy, r, r * 0.48); }, r * 0.25, kWhite, 0.9);
    cairo_new_path(cr);
    roundStar(cr, cx, cy, r, r * 0.48);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    const std::uint32_t bands[] = {0xFF4D6D, 0xFF9F1C, 0xFFE03A, 0x4ADE80, 0x38BDF8, 0xA78BFA};
    // Six colours need five intervals, so the stops fall at 0, 0.2, 0.4, 0.6, 0.8 and 1. Dividing
    // by 5.0 matters: integer division would put the first five stops at 0.
    for (int i = 0; i < 6; ++i) addStop(p, i / 5.0, hex(bands[i]));
    cairo_set_source(cr, p);
    // cairo_set_source takes its own reference, so the one from creation can be dropped here,
    // before the fill uses the pattern.
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, r * 0.10);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_new_path(cr);
    ellipse(cr, cx - r * 0.18, cy - r * 0.22, r * 0.16, r * 0.10);
    setColour(cr, kWhite, 0.7);
    cairo_fill(cr);
}

}  // namespace art
