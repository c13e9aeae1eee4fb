// Round and pill buttons of the menus, popups and pause / game-over screens.
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Palette.h"
#include "Text.h"
#include "Widgets.h"

namespace art {

namespace {

// Grey marks the two sound-off faces. Green is shared by play, replay and YES, and red by close
// and NO, so a change to one of these shows on several screens.
const Rgb kGreen = hex(0x2FC46B), kBlue = hex(0x3D8BFF), kOrange = hex(0xFF9A2E), kGold = hex(0xF5B323),
          kMagenta = hex(0xC43FC0), kRed = hex(0xF0434F), kViolet = hex(0x7D52E0), kGrey = hex(0x8E98AD);

// Glyph factories take (cx, cy, size); the size is a fraction of the radius.
template <typename F>
void roundWithGlyph(Jobs& jobs, std::string name, int w, int h, Rgb base, F glyph, double iconFrac = 0.95) {
    // The job runs after this function has returned, so the lambda copies the name, size, colour
    // and glyph factory. Capturing by reference would leave it with dead parameters.
    jobs.push_back({name, [=](const Output& o) {
                        Canvas c = Canvas::stretched(w, h);
                        // The face takes 45% of the width as its radius and sits slightly above
                        // the middle. At 110 x 140 pixels the area is 110 x 106.4 units, so r is
                        // 49.5, cx 55 and cy about 51.7, with 5.5 units free on each side.
                        const double r = c.w() * 0.45, cx = c.w() / 2, cy = c.h() / 2 - r * 0.03;
                        roundButton(c.cr(), cx, cy, r, base, glyph(cx, cy - r * 0.02, r * iconFrac));
                        c.save(o.file(name));
                    }});
}

void playButton(const Output& out) {
    Canvas c = Canvas::stretched(260, 342);
    cairo_t* cr = c.cr();
    // The area is 260 x 259.92 units, so the halo's circle of radius 116 leaves about 14 units on
    // each side for the glow to spread before the picture's edge cuts it.
    const double cx = c.w() / 2, cy = c.h() / 2, r = 112;
    glow(
        cr, [&](cairo_t* k) { circle(k, cx, cy, r + 4); }, 10, hex(0xB6FF8A), 0.55);
    roundButton(cr, cx, cy, r, kGreen, playGlyph(cx + 8, cy - 2, 118));
    c.save(out.file("play_button.png"));
}

// Repeats the radius and centre formulas of roundWithGlyph so these buttons match their
// neighbours. A change to the geometry there has to be made here too. The palette has its own
// painter instead of a glyph, so body, shadow and palette are painted one after the other.
void paletteButton(const Output& out, const std::string& name, int w, int h) {
    Canvas c = Canvas::stretched(w, h);
    cairo_t* cr = c.cr();
    const double r = c.w() * 0.45, cx = c.w() / 2, cy = c.h() / 2 - r * 0.03;
    roundButtonBody(cr, cx, cy, r, kMagenta);
    shadowOf(
        cr, [&](cairo_t* k) { paintPalette(k, cx, cy, r * 1.1); }, 2, 0, 2, darker(kMagenta, 0.6), 0.5);
    paintPalette(cr, cx, cy, r * 1.1);
    c.save(out.file(name));
}

void pillWithCaption(const Output& out, const std::string& name, Rgb base, const std::string& caption, bool yes) {
    Canvas c = Canvas::stretched(180, 90);
    cairo_t* cr = c.cr();
    const double x = 6, y = 4, w = c.w() - 12, h = c.h() - 10;
    boxButtonBody(cr, x, y, w, h, h / 2, base);
    // Centres icon and caption on the upper 93% of the body. With h = 58.4 this gives cy of about
    // 31.2, where the middle of the whole body would be 33.2.
    const double cy = y + (h - h * 0.07) / 2;
    const double icx = x + 38;
    Glyph g = yes ? checkGlyph(icx, cy, 34) : crossGlyph(icx, cy, 30);
    paintGlyph(cr, g, kWhite, 0.45, 1.5, darker(base, 0.55));
    TextStyle st;
    // The caption has no outline and repeats the icon's shadow strength, blur and colour, so that
    // the two read as one piece. Change them together.
    st.size = 34;
    st.stroke = 0;
    st.shadowAlpha = 0.45;
    st.shadowBlur = 1.5;
    st.shadowDy = 1.5;
    st.shadowColour = darker(base, 0.55);
    drawText(cr, caption, x + w * 0.60, cy, st);
    c.save(out.file(name));
}

// The order is glow, shadow, trophy: each layer partly covers the one before it.
void cupPause(const Output& out) {
    Canvas c = Canvas::stretched(70, 90);
    cairo_t* cr = c.cr();
    glow(
        cr, [&](cairo_t* k) { circle(k, 35, 32, 22); }, 10, hex(0xFFC23A), 0.45);
    shadowOf(
        cr, [&](cairo_t* k) { paintTrophy(k, 35, 35, 60); }, 2, 0, 2, kBlack, 0.45);
    paintTrophy(cr, 35, 35, 60);
    c.save(out.file("cup_pause.png"));
}

}  // namespace

// Only queues the work; painting happens when a job is called. Each name is given both to the job
// and to the painter that saves the file, so the two must stay equal.
void addButtonJobs(Jobs& jobs) {
    jobs.push_back({"play_button.png", playButton});
    roundWithGlyph(jobs, "more_game_button.png", 110, 140, kBlue, gridGlyph, 0.9);
    // A glyph factory is called with three numbers, so the lambda fixes the speaker's on or off
    // flag.
    roundWithGlyph(jobs, "sound_on_button.png", 110, 140, kOrange,
                   [](double x, double y, double s) { return speakerGlyph(x, y, s, true); });
    roundWithGlyph(jobs, "sound_off_button.png", 110, 140, kGrey,
                   [](double x, double y, double s) { return speakerGlyph(x, y, s, false); });
    roundWithGlyph(jobs, "rateus_button.png", 110, 140, kGold, starGlyph, 1.0);
    jobs.push_back(
        {"main_color_button.png", [](const Output& o) { paletteButton(o, "main_color_button.png", 110, 140); }});

    roundWithGlyph(jobs, "g_home_button.png", 90, 120, kViolet, homeGlyph);
    roundWithGlyph(jobs, "g_sound_on_button.png", 90, 120, kOrange,
                   [](double x, double y, double s) { return speakerGlyph(x, y, s, true); });
    roundWithGlyph(jobs, "g_sound_off_button.png", 90, 120, kGrey,
                   [](double x, double y, double s) { return speakerGlyph(x, y, s, false); });

    roundWithGlyph(jobs, "btn_1.png", 150, 190, kGreen, replayGlyph, 1.0);
    // The pause screen's restart stands in the row of the colour and info
    // buttons, at their size, inside the panel.
    roundWithGlyph(jobs, "btn_2.png", 120, 150, kOrange, restartGlyph, 1.0);
    roundWithGlyph(jobs, "btn_3.png", 150, 190, kViolet, homeGlyph, 0.95);
    // Moves the play sign right by 6% of its size: r is 67.5, s about 64.1, so the shift is about
    // 3.8 units.
    roundWithGlyph(jobs, "btn_4.png", 150, 190, kBlue,
                   [](double x, double y, double s) { return playGlyph(x + s * 0.06, y, s); });
    jobs.push_back({"color_button.png", [](const Output& o) { paletteButton(o, "color_button.png", 120, 150); }});
    roundWithGlyph(jobs, "info_button.png", 120, 150, kBlue, infoGlyph, 0.95);
    roundWithGlyph(jobs, "close_button.png", 80, 100, kRed, crossGlyph, 0.95);

    jobs.push_back(
        {"yes_button.png", [](const Output& o) { pillWithCaption(o, "yes_button.png", kGreen, "YES", true); }});
    jobs.push_back({"no_button.png", [](const Output& o) { pillWithCaption(o, "no_button.png", kRed, "NO", false); }});
    jobs.push_back({"cup_pause.png", cupPause});
}

}  // namespace art
