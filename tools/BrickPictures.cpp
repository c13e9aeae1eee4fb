// Bricks: the eleven values, the three special bricks, the empty-slot
// outline, the small combo boxes and the crush effect frames.
#include <cmath>
#include <random>
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Palette.h"
#include "Text.h"
#include "Widgets.h"

namespace art {

namespace {

// Brick pictures are 172 x 82 design pixels: 172 x 62 design units in a
// 180 x 66 slot, which the game area shows 172 x 82 in 180 x 87. They fill
// their slot the way they fill it on the grid: the body is as tall as 57 of
// the 62 units.
constexpr int kBrickW = 172, kBrickH = 82;
constexpr double kBodyX = 2, kBodyY = 1, kBodyW = 168, kBodyH = 57 * kAreaStretch;
// Decorations were placed in the 62 units of the grid; their heights convert.
constexpr double kV = kAreaStretch;

Canvas brickCanvas() { return Canvas::stretched(kBrickW, kBrickH, Canvas::Fill::Full); }

void brickPicture(const Output& out, int n) {
    Canvas c = brickCanvas();
    paintBrick(c.cr(), kBodyX, kBodyY, kBodyW, kBodyH, n);
    c.save(out.file("big_bricks_" + std::to_string(n) + ".png"));
}

void wildCard(const Output& out) {
    Canvas c = brickCanvas();
    cairo_t* cr = c.cr();
    brickBody(cr, kBodyX, kBodyY, kBodyW, kBodyH, hex(0x8B5CF6));
    const double fh = kBodyH * 0.90;
    {
        Saved s(cr);
        cairo_new_path(cr);
        roundedRect(cr, kBodyX, kBodyY, kBodyW, fh, kBodyH * 0.24);
        cairo_clip(cr);
        const std::uint32_t bands[] = {0xFF4D6D, 0xFF9F1C, 0xFFD93A, 0x4ADE80, 0x38BDF8, 0x818CF8, 0xE879F9};
        cairo_pattern_t* p = cairo_pattern_create_linear(kBodyX, 0, kBodyX + kBodyW, fh);
        for (int i = 0; i < 7; ++i) addStop(p, i / 6.0, hex(bands[i]));
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_paint_with_alpha(cr, 0.92);
        setVertical(cr, kBodyY, kBodyY + fh * 0.5, kWhite, kWhite, 0.45, 0.0);
        cairo_paint(cr);
        for (auto [x, y, r] : {std::tuple{0.14, 0.30, 5.0}, {0.26, 0.72, 3.5}, {0.80, 0.26, 4.0}, {0.88, 0.70, 5.0}}) {
            cairo_new_path(cr);
            star(cr, kBodyX + x * kBodyW, kBodyY + y * fh, r, r * 0.3, 4);
            setColour(cr, kWhite, 0.9);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        roundedRect(cr, kBodyX + 1.2, kBodyY + 1.2, kBodyW - 2.4, fh - 2.4, kBodyH * 0.22);
        setColour(cr, kWhite, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    paintRainbowStar(cr, kBodyX + kBodyW / 2, kBodyY + fh / 2 + 1, 25);
    c.save(out.file("big_wild_card.png"));
}

void bombBrick(const Output& out) {
    Canvas c = brickCanvas();
    cairo_t* cr = c.cr();
    brickBody(cr, kBodyX, kBodyY, kBodyW, kBodyH, hex(0xC9D2DE));
    const double fh = kBodyH * 0.90;
    {
        // Hazard stripes at both ends.
        Saved s(cr);
        cairo_new_path(cr);
        roundedRect(cr, kBodyX, kBodyY, kBodyW, fh, kBodyH * 0.24);
        cairo_clip(cr);
        for (int side : {0, 1}) {
            Saved t(cr);
            double x0 = side == 0 ? kBodyX : kBodyX + kBodyW - 34;
            cairo_rectangle(cr, x0, kBodyY, 34, fh);
            cairo_clip(cr);
            setColour(cr, hex(0xFFC21A));
            cairo_paint(cr);
            for (int i = -4; i < 8; ++i) {
                cairo_new_path(cr);
                double sx = x0 + i * 14;
                cairo_move_to(cr, sx, kBodyY + fh);
                cairo_line_to(cr, sx + 7, kBodyY + fh);
                cairo_line_to(cr, sx + 7 + fh, kBodyY);
                cairo_line_to(cr, sx + fh, kBodyY);
                cairo_close_path(cr);
                setColour(cr, hex(0x2A2A33));
                cairo_fill(cr);
            }
            setVertical(cr, kBodyY, kBodyY + fh * 0.5, kWhite, kWhite, 0.35, 0.0);
            cairo_paint(cr);
        }
    }
    softShadow(
        cr, [&](cairo_t* k) { circle(k, 82, kBodyY + fh / 2 + 4, 19); }, 3, 0, 2, kBlack, 0.4);
    paintBomb(cr, 80, kBodyY + fh / 2 + 4, 19);
    c.save(out.file("big_bomb_bricks.png"));
}

void hammerBrick(const Output& out) {
    Canvas c = brickCanvas();
    cairo_t* cr = c.cr();
    brickBody(cr, kBodyX, kBodyY, kBodyW, kBodyH, hex(0x4F6A8C));
    const double fh = kBodyH * 0.90;
    {
        Saved s(cr);
        cairo_new_path(cr);
        roundedRect(cr, kBodyX, kBodyY, kBodyW, fh, kBodyH * 0.24);
        cairo_clip(cr);
        // Faint rivets in the corners make it read as a metal tool block.
        for (auto [x, y] : {std::pair{14.0, 12.0 * kV}, {158.0, 12.0 * kV}, {14.0, 40.0 * kV}, {158.0, 40.0 * kV}}) {
            cairo_new_path(cr);
            circle(cr, x, y, 3.2);
            setRadial(cr, x - 1, y - 1, 0, 3.5, hex(0xE6EEF7), hex(0x7A8CA6));
            cairo_fill(cr);
        }
    }
    shadowOf(
        cr, [&](cairo_t* k) { paintHammer(k, 108, 52 * kV, 62, -1.05); }, 3, 0, 3, kBlack, 0.45);
    paintHammer(cr, 108, 52 * kV, 62, -1.05);
    c.save(out.file("big_hammer_bricks.png"));
}

// The drop target: a white line on a dark rim around a light veil. One
// picture serves every theme: the white line stands out on the dark boards,
// the dark rim on the light one, and the veil marks the slot on both.
void outline(const Output& out) {
    Canvas c = brickCanvas();
    cairo_t* cr = c.cr();
    const double r = kBodyH * 0.24;
    cairo_new_path(cr);
    roundedRect(cr, kBodyX + 3, kBodyY + 3, kBodyW - 6, kBodyH - 6, r);
    setColour(cr, hex(0x8A7CA8), 0.30);
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x3A2A50), 0.95);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColour(cr, kWhite, 1.0);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    c.save(out.file("big_bricks_outline.png"));
}

// The 2048 counter: a small 2048 brick (midnight face, gold rim, gold
// number along the top) with room in the middle for the count ("x1").
// Every picture number looks the same: the count is of 2048s.
void smallBox(const Output& out, int n) {
    Canvas c = Canvas::stretched(96, 92);
    cairo_t* cr = c.cr();
    const double x = 2, y = 1, w = c.w() - 4, h = c.h() - 6, fh = h * 0.90;
    brickBody(cr, x, y, w, h, brickColour(11), false);
    cairo_new_path(cr);
    roundedRect(cr, x + 1.5, y + 1.5, w - 3, fh - 3, 9);
    setLinear(cr, x, y, x + w, y + fh, hex(0xFFF1A8), hex(0xE2A01A));
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    for (auto [px, py, pr] : {std::tuple{0.12, 0.20, 3.2}, {0.88, 0.78, 2.6}}) {
        cairo_new_path(cr);
        star(cr, x + px * w, y + py * fh, pr, pr * 0.3, 4);
        setColour(cr, hex(0xFFE9A0), 0.9);
        cairo_fill(cr);
    }
    TextStyle st;
    st.size = fitSize(cr, "2048", 17, w * 0.62);
    st.gradient = true;
    st.fill = hex(0xFFF6C4);
    st.fillBottom = hex(0xF2A516);
    st.stroke = st.size * 0.12;
    st.strokeColour = hex(0x6B3A00);
    drawText(cr, "2048", x + w / 2, y + fh * 0.19, st);
    c.save(out.file("small_box_" + std::to_string(n) + ".png"));
}

// The desktop window's icon: a 2048 brick on the menu's violet.
void windowIcon(const Output& out) {
    Canvas c = Canvas::plain(128, 128);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, 120, 120, 26);
    setVertical(cr, 4, 124, theme(1).menuTop, theme(1).menuBottom);
    cairo_fill(cr);
    paintBrick(cr, 14, 22, 100, 40, 3);
    paintBrick(cr, 10, 66, 108, 46, 11);
    c.save(out.file("window_icon.png"));
}

// Frame f (1..5) of brick n shattering: shards fly out and fade.
void crushEffect(const Output& out, int n) {
    const Rgb base = brickColour(n == 11 ? 4 : n);
    const Rgb body = brickColour(n);
    for (int f = 1; f <= 5; ++f) {
        Canvas c = Canvas::stretched(200, 120);
        cairo_t* cr = c.cr();
        const double cx = c.w() / 2, cy = c.h() / 2;
        const double t = (f - 1) / 4.0;
        const double fade = 1.0 - 0.75 * t;
        // Flash and shock ring.
        setRadial(cr, cx, cy, 0, 18 + 24 * (1 - t), kWhite, kWhite, 0.85 * (1 - t), 0.0);
        cairo_paint(cr);
        cairo_new_path(cr);
        circle(cr, cx, cy, 14 + 30 * t);
        setColour(cr, lighter(base, 0.6), 0.9 * (1 - t));
        cairo_set_line_width(cr, 7 * (1 - t) + 1);
        cairo_stroke(cr);
        std::mt19937 rng(1000u + unsigned(n));
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < 14; ++i) {
            double a = (i + u(rng) * 0.8) * 2 * kPi / 14;
            double speed = 0.6 + 0.6 * u(rng);
            double d = (8 + 66 * speed) * (0.25 + 0.75 * std::sqrt(t));
            double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d * 0.36 + 8 * t * t;
            double sz = (7 + 8 * u(rng)) * (1.0 - 0.4 * t);
            double rot = u(rng) * 6 + t * (u(rng) - 0.5) * 8;
            Saved s(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rot);
            cairo_new_path(cr);
            cairo_move_to(cr, -sz, -sz * 0.6);
            cairo_line_to(cr, sz * 0.9, -sz * 0.8);
            cairo_line_to(cr, sz * 0.5, sz * 0.7);
            cairo_line_to(cr, -sz * 0.7, sz * 0.5);
            cairo_close_path(cr);
            setVertical(cr, -sz, sz, lighter(body, 0.35), darker(body, 0.15), fade, fade);
            cairo_fill_preserve(cr);
            setColour(cr, darker(body, 0.5), fade);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 8; ++i) {
            double a = u(rng) * 2 * kPi, d = (20 + 50 * u(rng)) * (0.3 + 0.7 * t);
            cairo_new_path(cr);
            star(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.45, 5 * (1.2 - t), 1.4 * (1.2 - t), 4);
            setColour(cr, lighter(base, 0.7), 0.95 * (1 - t * 0.8));
            cairo_fill(cr);
        }
        c.save(out.file("effect_" + std::to_string(n) + "_" + std::to_string(f) + ".png"));
    }
}

}  // namespace

void addBrickJobs(Jobs& jobs) {
    for (int n = 1; n <= 11; ++n) {
        jobs.push_back({"big_bricks_" + std::to_string(n) + ".png", [n](const Output& o) { brickPicture(o, n); }});
        jobs.push_back({"small_box_" + std::to_string(n) + ".png", [n](const Output& o) { smallBox(o, n); }});
        jobs.push_back({"effect_" + std::to_string(n) + "_*.png", [n](const Output& o) { crushEffect(o, n); }, false});
    }
    jobs.push_back({"big_wild_card.png", wildCard});
    jobs.push_back({"big_bomb_bricks.png", bombBrick});
    jobs.push_back({"big_hammer_bricks.png", hammerBrick});
    jobs.push_back({"big_bricks_outline.png", outline});
    jobs.push_back({"window_icon.png", windowIcon});
}

}  // namespace art
