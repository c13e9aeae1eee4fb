#include "Widgets.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"
#include "Text.h"

namespace art {

void roundButtonBody(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    softShadow(
        cr, [&](cairo_t* c) { circle(c, cx, cy + r * 0.08, r); }, r * 0.12, 0, r * 0.04, kBlack, 0.35);
    // White rim.
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    setVertical(cr, cy - r, cy + r, hex(0xFFFFFF), hex(0xDCE3EE));
    cairo_fill(cr);
    // For r = 100 the lip has radius 88 and sits 5 lower, ending 93 below the centre, while the
    // face has radius about 85 and sits 2 higher, ending about 83 below. The lip therefore shows
    // as a crescent at the bottom only.
    const double ri = r * 0.88;
    // Lip.
    cairo_new_path(cr);
    circle(cr, cx, cy + r * 0.05, ri);
    setColour(cr, darker(base, 0.35));
    cairo_fill(cr);
    // Face.
    cairo_new_path(cr);
    circle(cr, cx, cy - r * 0.02, ri * 0.97);
    setVertical(cr, cy - ri, cy + ri, lighter(base, 0.28), darker(base, 0.06));
    cairo_fill(cr);
    // Gloss.
    Saved s(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy - r * 0.02, ri * 0.97);
    // The clip holds for everything painted after it in this function, so the gloss has to come
    // last.
    cairo_clip(cr);
    cairo_new_path(cr);
    ellipse(cr, cx, cy - ri * 0.55, ri * 0.78, ri * 0.46);
    // The gradient reaches zero alpha just about where the ellipse ends, so the gloss has no
    // visible lower edge.
    setVertical(cr, cy - ri * 1.0, cy - ri * 0.1, kWhite, kWhite, 0.45, 0.0);
    cairo_fill(cr);
}

void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb base, const Glyph& icon) {
    roundButtonBody(cr, cx, cy, r, base);
    // Without an icon only the body is painted.
    if (icon) paintGlyph(cr, icon, kWhite, 0.45, r * 0.05, darker(base, 0.55));
}

void boxButtonBody(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base) {
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, x, y + h * 0.06, w, h, r); }, h * 0.1, 0, h * 0.03, kBlack, 0.35);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    setVertical(cr, y, y + h, hex(0xFFFFFF), hex(0xDCE3EE));
    cairo_fill(cr);
    // Taken from the shorter side so that the rim is equally wide all round. For w = 200 and h =
    // 60 the rim and the lip are both 4.2: the face ends at y + 51.6, the lip at y + 55.8 and the
    // rim at y + 60.
    const double b = std::min(w, h) * 0.07;
    cairo_new_path(cr);
    // Reducing the radius by the inset keeps inner and outer corners parallel; the floor of 0
    // prevents a negative radius on nearly square corners.
    roundedRect(cr, x + b, y + b, w - 2 * b, h - 2 * b, std::max(0.0, r - b));
    setColour(cr, darker(base, 0.35));
    cairo_fill(cr);
    const double lip = h * 0.07;
    const double fy = y + b, fh = h - 2 * b - lip;
    glossyFill(
        cr, [&](cairo_t* c) { roundedRect(c, x + b, fy, w - 2 * b, fh, std::max(0.0, r - b)); }, fy, fy + fh,
        lighter(base, 0.25), darker(base, 0.05));
}

