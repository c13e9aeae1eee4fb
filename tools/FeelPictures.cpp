// The pictures of the play screen's feedback: one-line captions and notices,
// the marks of big moments, the score that floats up from a merge, the combo
// badge, the held brick's shadow, the veil over columns a lesson keeps shut,
// and the game over screen's banner and reason. Captions sit on a dark pill
// with white text, so they read the same over every theme.
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Paint.h"
#include "Text.h"

namespace art {

namespace {

constexpr Rgb kPillInk = hex(0x151A33);
constexpr Rgb kGold = hex(0xFFD54A);
constexpr Rgb kGoldDeep = hex(0xF08A12);

// A one-line text on a dark pill as wide as the text needs.
void caption(const Output& out, const std::string& file, const std::string& text, double size = 25) {
    const int w = 680, h = 64;
    Canvas c = Canvas::stretched(w, h);
    cairo_t* cr = c.cr();
    const double textSize = fitSize(cr, text, size, w - 64);
    const double pillW = textWidth(cr, text, textSize) + 48;
    const double pillH = c.h() - 8;
    const double x = (c.w() - pillW) / 2, y = (c.h() - pillH) / 2;
    softShadow(
        cr, [&](cairo_t* k) { pill(k, x, y, pillW, pillH); }, 3, 0, 2, kBlack, 0.45);
    cairo_new_path(cr);
    pill(cr, x, y, pillW, pillH);
    setColour(cr, kPillInk, 0.92);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, kWhite, 0.35);
    cairo_stroke(cr);
    TextStyle st;
    st.size = textSize;
    st.shadowBlur = 1.5;
    st.shadowDy = 1;
    st.shadowAlpha = 0.6;
    drawText(cr, text, c.w() / 2, c.h() / 2, st);
    c.save(out.file(file));
}

// Big gold letters with a deep outline, for the moments of a game.
TextStyle goldLetters(double size) {
    TextStyle st;
    st.size = size;
    st.gradient = true;
    st.fill = hex(0xFFF3A6);
    st.fillBottom = kGoldDeep;
    st.stroke = size * 0.14;
    st.strokeColour = hex(0x4A1D05);
    st.shadowBlur = 4;
    st.shadowDy = 3;
    st.shadowAlpha = 0.55;
    return st;
}

// A ribbon with folded tails and a word on it.
void ribbon(const Output& out, const std::string& file, const std::string& text, int w, int h, Rgb face) {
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
    TextStyle st = goldLetters(0);
    st.size = fitSize(cr, text, bandH * 0.72, c.w() - 2 * tail - 30);
    st.stroke = st.size * 0.12;
    drawText(cr, text, c.w() / 2, y + bandH / 2, st);
    c.save(out.file(file));
}

// The digits and the plus sign of the score that floats up from a merge.
void scoreGlyph(const Output& out, const std::string& file, const std::string& glyph) {
    Canvas c = Canvas::stretched(34, 50);
    cairo_t* cr = c.cr();
    TextStyle st = goldLetters(38);
    st.stroke = 5;
    drawText(cr, glyph, c.w() / 2, c.h() / 2, st);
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
    Canvas c = Canvas::stretched(176, 695);
    cairo_t* cr = c.cr();
    roundedRect(cr, 2, 2, c.w() - 4, c.h() - 4, 12);
    setColour(cr, hex(0x05070F), 0.62);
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

struct Line {
    const char* file;
    const char* text;
};

const Line kCaptions[] = {
    {"caption_hint.png", "Drag the brick into the first column"},
    {"caption_wild.png", "Wild card: raises a column's top brick one step"},
    {"caption_bomb.png", "Bomb: clears its column from where it lands"},
    {"caption_hammer_brick.png", "Hammer brick: drop it to get one more hammer"},
    {"caption_hammer.png", "Hammer: tap it, then tap a top brick to crush it"},
    {"caption_bin.png", "Bin: drop a brick on it to throw the brick away"},
    {"notice_no_discard.png", "No discards left: tap the bin to watch a video"},
    {"notice_no_video.png", "No video right now. Try again in a moment"},
    {"notice_lesson.png", "Finish the first lesson to use the bin"},
    {"gameover_reason.png", "The board is full"},
};

}  // namespace

void addFeelPictureJobs(Jobs& jobs) {
    for (const Line& l : kCaptions)
        jobs.push_back({l.file, [l](const Output& o) { caption(o, l.file, l.text); }});
    jobs.push_back({"caption_next.png", [](const Output& o) { caption(o, "caption_next.png", "NEXT", 20); }});
    jobs.push_back({"moment_new_best.png",
                    [](const Output& o) { ribbon(o, "moment_new_best.png", "NEW BEST!", 380, 96, hex(0xE8366E)); }});
    jobs.push_back({"moment_2048.png",
                    [](const Output& o) { ribbon(o, "moment_2048.png", "2048 CLEARED!", 460, 96, hex(0x2F3FB8)); }});
    jobs.push_back({"moment_level_up.png",
                    [](const Output& o) { ribbon(o, "moment_level_up.png", "LEVEL UP", 380, 96, hex(0x17A06A)); }});
    jobs.push_back({"gameover_new_best.png",
                    [](const Output& o) { ribbon(o, "gameover_new_best.png", "NEW BEST!", 470, 120, hex(0xE8366E)); }});
    for (int d = 0; d <= 9; ++d) {
        const std::string file = "score_digit_" + std::to_string(d) + ".png";
        jobs.push_back({file, [file, d](const Output& o) { scoreGlyph(o, file, std::to_string(d)); }});
    }
    jobs.push_back({"score_plus.png", [](const Output& o) { scoreGlyph(o, "score_plus.png", "+"); }});
    jobs.push_back({"combo_badge.png", comboBadge});
    jobs.push_back({"lift_shadow.png", liftShadow});
    jobs.push_back({"column_veil.png", columnVeil});
    jobs.push_back({"brick_flash.png", brickFlash});
}

}  // namespace art
