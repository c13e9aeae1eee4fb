// The pictures of the play screen's feedback: the pill of one-line captions
// and notices, the ribbons of big moments (a 2048, a new best), the combo
// badge, the held brick's shadow, the veil over columns a lesson keeps shut,
// and a brick's flash. The words on them are the game's own text, written in
// the game's font: every picture is part of the web page's first visit, and
// a picture of a line of text costs more than all of these together.
#include <functional>
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Paint.h"
#include "Text.h"

namespace art {

namespace {

constexpr Rgb kPillInk = hex(0x151A33);

// The dark pill a caption's text is written on (the game writes the text).
void captionBar(const Output& out, const std::string& file, int w, int h) {
    Canvas c = Canvas::stretched(w, h);
    cairo_t* cr = c.cr();
    pill(cr, 2, 2, c.w() - 4, c.h() - 4);
    setColour(cr, kPillInk, 0.92);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, kWhite, 0.35);
    cairo_stroke(cr);
    c.save(out.file(file));
}

// A ribbon with folded tails, for the game to write a word on.
void ribbon(const Output& out, const std::string& file, int w, int h, Rgb face) {
    Canvas c = Canvas::stretched(w, h);
    cairo_t* cr = c.cr();
    const double bandH = c.h() * 0.62, y = (c.h() - bandH) / 2, tail = w * 0.09;
    auto band = [&](cairo_t* k) {
        cairo_move_to(k, tail, y);
        cairo_line_to(k, c.w() - tail, y);
        cairo_line_to(k, c.w() - tail, y + bandH);
        cairo_line_to(k, tail, y + bandH);
        cairo_close_path(k);
    };
    auto tails = [&](cairo_t* k) {
        for (int side = 0; side < 2; ++side) {
            const double x0 = side ? c.w() - tail - 4 : tail + 4, x1 = side ? c.w() - 2 : 2;
            const double ty = y + bandH * 0.22;
            cairo_move_to(k, x0, ty);
            cairo_line_to(k, x1, ty);
            cairo_line_to(k, x1 + (side ? -tail * 0.45 : tail * 0.45), ty + bandH * 0.5);
            cairo_line_to(k, x1, ty + bandH);
            cairo_line_to(k, x0, ty + bandH);
            cairo_close_path(k);
        }
    };
    softShadow(cr, band, 5, 0, 3, kBlack, 0.45);
    cairo_new_path(cr);
    tails(cr);
    setColour(cr, darker(face, 0.35));
    cairo_fill(cr);
    glossyFill(cr, band, y, y + bandH, lighter(face, 0.2), darker(face, 0.15));
    c.save(out.file(file));
}

// The combo badge: a flame-red tab that says COMBO above the count the game
// writes in its middle.
void comboBadge(const Output& out) {
    // Taller than the box it covers, so that the count in its middle clears the word.
    Canvas c = Canvas::stretched(120, 150);
    cairo_t* cr = c.cr();
    const double x = 6, y = 6, w = c.w() - 12, h = c.h() - 12;
    auto shape = [&](cairo_t* k) { roundedRect(k, x, y, w, h, 16); };
    softShadow(cr, shape, 4, 0, 2, kBlack, 0.5);
    cairo_new_path(cr);
    shape(cr);
    setColour(cr, kWhite);
    cairo_fill(cr);
    glossyFill(
        cr, [&](cairo_t* k) { roundedRect(k, x + 3, y + 3, w - 6, h - 6, 13); }, y, y + h, hex(0xFF7A3D),
        hex(0xD81E4E));
    TextStyle st;
    st.size = 17;
    st.fill = hex(0xFFF1B8);
    st.stroke = 3;
    st.strokeColour = hex(0x7A0E24);
    drawText(cr, "COMBO", c.w() / 2, y + h * 0.16, st);
    c.save(out.file("combo_badge.png"));
}

// The soft shadow a held brick casts on the board.
void liftShadow(const Output& out) {
    Canvas c = Canvas::stretched(204, 116);
    cairo_t* cr = c.cr();
    const double w = 164, h = c.h() - 40;
    softShadow(
        cr, [&](cairo_t* k) { roundedRect(k, (c.w() - w) / 2, (c.h() - h) / 2, w, h, 14); }, 8, 0, 0, kBlack,
        0.8);
    c.save(out.file("lift_shadow.png"));
}

// A veil over one column of the board (rows 0 to 7), for the columns the
// first lesson keeps shut.
void columnVeil(const Output& out) {
    Canvas c = Canvas::stretched(176, 695, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    roundedRect(cr, 2, 2, c.w() - 4, c.h() - 4, 12);
    setColour(cr, hex(0x05070F), 0.5);
    cairo_fill(cr);
    c.save(out.file("column_veil.png"));
}

// A white flash of a brick's shape, laid over a brick that has just grown.
void brickFlash(const Output& out) {
    Canvas c = Canvas::stretched(172, 82);
    cairo_t* cr = c.cr();
    glow(
        cr, [&](cairo_t* k) { roundedRect(k, 10, 8, c.w() - 20, c.h() - 16, 12); }, 5, kWhite, 0.9);
    cairo_new_path(cr);
    roundedRect(cr, 10, 8, c.w() - 20, c.h() - 16, 12);
    setColour(cr, kWhite, 0.85);
    cairo_fill(cr);
    c.save(out.file("brick_flash.png"));
}

}  // namespace

// At the design size only (but the combo badge, which stays on the board):
// the web page's first visit fetches every picture, and these show briefly or
// in plain shapes, so a denser copy would cost more than it shows.
void addFeelPictureJobs(Jobs& jobs) {
    const auto plain = [&jobs](std::string file, std::function<void(const Output&)> paint) {
        jobs.push_back({std::move(file), std::move(paint), false});
    };
    plain("caption_bar.png", [](const Output& o) { captionBar(o, "caption_bar.png", 640, 58); });
    plain("caption_tag.png", [](const Output& o) { captionBar(o, "caption_tag.png", 96, 40); });
    plain("ribbon_best.png", [](const Output& o) { ribbon(o, "ribbon_best.png", 400, 100, hex(0xE8366E)); });
    plain("ribbon_2048.png", [](const Output& o) { ribbon(o, "ribbon_2048.png", 460, 100, hex(0x2F3FB8)); });
    jobs.push_back({"combo_badge.png", comboBadge});
    plain("lift_shadow.png", liftShadow);
    plain("column_veil.png", columnVeil);
    plain("brick_flash.png", brickFlash);
}

}  // namespace art