void panelBody(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom, Rgb edge) {
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, x, y, w, h, r); }, 14, 0, 8, kBlack, 0.45);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    setVertical(cr, y, y + h, lighter(edge, 0.25), edge);
    cairo_fill(cr);
    // The edge width is in fixed units and does not scale with the panel. The inner radii are r -
    // 7 and r - 9 without a lower limit, so callers need r of at least 9.
    const double b = 7;
    cairo_new_path(cr);
    roundedRect(cr, x + b, y + b, w - 2 * b, h - 2 * b, r - b);
    // The gradient runs over the full panel height, so its first and last 7 units lie beneath the
    // edge and never show.
    setVertical(cr, y, y + h, top, bottom);
    cairo_fill(cr);
    // Soft inner light from the top.
    Saved s(cr);
    cairo_new_path(cr);
    roundedRect(cr, x + b, y + b, w - 2 * b, h - 2 * b, r - b);
    cairo_clip(cr);
    // The light is centred above the panel: for h = 400 it starts 60 above the top and fades out
    // 260 below it.
    setRadial(cr, x + w / 2, y - h * 0.15, 0, h * 0.8, kWhite, kWhite, 0.16, 0.0);
    // Paint floods the whole clip region, so without the clip the light would spill outside the
    // face.
    cairo_paint(cr);
    cairo_new_path(cr);
    // Inset by 2 with a line width of 2, the highlight covers 1 to 3 units inside the face edge
    // and is not cut by the clip.
    roundedRect(cr, x + b + 2, y + b + 2, w - 2 * b - 4, h - 2 * b - 4, r - b - 2);
    setColour(cr, kWhite, 0.18);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void ribbon(cairo_t* cr, double x, double cy, double w, double h, Rgb face, Rgb deep, RibbonShape shape) {
    const double tail = h * 0.9, drop = h * shape.drop, arch = shape.arch;
    // Tails behind the band.
    for (int side : {-1, 1}) {
        double ex = side < 0 ? x : x + w;
        double ix = ex - side * tail * 0.2;
        cairo_new_path(cr);
        cairo_move_to(cr, ix, cy - h / 2 + drop);
        cairo_line_to(cr, ex + side * tail * 0.55, cy - h / 2 + drop);
        cairo_line_to(cr, ex + side * tail * 0.25, cy + drop * 0.5);
        cairo_line_to(cr, ex + side * tail * 0.55, cy + h / 2 + drop);
        cairo_line_to(cr, ix, cy + h / 2 + drop);
        cairo_close_path(cr);
        setColour(cr, darker(deep, 0.15));
        cairo_fill(cr);
        // Fold shadow.
        cairo_new_path(cr);
        cairo_move_to(cr, ex - side * tail * 0.3, cy + h / 2);
        cairo_line_to(cr, ex, cy + h / 2 + drop);
        cairo_line_to(cr, ex, cy + h / 2);
        cairo_close_path(cr);
        setColour(cr, darker(deep, 0.45));
        cairo_fill(cr);
    }
    softShadow(
        cr, [&](cairo_t* c) { cairo_rectangle(c, x, cy - h / 2, w, h); }, 6, 0, 4, kBlack, 0.35);
    cairo_new_path(cr);
    cairo_move_to(cr, x, cy - h / 2);
    cairo_curve_to(cr, x + w * 0.3, cy - h / 2 - h * arch, x + w * 0.7, cy - h / 2 - h * arch, x + w, cy - h / 2);
    cairo_line_to(cr, x + w, cy + h / 2);
    cairo_curve_to(cr, x + w * 0.7, cy + h / 2 - h * arch, x + w * 0.3, cy + h / 2 - h * arch, x, cy + h / 2);
    cairo_close_path(cr);
    setVertical(cr, cy - h / 2, cy + h / 2, lighter(face, 0.2), deep);
    cairo_fill_preserve(cr);
    setColour(cr, kWhite, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void brickBody(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool rim) {
    const double r = h * 0.24;
    // paintBrick uses 0.90 of h as the face height to place its number and gold rim, so this
    // fraction and that one must change together.
    const double lip = h * 0.10;
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, x + 1, y + lip, w - 2, h - lip, r); }, h * 0.07, 0, h * 0.05, kBlack,
        0.45);
    // Lip (the brick's darker underside).
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    setColour(cr, darker(base, 0.38));
    cairo_fill(cr);
    // Face.
    const double fh = h - lip;
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, fh, r);
    setVertical(cr, y, y + fh, lighter(base, 0.22), darker(base, 0.04));
    cairo_fill(cr);
    Saved s(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, fh, r);
    // Keeps the gloss and the rim off the lip.
    cairo_clip(cr);
    // Gloss over the upper part and a faint bevel.
    cairo_new_path(cr);
    roundedRect(cr, x + h * 0.10, y + h * 0.06, w - h * 0.20, fh * 0.42, r * 0.7);
    setVertical(cr, y, y + fh * 0.5, kWhite, kWhite, 0.42, 0.05);
    cairo_fill(cr);
    if (rim) {
        cairo_new_path(cr);
        roundedRect(cr, x + 1.2, y + 1.2, w - 2.4, fh - 2.4, r - 1.2);
        setColour(cr, kWhite, 0.35);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

void brickNumber(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double maxCap, Rgb base) {
    // Cap height grows in proportion to size, so one measurement at size 100 is enough: if it
    // gives 70, a maxCap of 28 leads to size 40. fitSize can then only shrink the number to fit
    // the width.
    double size = maxCap / (capHeight(cr, 100) / 100);
    size = fitSize(cr, text, size, maxW);
    TextStyle st;
    st.size = size;
    st.fill = kWhite;
    // The minimum of 2 keeps the outline visible on small bricks; above a size of about 14 the
    // proportional width takes over.
    st.stroke = std::max(2.0, size * 0.14);
    st.strokeColour = darker(base, 0.45);
    st.shadowAlpha = 0.45;
    st.shadowBlur = 2.5;
    st.shadowDy = size * 0.06;
    st.shadowColour = darker(base, 0.6);
    drawText(cr, text, cx, cy, st);
}

void paintBrick(cairo_t* cr, double x, double y, double w, double h, int n) {
    const Rgb base = brickColour(n);
    const std::string text = std::to_string(brickValue(n));
    const double fh = h * 0.90;
    if (n == 11) {
        // The 2048 brick: midnight face, gold rim and gold number.
        brickBody(cr, x, y, w, h, base, false);
        Saved s(cr);
        cairo_new_path(cr);
        // Half of the line width of 3 equals the inset, so the outer side of the gold rim lies
        // exactly on the face edge.
        roundedRect(cr, x + 1.5, y + 1.5, w - 3, fh - 3, h * 0.22);
        setLinear(cr, x, y, x + w, y + fh, hex(0xFFF1A8), hex(0xE2A01A));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // Positions are fractions of the brick's width and face height, but the radius depends on
        // h alone, so the stars keep their shape on wide bricks.
        for (auto [px, py, pr] : {std::tuple{0.12, 0.28, 0.09}, {0.88, 0.66, 0.07}, {0.80, 0.22, 0.05}}) {
            cairo_new_path(cr);
            star(cr, x + px * w, y + py * fh, pr * h, pr * h * 0.3, 4);
            setColour(cr, hex(0xFFE9A0), 0.9);
            cairo_fill(cr);
        }
        double size = fh * 0.58 / (capHeight(cr, 100) / 100);
        // Sized the same way as in brickNumber, but set up here because that function offers no
        // gradient fill. The tighter width limit of 0.74 leaves room for the gold rim.
        size = fitSize(cr, text, size, w * 0.74);
        TextStyle st;
        st.size = size;
        st.gradient = true;
        st.fill = hex(0xFFF6C4);
        st.fillBottom = hex(0xF2A516);
        st.stroke = size * 0.12;
        st.strokeColour = hex(0x6B3A00);
        st.shadowAlpha = 0.6;
        st.shadowBlur = 3;
        st.shadowDy = 2;
        st.shadowColour = hex(0x000000);
        drawText(cr, text, x + w / 2, y + fh / 2, st);
        return;
    }
    brickBody(cr, x, y, w, h, base);
    // Short numbers may be taller: with h = 50 the face is 45 high, giving capitals of 28.8 for
    // one or two digits and 26.1 for more, before the width limit applies.
    const double cap = text.size() <= 2 ? fh * 0.64 : fh * 0.58;
    brickNumber(cr, text, x + w / 2, y + fh / 2, w * 0.80, cap, base);
}

}  // namespace art
