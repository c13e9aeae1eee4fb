// Play-screen HUD pictures: drop line, pause button, cup, progress bar,
// hammer and discard buttons with their glows, gift box, markers, the hand
// hint and the hammer swing frames.
#include <cmath>
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Palette.h"
#include "shell/ThemeTable.h"
#include "Text.h"
#include "Widgets.h"

namespace art {

namespace {

std::string numbered(const char* stem, int n) {
    return std::string(stem) + std::to_string(n) + ".png";
}

void dropLine(const Output& out) {
    Canvas c = Canvas::stretched(740, 8);
    cairo_t* cr = c.cr();
    const double y = c.h() / 2, h = 3.6;
    for (double x = 6; x < c.w() - 6; x += 26) {
        double t = x / c.w();
        double a = std::min(1.0, std::min(t, 1 - t) * 8);
        cairo_new_path(cr);
        pill(cr, x, y - h / 2, 16, h);
        setColour(cr, hex(0xFFC94A), a);
        cairo_fill(cr);
    }
    c.save(out.file("line.png"));
}

Rgb buttonTint(int t) {
    switch (t) {
        case 2: return hex(0xF28A6B);
        case 3: return hex(0x1FB89A);
        default: return hex(0x5B6BF0);
    }
}

void pauseButton(const Output& out, int t) {
    Canvas c = Canvas::stretched(64, 84);
    cairo_t* cr = c.cr();
    boxButtonBody(cr, 3, 2, 58, 57, 17, buttonTint(t));
    paintGlyph(cr, pauseGlyph(32, 29, 28), kWhite, 0.4, 1.5, darker(buttonTint(t), 0.5));
    c.save(out.file(numbered("pause_button_", t)));
}

void cup(const Output& out, int t) {
    Canvas c = Canvas::stretched(50, 66);
    cairo_t* cr = c.cr();
    if (t != 2)
        glow(
            cr, [&](cairo_t* k) { circle(k, 25, 24, 15); }, 7, hex(0xFFC23A), 0.35);
    shadowOf(
        cr, [&](cairo_t* k) { paintTrophy(k, 25, 25, 40); }, 2, 0, 2, kBlack, t == 2 ? 0.25 : 0.45);
    paintTrophy(cr, 25, 25, 40);
    c.save(out.file(numbered("cup_", t)));
}

// The progress frame is 250 x 66 pixels (250 x 50 on screen). The fill runs
// in a track along the top; the game's level label sits in the band below it
// (right-aligned at x 230, 25 pixels up), where the fill never covers it.
constexpr double kTrackX = 10, kTrackY = 6, kTrackW = 230, kTrackH = 15;

void progressFrame(const Output& out, int t) {
    const Theme& th = theme(t);
    Canvas c = Canvas::stretched(250, 66);
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    softShadow(
        cr, [&](cairo_t* k) { roundedRect(k, 2, 2, w - 4, h - 5, 14); }, 3, 0, 1.5, kBlack, th.dark ? 0.5 : 0.18);
    cairo_new_path(cr);
    roundedRect(cr, 2, 2, w - 4, h - 5, 14);
    if (th.dark)
        setVertical(cr, 0, h, lighter(th.panelTop, 0.10), darker(th.panelBottom, 0.2));
    else
        setVertical(cr, 0, h, hex(0xFFFFFF), hex(0xF7EADF));
    cairo_fill_preserve(cr);
    setColour(cr, th.dark ? lighter(th.panelEdge, 0.2) : th.panelEdge);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Track.
    cairo_new_path(cr);
    pill(cr, kTrackX, kTrackY, kTrackW, kTrackH);
    setVertical(cr, kTrackY, kTrackY + kTrackH, th.dark ? darker(th.well, 0.4) : hex(0xE9D6C6),
                th.dark ? th.well : hex(0xF4E6DA));
    cairo_fill(cr);
    cairo_new_path(cr);
    pill(cr, kTrackX, kTrackY, kTrackW, kTrackH);
    setColour(cr, kBlack, th.dark ? 0.35 : 0.12);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // A star at the left of the label band.
    const double by = c.row(66 - 25);
    cairo_new_path(cr);
    roundStar(cr, 22, by + 0.5, 8.5, 3.9);
    setVertical(cr, by - 9, by + 9, hex(0xFFE680), hex(0xF2A516));
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x9A5A00), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    c.save(out.file(numbered("progressbar_", t)));
}

void progressFill(const Output& out, int t) {
    const Theme& th = theme(t);
    Canvas c = Canvas::stretched(250, 66);
    cairo_t* cr = c.cr();
    const double x = kTrackX + 1.5, y = kTrackY + 1.5, w = kTrackW - 3, h = kTrackH - 3;
    glossyFill(
        cr, [&](cairo_t* k) { pill(k, x, y, w, h); }, y, y + h, lighter(th.accent, 0.15), th.accentDeep);
    Saved s(cr);
    cairo_new_path(cr);
    pill(cr, x, y, w, h);
    cairo_clip(cr);
    for (double sx = x - 20; sx < x + w + 20; sx += 16) {
        cairo_new_path(cr);
        cairo_move_to(cr, sx, y + h);
        cairo_line_to(cr, sx + 6, y + h);
        cairo_line_to(cr, sx + 6 + h, y);
        cairo_line_to(cr, sx + h, y);
        cairo_close_path(cr);
        setColour(cr, kWhite, 0.16);
        cairo_fill(cr);
    }
    c.save(out.file(numbered("progress_", t)));
}

// Hammer button: 80 x 120 pixels; the game puts the hammer icon at (35, 63)
// and the count at (36, 15) (pixels from the bottom-left), so the round face
// is centred on x 40 with the count badge under it.
constexpr double kHammerFaceRow = 120 - 66, kHammerFaceR = 36;

void hammerButton(const Output& out) {
    Canvas c = Canvas::stretched(80, 120);
    cairo_t* cr = c.cr();
    roundButtonBody(cr, 40, c.row(kHammerFaceRow), kHammerFaceR, hex(0x3D8BFF));
    const double by = c.row(120 - 15);
    softShadow(
        cr, [&](cairo_t* k) { pill(k, 18, by - 9.5, 36, 19); }, 1.5, 0, 1, kBlack, 0.4);
    cairo_new_path(cr);
    pill(cr, 18, by - 9.5, 36, 19);
    setVertical(cr, by - 9.5, by + 9.5, hex(0x2B2F55), hex(0x14162E));
    cairo_fill_preserve(cr);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    c.save(out.file("hammer_button.png"));
}

void hammerIcon(const Output& out) {
    Canvas c = Canvas::stretched(50, 60);
    cairo_t* cr = c.cr();
    shadowOf(
        cr, [&](cairo_t* k) { paintHammer(k, 10, 42.5, 38, 0.72); }, 2, 0, 2, kBlack, 0.45);
    paintHammer(cr, 10, 42.5, 38, 0.72);
    c.save(out.file("hammer_in_button.png"));
}

void ringGlow(cairo_t* cr, const PathFn& shape, Rgb colour) {
    glowStroke(cr, shape, 10, 9, colour, 0.95);
    glowStroke(cr, shape, 4, 3, lighter(colour, 0.5), 0.9);
    Saved s(cr);
    shape(cr);
    setColour(cr, lighter(colour, 0.7), 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void hammerGlow(const Output& out) {
    Canvas c = Canvas::stretched(120, 160);
    cairo_t* cr = c.cr();
    // Same centre as the button's face (both pictures share the position).
    const double cy = c.row(160 / 2 - (120 / 2 - kHammerFaceRow));
    ringGlow(
        cr, [&](cairo_t* k) { circle(k, 60, cy, kHammerFaceR + 5); }, hex(0xFFC93A));
    c.save(out.file("hammer_button_glow.png"));
}

void hammerVideoBadge(const Output& out, int t) {
    Canvas c = Canvas::stretched(44, 44);
    cairo_t* cr = c.cr();
    const Rgb base = t == 2 ? hex(0xF0506E) : hex(0xFF3D57);
    softShadow(
        cr, [&](cairo_t* k) { pill(k, 3, 3, 38, 27); }, 2, 0, 1.5, kBlack, 0.4);
    cairo_new_path(cr);
    pill(cr, 3, 3, 38, 27);
    setColour(cr, kWhite);
    cairo_fill(cr);
    glossyFill(
        cr, [&](cairo_t* k) { pill(k, 5.5, 5.5, 33, 22); }, 5.5, 27.5, lighter(base, 0.2), darker(base, 0.1));
    paintGlyph(cr, cameraGlyph(22, 16.5, 20), kWhite, 0.35, 1, darker(base, 0.5));
    c.save(out.file(numbered("hammer_video_button_", t)));
}

void giftBox(const Output& out) {
    Canvas c = Canvas::stretched(80, 100);
    cairo_t* cr = c.cr();
    glow(
        cr, [&](cairo_t* k) { circle(k, 40, 40, 26); }, 12, hex(0xFFD54A), 0.45);
    shadowOf(
        cr, [&](cairo_t* k) { paintGift(k, 40, 42, 64, 62); }, 2.5, 0, 2.5, kBlack, 0.45);
    paintGift(cr, 40, 42, 64, 62);
    c.save(out.file("gift_box.png"));
}

// Discard button: three stacked pictures at one position. The button picture
// (fill_0) is drawn on top of the other two, so its window stays see-through
// and the fill colour (fill_1) shows rising inside it; fill_2 lies between
// them, carries the "n/2" label at (115, 70) pixels and a dark pill behind it.
// They fill their height (the label needs the room), so their heights were
// given for the grid and convert by the stretch.
constexpr double kDiscX = 5, kDiscY = 4 * kAreaStretch, kDiscW = 100, kDiscH = 88 * kAreaStretch, kDiscR = 24,
                 kDiscRim = 7;

Canvas discardCanvas(int w, int h) { return Canvas::stretched(w, h, Canvas::Fill::Full); }
// The counter's pill, in the button picture's units: the label lies under the
// button picture, so the glass leaves this spot open or the count reads grey.
// The label sits 30 pixels below the pictures' shared centre.
constexpr double kCountW = 66, kCountH = 26, kCountX = 55 - kCountW / 2, kCountRow = 130 / 2 + 30;

void discardButton(const Output& out) {
    Canvas c = discardCanvas(110, 130);
    cairo_t* cr = c.cr();
    auto outer = [&](cairo_t* k) { roundedRect(k, kDiscX, kDiscY, kDiscW, kDiscH, kDiscR); };
    auto inner = [&](cairo_t* k) {
        roundedRect(k, kDiscX + kDiscRim, kDiscY + kDiscRim, kDiscW - 2 * kDiscRim, kDiscH - 2 * kDiscRim - 3,
                    kDiscR - kDiscRim);
    };
    // Shadow and rim only outside the window.
    {
        Saved s(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, c.w(), c.h());
        inner(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        softShadow(
            cr, [&](cairo_t* k) { roundedRect(k, kDiscX, kDiscY + 4, kDiscW, kDiscH, kDiscR); }, 5, 0, 1, kBlack, 0.4);
        cairo_new_path(cr);
        outer(cr);
        setVertical(cr, kDiscY, kDiscY + kDiscH, hex(0xFFFFFF), hex(0xC9D2E2));
        cairo_fill(cr);
        cairo_new_path(cr);
        roundedRect(cr, kDiscX + 3, kDiscY + 3, kDiscW - 6, kDiscH - 6, kDiscR - 3);
        setColour(cr, hex(0xFF6B4A));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    // Tinted glass: reads on light and dark panels alike.
    {
        Saved s(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, c.w(), c.h());
        pill(cr, kCountX, c.row(kCountRow) - kCountH / 2, kCountW, kCountH);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_new_path(cr);
        inner(cr);
        setVertical(cr, kDiscY, kDiscY + kDiscH, hex(0x2A3568), hex(0x151A3A), 0.42, 0.30);
        cairo_fill(cr);
    }
    {
        Saved s(cr);
        cairo_new_path(cr);
        inner(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        ellipse(cr, 55, kDiscY + 6, 50, 22);
        setColour(cr, kWhite, 0.18);
        cairo_fill(cr);
    }
    paintGlyph(cr, trashGlyph(55, c.row(130 / 2 - 20), 36), kWhite, 0.6, 1.5, hex(0x101428));
    c.save(out.file("discard_video_button_fill_0.png"));
}

void discardFill(const Output& out) {
    Canvas c = discardCanvas(110, 130);
    cairo_t* cr = c.cr();
    const double x = kDiscX + kDiscRim - 1, y = kDiscY + kDiscRim - 1;
    const double w = kDiscW - 2 * kDiscRim + 2, h = kDiscH - 2 * kDiscRim - 1;
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, kDiscR - kDiscRim + 1);
    setVertical(cr, y, y + h, hex(0xFFA15A), hex(0xE8374A));
    cairo_fill(cr);
    Saved s(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, kDiscR - kDiscRim + 1);
    cairo_clip(cr);
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        circle(cr, x + 12 + i * 15, y + h - 10 - (i % 3) * 14, 3 + (i % 2) * 2);
        setColour(cr, kWhite, 0.25);
        cairo_fill(cr);
    }
    c.save(out.file("discard_video_button_fill_1.png"));
}

void discardOverlay(const Output& out) {
    Canvas c = discardCanvas(230, 200);
    cairo_t* cr = c.cr();
    const double lx = 115, ly = c.row(200 - 70);
    cairo_new_path(cr);
    pill(cr, lx - kCountW / 2, ly - kCountH / 2, kCountW, kCountH);
    setColour(cr, hex(0x10142C), 0.75);
    cairo_fill(cr);
    c.save(out.file("discard_video_button_fill_2.png"));
}

void discardGlow(const Output& out) {
    Canvas c = discardCanvas(150, 175);
    cairo_t* cr = c.cr();
    const double ox = (c.w() - 110) / 2, oy = c.row((175 - 130) / 2.0);
    ringGlow(
        cr, [&](cairo_t* k) { roundedRect(k, ox + kDiscX - 4, oy + kDiscY - 4, kDiscW + 8, kDiscH + 8, kDiscR + 4); },
        hex(0xFFC93A));
    c.save(out.file("skip_bricks_glow.png"));
}

void arrow(const Output& out) {
    Canvas c = Canvas::stretched(40, 50);
    cairo_t* cr = c.cr();
    Glyph g = arrowDownGlyph(20, 18, 32);
    shadowOf(cr, g, 2.5, 0, 1.5, hex(0x3A2000), 0.9);
    Saved s(cr);
    setVertical(cr, 2, 34, hex(0xFFF29A), hex(0xFFA81C));
    g(cr);
    c.save(out.file("arrow.png"));
}

void hand(const Output& out) {
    Canvas c = Canvas::stretched(90, 120);
    cairo_t* cr = c.cr();
    // The game anchors the picture at (0.2, 0.8): the fingertip goes there.
    const double tipX = 0.2 * c.w(), tipY = 0.2 * c.h();
    shadowOf(
        cr, [&](cairo_t* k) { paintHand(k, tipX, tipY, 74); }, 3, 2, 3, kBlack, 0.4);
    paintHand(cr, tipX, tipY, 74);
    c.save(out.file("hand_indication.png"));
}

// Hammer swing: 160 x 200 pixels, anchored bottom-centre beside the brick;
// frame 1 is raised, frame 19 has the head striking down-left.
void hammerSwing(const Output& out) {
    const double gx = 112, gy = 112, L = 100;
    const double a0 = 0.05, a1 = -1.45;
    auto angleAt = [&](int f) { return a0 + (a1 - a0) * std::pow((f - 1) / 18.0, 1.7); };
    for (int f = 1; f <= 19; ++f) {
        Canvas c = Canvas::stretched(160, 200);
        cairo_t* cr = c.cr();
        const double a = angleAt(f);
        if (f >= 6) {
            // Motion streak between this pose and a few frames back.
            const double b = angleAt(std::max(1, f - 4));
            Saved s(cr);
            cairo_new_path(cr);
            cairo_arc_negative(cr, gx, gy, L * 0.98, b - kPi / 2, a - kPi / 2);
            cairo_arc(cr, gx, gy, L * 0.62, a - kPi / 2, b - kPi / 2);
            cairo_close_path(cr);
            cairo_pattern_t* p = cairo_pattern_create_radial(gx, gy, L * 0.6, gx, gy, L);
            addStop(p, 0, kWhite, 0.0);
            addStop(p, 1, kWhite, 0.45);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            cairo_fill(cr);
        }
        shadowOf(
            cr, [&](cairo_t* k) { paintHammer(k, gx, gy, L, a); }, 3, 2, 4, kBlack, 0.35);
        paintHammer(cr, gx, gy, L, a);
        if (f == 19) {
            const double hx = gx + std::sin(a) * L * 0.86, hy = gy - std::cos(a) * L * 0.86;
            const double fx = hx - std::cos(a) * L * 0.64 * 0.5, fy = hy - std::sin(a) * L * 0.64 * 0.5;
            cairo_new_path(cr);
            star(cr, fx, fy + 4, 14, 5, 6, 0.3);
            setColour(cr, hex(0xFFF3A0), 0.9);
            cairo_fill(cr);
        }
        c.save(out.file(numbered("hammer_use_", f)));
    }
}

}  // namespace

void addHudJobs(Jobs& jobs) {
    jobs.push_back({"line.png", dropLine});
    for (const themes::Row& row : themes::kRows) {
        const int t = row.number;
        jobs.push_back({numbered("pause_button_", t), [t](const Output& o) { pauseButton(o, t); }});
        jobs.push_back({numbered("cup_", t), [t](const Output& o) { cup(o, t); }});
        jobs.push_back({numbered("progressbar_", t), [t](const Output& o) { progressFrame(o, t); }});
        jobs.push_back({numbered("progress_", t), [t](const Output& o) { progressFill(o, t); }});
        jobs.push_back({numbered("hammer_video_button_", t), [t](const Output& o) { hammerVideoBadge(o, t); }});
    }
    jobs.push_back({"hammer_button.png", hammerButton});
    jobs.push_back({"hammer_in_button.png", hammerIcon});
    jobs.push_back({"hammer_button_glow.png", hammerGlow});
    jobs.push_back({"gift_box.png", giftBox});
    jobs.push_back({"discard_video_button_fill_0.png", discardButton});
    jobs.push_back({"discard_video_button_fill_1.png", discardFill});
    jobs.push_back({"discard_video_button_fill_2.png", discardOverlay});
    jobs.push_back({"skip_bricks_glow.png", discardGlow});
    jobs.push_back({"arrow.png", arrow});
    jobs.push_back({"hand_indication.png", hand});
    jobs.push_back({"hammer_use_*.png", hammerSwing, false});
}

}  // namespace art
