// Popup panels (level-up, video offers, how-to-play, theme selection) and
// the theme thumbnails with their selection glow.
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Palette.h"
#include "shell/ThemeTable.h"
#include "Scenery.h"
#include "Text.h"
#include "Widgets.h"

namespace art {

namespace {

std::string numbered(const char* stem, int n) {
    return std::string(stem) + std::to_string(n) + ".png";
}

TextStyle caption(double size) {
    TextStyle st;
    st.size = size;
    st.shadowAlpha = 0.5;
    st.shadowBlur = 2;
    st.shadowDy = 2;
    return st;
}

// Darker inset inside a panel, for text blocks.
void inset(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.28) {
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    setColour(cr, kBlack, alpha);
    cairo_fill_preserve(cr);
    setColour(cr, kWhite, 0.10);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Level-up popup: 620 x 580 pixels at (384, 590), so it covers screen y
// 370..810. The game writes "LEVEL UP!" at y 700..720 (on the ribbon), the
// praise at 550..620 and the reward lines around 480; the close button sits
// at (620, 820) on the top-right corner.
void levelUpPopup(const Output& out, int t) {
    const Theme& th = theme(t);
    Canvas c = Canvas::stretched(620, 580, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    const double top = 590 + c.designH() / 2;
    auto Y = [&](double designY) { return (top - designY) * c.stretch(); };
    const double px = 40, pw = 540, py = Y(798), ph = Y(384) - py;
    panelBody(cr, px, py, pw, ph, 36, th.popTop, th.popBottom, th.popEdge);
    lightRays(cr, c.w() / 2, Y(712), 300, 14, kWhite, 0.07);
    sparkles(cr, 90u + unsigned(t), 16, px + 20, py + 16, pw - 40, ph - 40, 7, kWhite, 0.7);
    inset(cr, px + 34, Y(660), pw - 68, Y(400) - Y(660), 24);
    ribbon(cr, 60, Y(712), 500, 84, th.ribbon, th.ribbonDeep);
    // Stars crowning the ribbon.
    for (auto [dx, dy, r] :
         {std::tuple{-232.0, -52.0, 22.0}, {232.0, -52.0, 22.0}, {-196.0, -62.0, 14.0}, {196.0, -62.0, 14.0}}) {
        const double sx = c.w() / 2 + dx, sy = Y(712) + dy;
        softShadow(
            cr, [&](cairo_t* k) { roundStar(k, sx, sy, r, r * 0.48); }, 3, 0, 2, kBlack, 0.4);
        cairo_new_path(cr);
        roundStar(cr, sx, sy, r, r * 0.48);
        setVertical(cr, sy - r, sy + r, hex(0xFFF08A), hex(0xF5A512));
        cairo_fill_preserve(cr);
        setColour(cr, hex(0xA35A00));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    c.save(out.file(numbered("level_up_pop_", t)));
}

// Video offer popups: 560 x 520 pixels at (384, 580): screen y 382..778.
// The yes / no buttons are placed by the game at y 430, so the panel's
// lower band stays empty.
void videoOffer(const Output& out, const std::string& name, int t, const std::string& text, bool hammer) {
    const Theme& th = theme(t);
    Canvas c = Canvas::stretched(560, 520, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    const double px = 8, py = 6, pw = c.w() - 16, ph = c.h() - 14;
    panelBody(cr, px, py, pw, ph, 34, th.popTop, th.popBottom, th.popEdge);
    sparkles(cr, 110u + unsigned(t), 12, px + 20, py + 14, pw - 40, 120, 6, kWhite, 0.7);
    // A video screen with a play sign, and the reward beside it.
    const double sx = c.w() / 2 - 40, sy = 84;
    softShadow(
        cr, [&](cairo_t* k) { roundedRect(k, sx - 70, sy - 48, 140, 96, 18); }, 6, 0, 4, kBlack, 0.45);
    cairo_new_path(cr);
    roundedRect(cr, sx - 70, sy - 48, 140, 96, 18);
    setColour(cr, kWhite);
    cairo_fill(cr);
    glossyFill(
        cr, [&](cairo_t* k) { roundedRect(k, sx - 62, sy - 40, 124, 80, 12); }, sy - 40, sy + 40, hex(0xFF6B7E),
        hex(0xD92B4B));
    paintGlyph(cr, playGlyph(sx + 4, sy, 52), kWhite, 0.4, 2, hex(0x7A1024));
    const double rx = c.w() / 2 + 92, ry = sy + 14;
    roundButtonBody(cr, rx, ry, 42, hammer ? hex(0x3D8BFF) : hex(0xFF8A3D));
    if (hammer) {
        shadowOf(
            cr, [&](cairo_t* k) { paintHammer(k, rx - 22, ry + 24, 52, 0.72); }, 2, 0, 2, kBlack, 0.4);
        paintHammer(cr, rx - 22, ry + 24, 52, 0.72);
    } else {
        paintGlyph(cr, trashGlyph(rx, ry - 2, 44), kWhite, 0.45, 2, hex(0x7A3010));
    }
    TextStyle plus = caption(30);
    plus.fill = hex(0xFFE45C);
    plus.stroke = 5;
    plus.strokeColour = hex(0x6B3A00);
    drawText(cr, "+1", rx + 34, ry + 32, plus);
    // Caption.
    inset(cr, px + 30, 160, pw - 60, 120, 22);
    TextStyle st = caption(31);
    auto lines = wrapText(cr, text, st.size, pw - 100);
    drawLines(cr, lines, c.w() / 2, 220, 42, st);
    c.save(out.file(name));
}

// Small picture for a how-to-play row, in a tile at (x, y).
void howToTile(cairo_t* cr, double x, double y, int kind) {
    const double w = 112, h = 78, cx = x + w / 2, cy = y + h / 2;
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, 16);
    setColour(cr, kWhite, 0.10);
    cairo_fill_preserve(cr);
    setColour(cr, kWhite, 0.18);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    switch (kind) {
        case 0:  // drag a brick down into a column
            paintBrick(cr, cx - 38, y + 8, 76, 27, 3);
            paintGlyph(cr, arrowDownGlyph(cx, y + 54, 30), hex(0xFFD54A), 0.5, 1.5);
            break;
        case 1:  // 2 + 2 -> 4
            paintBrick(cr, x + 6, y + 10, 44, 22, 1);
            paintBrick(cr, x + 6, y + 44, 44, 22, 1);
            paintGlyph(cr, playGlyph(cx + 2, cy, 18), kWhite, 0.4, 1);
            paintBrick(cr, x + 64, y + 27, 44, 22, 2);
            break;
        case 2:  // 2048 clears
            sparkles(cr, 7, 6, x + 4, y + 4, w - 8, h - 8, 7, hex(0xFFE9A0), 1.0);
            paintBrick(cr, cx - 44, cy - 16, 88, 32, 11);
            break;
        case 3:  // hammer
            shadowOf(
                cr, [&](cairo_t* k) { paintHammer(k, cx - 24, cy + 28, 58, 0.72); }, 2, 0, 2, kBlack, 0.4);
            paintHammer(cr, cx - 24, cy + 28, 58, 0.72);
            break;
        case 4:  // discard bin
            paintGlyph(cr, trashGlyph(cx, cy, 50), kWhite, 0.5, 2);
            break;
        default:  // special bricks
            paintRainbowStar(cr, cx - 24, cy, 20);
            paintBomb(cr, cx + 22, cy + 6, 17);
            break;
    }
}

void howToPlay(const Output& out) {
    const Theme& th = theme(1);
    // The panel fills its picture, as far as the game's close button on its
    // corner; the rows share out the height.
    Canvas c = Canvas::stretched(640, 900, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    const double px = 8, py = 10, pw = c.w() - 16, ph = c.h() - 18;
    panelBody(cr, px, py, pw, ph, 40, th.popTop, th.popBottom, th.popEdge);
    ribbon(cr, 120, 66, 400, 70, th.ribbon, th.ribbonDeep);
    TextStyle title = caption(44);
    title.fill = hex(0xFFE45C);
    title.stroke = 6;
    title.strokeColour = hex(0x7A1B3A);
    drawText(cr, "HOW TO PLAY", c.w() / 2, 62, title);
    const char* rows[] = {
        "Drag the brick and drop it onto a column.",
        "Two equal bricks merge into one of double value.",
        "Make 2048 and it clears from the board with a big score.",
        "Hammer: tap it, then tap a top brick to crush it.",
        "Discard: drop the brick on the bin to throw it away.",
        "Specials: the star raises a top brick, the bomb clears a column.",
    };
    const double y0 = 124, step = (ph - y0 - 14) / 6;
    for (int i = 0; i < 6; ++i) {
        const double y = y0 + i * step;
        inset(cr, px + 22, y, pw - 44, step - 10, 20, 0.22);
        howToTile(cr, px + 32, y + (step - 10 - 78) / 2, i);
        TextStyle st = caption(23);
        const double tx = px + 164, tw = pw - 44 - 164 + 8;
        auto lines = wrapText(cr, rows[i], st.size, tw);
        drawLines(cr, lines, tx, y + (step - 10) / 2, 29, st, Align::Left);
    }
    c.save(out.file("how_to_play.png"));
}

// Theme selection panel: 700 x 900 pixels at (384, 560): screen y 218..902.
// The game writes "THEMES" at y 810 and puts the thumbnails at (194, 640),
// (564, 640) and (374, 380).
void themePanel(const Output& out) {
    const Theme& th = theme(1);
    Canvas c = Canvas::stretched(700, 900, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    const double top = 560 + c.designH() / 2, left = 384 - c.w() / 2;
    auto Y = [&](double designY) { return (top - designY) * c.stretch(); };
    auto X = [&](double screenX) { return screenX - left; };
    const double px = 8, py = 8, pw = c.w() - 16, ph = c.h() - 16;
    panelBody(cr, px, py, pw, ph, 44, th.popTop, th.popBottom, th.popEdge);
    sparkles(cr, 140, 20, px + 20, py + 20, pw - 40, ph - 40, 6, kWhite, 0.6);
    ribbon(cr, 110, Y(810), 480, 96, th.ribbon, th.ribbonDeep);
    for (auto [x, y] : {std::pair{194.0, 640.0}, {564.0, 640.0}, {374.0, 380.0}}) {
        cairo_new_path(cr);
        roundedRect(cr, X(x) - 122, Y(y) - 122, 244, 244, 30);
        setColour(cr, kBlack, 0.30);
        cairo_fill_preserve(cr);
        setColour(cr, kWhite, 0.12);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    c.save(out.file("select_theme_pop.png"));
}

// Thumbnail: 220 x 290 pixels (220 x 220 on screen), a miniature play screen.
void themeThumb(const Output& out, int t) {
    const Theme& th = theme(t);
    Canvas c = Canvas::stretched(220, 290);
    cairo_t* cr = c.cr();
    const double x = 4, y = 3, w = c.w() - 8, h = c.h() - 8, r = 24;
    softShadow(
        cr, [&](cairo_t* k) { roundedRect(k, x, y, w, h, r); }, 5, 0, 3, kBlack, 0.5);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    setColour(cr, kWhite);
    cairo_fill(cr);
    Saved s(cr);
    cairo_new_path(cr);
    roundedRect(cr, x + 4, y + 4, w - 8, h - 8, r - 4);
    cairo_clip(cr);
    setVertical(cr, y, y + h, th.bgTop, th.bgBottom);
    cairo_paint(cr);
    // Mini board panel with four lanes.
    const double bx = x + 16, by = y + 50, bw = w - 32, bh = 108;
    cairo_new_path(cr);
    roundedRect(cr, bx - 5, by - 40, bw + 10, bh + 46, 12);
    setVertical(cr, by - 40, by + bh, th.panelTop, th.panelBottom);
    cairo_fill_preserve(cr);
    setColour(cr, th.panelEdge);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, bx, by, bw, bh, 8);
    setColour(cr, th.well);
    cairo_fill(cr);
    const double lane = bw / 4;
    const int stacks[4][4] = {{3, 5, 1, 0}, {6, 2, 0, 0}, {9, 7, 4, 2}, {1, 0, 0, 0}};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4 && stacks[col][row]; ++row)
            paintBrick(cr, bx + col * lane + 2, by + bh - 4 - (row + 1) * 19, lane - 4, 18, stacks[col][row]);
    paintBrick(cr, x + w / 2 - 22, by - 33, 44, 18, 4);
    // Name strip.
    const double sy = y + h - 46;
    cairo_new_path(cr);
    cairo_rectangle(cr, x, sy, w, 46);
    setVertical(cr, sy, sy + 46, th.ribbon, th.ribbonDeep);
    cairo_fill(cr);
    TextStyle st = caption(24);
    drawText(cr, th.name, x + w / 2, sy + 23, st);
    c.save(out.file(numbered("theme_", t)));
}

void themeGlow(const Output& out) {
    Canvas c = Canvas::stretched(250, 330);
    cairo_t* cr = c.cr();
    const double ox = (c.w() - 220) / 2, oy = (c.h() - 290 * 0.76) / 2;
    auto ring = [&](cairo_t* k) { roundedRect(k, ox + 1, oy + 1, 218, 218.4, 26); };
    glowStroke(cr, ring, 12, 8, hex(0xFFD23A), 1.0);
    cairo_new_path(cr);
    ring(cr);
    setColour(cr, hex(0xFFF2A8));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // "Selected" tick in the top-right corner.
    const double kx = ox + 206, ky = oy + 14;
    roundButton(cr, kx, ky, 20, hex(0x2FC46B), checkGlyph(kx, ky, 24));
    c.save(out.file("theme_select_glow.png"));
}

// The desktop host's exit prompt: a 500 x 280 panel (with room for its
// shadow) that the host draws unsqueezed; it writes the question on the upper
// half and puts the yes / no buttons on the lower one.
void exitPromptPanel(const Output& out) {
    const Theme& th = theme(1);
    Canvas c = Canvas::plain(540, 320);
    cairo_t* cr = c.cr();
    const double px = 20, py = 20, pw = 500, ph = 280;
    panelBody(cr, px, py, pw, ph, 34, th.popTop, th.popBottom, th.popEdge);
    sparkles(cr, 140u, 10, px + 24, py + 14, pw - 48, 90, 6, kWhite, 0.6);
    inset(cr, px + 28, py + 28, pw - 56, 104, 22);
    c.save(out.file("exit_prompt_pop.png"));
}

// The desktop host's demo advertisement: a 600 x 640 card (with room for its
// shadow) in white and light grey, tinted with the network's colour by the host.
void demoAdCard(const Output& out) {
    Canvas c = Canvas::plain(640, 680);
    cairo_t* cr = c.cr();
    const double px = 20, py = 20, pw = 600, ph = 640;
    softShadow(
        cr, [&](cairo_t* k) { roundedRect(k, px, py, pw, ph, 40); }, 16, 0, 8, kBlack, 0.5);
    cairo_new_path(cr);
    roundedRect(cr, px, py, pw, ph, 40);
    setVertical(cr, py, py + ph, kWhite, hex(0xB8B8C4));
    cairo_fill(cr);
    // A lighter band across the top, where the network's name stands.
    Saved s(cr);
    cairo_new_path(cr);
    roundedRect(cr, px, py, pw, ph, 40);
    cairo_clip(cr);
    cairo_new_path(cr);
    ellipse(cr, px + pw / 2, py - 60, pw * 0.75, 230);
    setColour(cr, kWhite, 0.22);
    cairo_fill(cr);
    c.save(out.file("demo_ad_card.png"));
}

}  // namespace

void addPopupJobs(Jobs& jobs) {
    jobs.push_back({"exit_prompt_pop.png", exitPromptPanel});
    jobs.push_back({"demo_ad_card.png", demoAdCard});
    for (const themes::Row& row : themes::kRows) {
        const int t = row.number;
        jobs.push_back({numbered("level_up_pop_", t), [t](const Output& o) { levelUpPopup(o, t); }});
        jobs.push_back({numbered("watch_video_pop_", t), [t](const Output& o) {
                            videoOffer(o, numbered("watch_video_pop_", t), t, "WATCH A VIDEO TO GET A HAMMER?", true);
                        }});
        jobs.push_back({numbered("earn_discard_", t), [t](const Output& o) {
                            videoOffer(o, numbered("earn_discard_", t), t, "WATCH A VIDEO TO GET ONE MORE DISCARD?",
                                       false);
                        }});
        jobs.push_back({numbered("theme_", t), [t](const Output& o) { themeThumb(o, t); }});
    }
    jobs.push_back({"how_to_play.png", howToPlay});
    jobs.push_back({"select_theme_pop.png", themePanel});
    jobs.push_back({"theme_select_glow.png", themeGlow});
}

}  // namespace art
