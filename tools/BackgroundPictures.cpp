// Full-screen pictures (shown unsqueezed): play backgrounds, the popup dim,
// the board panel, the menu-screen backgrounds, the main menu and the splash
// back picture. They fill the game area (768 x 1024 design units, taller on
// the screen), painted in screen units: design y converts by the canvas's
// stretch, sizes stay as they are.
#include <cmath>
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Palette.h"
#include "shell/ThemeTable.h"
#include "Scenery.h"
#include "Widgets.h"

namespace art {

namespace {

constexpr int kScreenW = 768, kScreenH = 1024;

// A full-screen canvas.
Canvas screen() { return Canvas::plain(kScreenW, kScreenH, Canvas::Fill::Full); }

std::string numbered(const char* stem, int n) {
    return std::string(stem) + std::to_string(n) + ".png";
}

void playBackground(const Output& out, int t) {
    const Theme& th = theme(t);
    Canvas c = screen();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    setVertical(cr, 0, h, th.bgTop, th.bgBottom);
    cairo_paint(cr);
    setRadial(cr, w / 2.0, 40, 0, 700, lighter(th.bgTop, 0.3), th.bgTop, th.dark ? 0.35 : 0.5, 0);
    cairo_paint(cr);
    const Rgb dots = th.dark ? lighter(th.accent, 0.4) : hex(0xF0B89A);
    bokeh(cr, 10u + unsigned(t), 34, 0, 0, w, h, 46, dots, th.dark ? 0.06 : 0.14);
    scatterBricks(cr, 20u + unsigned(t), 18, 0, 0, w, h, 70, 140, th.dark ? 0.05 : 0.09, false,
                  th.dark ? kWhite : hex(0xE2A27E));
    if (th.dark) sparkles(cr, 30u + unsigned(t), 40, 0, 0, w, h, 5, kWhite, 0.35);
    vignette(cr, w, h, th.dark ? 0.45 : 0.12);
    c.save(out.file(numbered("bg_", t)));
}

void blank(const Output& out) {
    Canvas c = screen();
    cairo_set_source_rgba(c.cr(), 0, 0, 0, 140.0 / 255.0);
    cairo_paint(c.cr());
    c.save(out.file("bg_blank.png"));
}

// Board panel: shown centred at y 630 with vertical scale 0.95. Painted in
// screen units with y measured down from the picture's top edge.
void boardPanel(const Output& out, int t) {
    const Theme& th = theme(t);
    const double squeeze = 0.95;
    Canvas c(744, 1010, squeeze, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    const double top = 630 + c.designH() / 2;  // design y of the picture's top edge
    const double v = c.stretch();
    auto Y = [&](double designY) { return (top - designY) * v; };
    auto X = [&](double screenX) { return screenX - (384 - c.w() / 2); };

    // Panel body 14..754 x 163..1014.
    const double px = X(14), pw = 740, py = Y(1014), ph = Y(163) - py, pr = 30;
    softShadow(
        cr, [&](cairo_t* k) { roundedRect(k, px, py, pw, ph, pr); }, 10, 0, 6, kBlack, th.dark ? 0.55 : 0.2);
    cairo_new_path(cr);
    roundedRect(cr, px, py, pw, ph, pr);
    setVertical(cr, py, py + ph, lighter(th.panelEdge, 0.15), th.panelEdge);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, px + 4, py + 4, pw - 8, ph - 8, pr - 4);
    setVertical(cr, py, py + ph, th.panelTop, th.panelBottom);
    cairo_fill(cr);

    // Board well 22..746 x 172..716, four lanes and faint slot marks.
    const double wx = X(21), ww = 726, wy = Y(718), wh = Y(171) - wy, wr = 20;
    cairo_new_path(cr);
    roundedRect(cr, wx, wy, ww, wh, wr);
    setVertical(cr, wy, wy + wh, th.well, darker(th.well, th.dark ? 0.2 : 0.03));
    cairo_fill(cr);
    {
        Saved s(cr);
        cairo_new_path(cr);
        roundedRect(cr, wx, wy, ww, wh, wr);
        cairo_clip(cr);
        for (int col = 0; col < 4; ++col) {
            const double cx = X(114 + 180 * col);
            cairo_new_path(cr);
            cairo_rectangle(cr, cx - 88, wy, 176, wh);
            setVertical(cr, wy, wy + wh, th.lane, th.lane, col % 2 ? 0.35 : 0.9, col % 2 ? 0.35 : 0.9);
            cairo_fill(cr);
            for (int row = 0; row < 8; ++row) {
                const double cy = Y(215 + 66 * row);
                cairo_new_path(cr);
                roundedRect(cr, cx - 84, cy - 29 * v, 168, 58 * v, 13);
                setColour(cr, th.dark ? kWhite : hex(0xC89C7E), th.dark ? 0.035 : 0.08);
                cairo_fill(cr);
            }
        }
        // Inner shadow along the top edge of the well.
        softShadow(
            cr, [&](cairo_t* k) { cairo_rectangle(k, wx - 40, wy - 60, ww + 80, 60); }, 10, 0, 6, kBlack,
            th.dark ? 0.6 : 0.18);
    }
    cairo_new_path(cr);
    roundedRect(cr, wx, wy, ww, wh, wr);
    setColour(cr, th.dark ? kBlack : hex(0xD9B99E), th.dark ? 0.4 : 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // Drop-zone band just above the dashed drop line (at 740), clear of it;
    // the hammer hint's white text shows on it, so on the light theme it is
    // deep enough for that text to read (contrast above 4.5:1).
    {
        const double by = Y(780), bh = Y(746) - by;
        cairo_new_path(cr);
        pill(cr, X(30), by, 708, bh);
        if (th.dark)
            setColour(cr, kWhite, 0.06);
        else
            setColour(cr, hex(0xB04A3E), 1.0);
        cairo_fill(cr);
    }
    // Launch pad under the current brick and a softer one under the next.
    for (auto [y, a] : {std::pair{860.0, 1.0}, {960.0, 0.55}}) {
        const double cy = Y(y);
        cairo_new_path(cr);
        roundedRect(cr, X(384) - 94, cy - 36 * v, 188, 72 * v, 18);
        setColour(cr, th.dark ? kBlack : hex(0xE8D2C0), (th.dark ? 0.28 : 0.55) * a);
        cairo_fill_preserve(cr);
        setColour(cr, th.dark ? kWhite : hex(0xD9B99E), (th.dark ? 0.10 : 0.7) * a);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Top rim highlight.
    cairo_new_path(cr);
    roundedRect(cr, px + 5, py + 5, pw - 10, ph - 10, pr - 5);
    setColour(cr, kWhite, th.dark ? 0.10 : 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    c.save(out.file(numbered("bg_up_", t)));
}

// Menu-screen background: themed, with rays and a soft card that keeps the
// white and yellow captions of the pause and game-over screens readable.
void menuBackground(const Output& out, int t) {
    const Theme& th = theme(t);
    Canvas c = screen();
    cairo_t* cr = c.cr();
    const double sw = c.w(), sh = c.h(), v = c.stretch();
    setVertical(cr, 0, sh, th.menuTop, th.menuBottom);
    cairo_paint(cr);
    lightRays(cr, sw / 2.0, 260 * v, 900, 18, kWhite, 0.07, 0.1);
    setRadial(cr, sw / 2.0, 260 * v, 0, 520, lighter(th.menuTop, 0.35), th.menuTop, 0.45, 0);
    cairo_paint(cr);
    blurredLayer(cr, kScreenW, kScreenH, 4, 0.22, [t, sw, sh](cairo_t* k) {
        scatterBricks(k, 40u + unsigned(t), 20, -40, -40, sw + 80, sh + 80, 80, 160, 1.0, true);
    });
    bokeh(cr, 50u + unsigned(t), 30, 0, 0, sw, sh, 40, kWhite, 0.06);
    sparkles(cr, 60u + unsigned(t), 46, 0, 0, sw, sh, 6, kWhite, 0.5);
    vignette(cr, sw, sh, 0.35);
    // Card behind the captions (design y 160..960).
    const double x = 44, y = (1024 - 960) * v, w = 680, h = 800 * v;
    softShadow(
        cr, [&](cairo_t* k) { roundedRect(k, x, y, w, h, 40); }, 20, 0, 8, kBlack, 0.35);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, 40);
    setVertical(cr, y, y + h, darker(th.menuBottom, 0.15), darker(th.menuBottom, 0.35), 0.32, 0.42);
    cairo_fill_preserve(cr);
    setColour(cr, kWhite, 0.16);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.save(out.file(numbered("g_bg_", t)));
}

void mainBackground(const Output& out) {
    Canvas c = screen();
    cairo_t* cr = c.cr();
    const double sw = c.w(), sh = c.h(), v = c.stretch();
    setVertical(cr, 0, sh, hex(0x5B3FD1), hex(0x140C45));
    cairo_paint(cr);
    const double ty = (1024 - 780) * v;
    lightRays(cr, 384, ty, 1000, 20, kWhite, 0.08, 0.05);
    setRadial(cr, 384, ty, 0, 460, hex(0xB48CFF), hex(0x5B3FD1), 0.55, 0);
    cairo_paint(cr);
    bokeh(cr, 71, 38, 0, 0, sw, sh, 50, hex(0xC6B4FF), 0.08);
    // Falling bricks: far (small, faint) then near (bigger, brighter).
    blurredLayer(cr, kScreenW, kScreenH, 3, 0.35, [sw, sh](cairo_t* k) {
        scatterBricks(k, 72, 20, -40, -40, sw + 80, sh * 0.7, 50, 90, 1.0, true);
    });
    // Near bricks keep to the sides, clear of the title and the play button.
    const struct {
        double x, y, w, rot;
        int n;
    } near[] = {{60, 330, 150, -0.35, 4},  {712, 250, 160, 0.3, 7}, {90, 640, 130, 0.22, 9},
                {700, 600, 140, -0.25, 3}, {640, 70, 120, 0.18, 1}, {120, 90, 130, -0.2, 6}};
    for (const auto& b : near) {
        Saved s(cr);
        cairo_translate(cr, b.x, b.y * v);
        cairo_rotate(cr, b.rot);
        paintBrick(cr, -b.w / 2, -b.w * 0.18, b.w, b.w * 0.36, b.n);
    }
    // A brick pile at the bottom edge.
    for (int i = 0; i < 6; ++i) {
        double bx = -30 + i * 140, by = sh - 58 - (i % 2) * 26;
        paintBrick(cr, bx, by, 150, 56, 1 + (i * 3) % 10);
    }
    for (int i = 0; i < 5; ++i) paintBrick(cr, 40 + i * 140, sh - 110 - (i % 2) * 20, 150, 56, 2 + (i * 5) % 9);
    sparkles(cr, 74, 56, 0, 0, sw, sh * 0.8, 7, kWhite, 0.65);
    vignette(cr, sw, sh, 0.35);
    c.save(out.file("main_bg.png"));
}

// The splash back is shown at 1.35 x 0.76 of its height inside a layer raised
// by 113, centred at screen y 625: a 1024-row picture would stop 100 units
// above the bottom edge. 1280 rows reach past both edges; row r lands at
// r * 1.026 - 258 from the top of the screen.
void splashBack(const Output& out) {
    constexpr double kRows = 1280, kTopRow = 251, kBottomRow = 1249;
    Canvas c(kScreenW, static_cast<int>(kRows), 1.35 * kSqueeze, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    // Painted in rows of the picture, as the gradient's stops are given.
    cairo_scale(cr, 1, c.h() / kRows);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kTopRow, 0, kBottomRow);
    addStop(p, 0, hex(0x6A4CE0));
    addStop(p, 0.55, hex(0x2E2096));
    addStop(p, 1, hex(0x120C3A));
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_paint(cr);
    setRadial(cr, 384, 508, 0, 575, hex(0xA98BFF), hex(0x6A4CE0), 0.4, 0);
    cairo_paint(cr);
    c.save(out.file("portrait-splash-screen.png"));
}

}  // namespace

void addBackgroundJobs(Jobs& jobs) {
    for (const themes::Row& row : themes::kRows) {
        const int t = row.number;
        jobs.push_back({numbered("bg_", t), [t](const Output& o) { playBackground(o, t); }});
        jobs.push_back({numbered("bg_up_", t), [t](const Output& o) { boardPanel(o, t); }});
        jobs.push_back({numbered("g_bg_", t), [t](const Output& o) { menuBackground(o, t); }});
    }
    jobs.push_back({"main_bg.png", mainBackground});
    jobs.push_back({"bg_blank.png", blank});
    jobs.push_back({"portrait-splash-screen.png", splashBack});
}

}  // namespace art
