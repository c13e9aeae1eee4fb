// Main-menu title halves and the splash screen's logo picture.
#include "AssetJobs.h"
#include "Canvas.h"
#include "Logo.h"
#include "Scenery.h"
#include "Widgets.h"

namespace art {

namespace {

// Both halves share one frame and one position, so they add up to the logo:
// "MERGE" fills the upper part, "FALL" the lower part, with the splash's
// spacing, so that neither word hides any of the other.
constexpr int kTitleW = 600, kTitleH = 392;
constexpr double kMergeY = 72, kFallY = 196, kMergeSize = 132, kFallSize = 120;

void titleMerge(const Output& out) {
    Canvas c = Canvas::stretched(kTitleW, kTitleH);
    cairo_t* cr = c.cr();
    sparkles(cr, 81, 7, 20, 6, c.w() - 40, 30, 9, kWhite, 0.9);
    paintTitleWord(cr, "MERGE", c.w() / 2, kMergeY, kMergeSize, 1);
    c.save(out.file("title_ani_1.png"));
}

void titleFall(const Output& out) {
    Canvas c = Canvas::stretched(kTitleW, kTitleH);
    cairo_t* cr = c.cr();
    // Speed streaks above the tumbling letters.
    for (int i = 0; i < 4; ++i) {
        const double x = 150 + i * 100, y = kFallY - 72 + i * 3;
        cairo_new_path(cr);
        pill(cr, x - 3, y - 26, 6, 26);
        setVertical(cr, y - 26, y, kWhite, kWhite, 0.0, 0.55);
        cairo_fill(cr);
    }
    paintTitleWord(cr, "FALL", c.w() / 2, kFallY, kFallSize, 6, 3);
    c.save(out.file("title_ani_2.png"));
}

// The splash front is shown inside a layer squeezed to 0.76 and raised by
// 113, so a picture row y (from the top) lands at design y = 625 + (512 - y) * 0.76,
// which is screen row y + 13 of the game area. The positions below are
// design rows from the top (as on the grid) and convert by the stretch.
void splashFront(const Output& out) {
    Canvas c(768, 1024, kSqueeze, Canvas::Fill::Full);
    cairo_t* cr = c.cr();
    const double v = kAreaStretch;
    cairo_translate(cr, 0, -13);
    // Visible screen rows 10..788 (screen y 1014 down to 236).
    lightRays(cr, 384, 380 * v, 420, 16, kWhite, 0.10, 0.2);
    // Bricks falling onto the logo from above.
    const struct {
        double x, y, w, rot;
        int n;
    } falling[] = {{130, 120, 120, -0.25, 3},
                   {620, 90, 130, 0.2, 8},
                   {400, 60, 110, 0.08, 5},
                   {250, 200, 96, 0.3, 10},
                   {560, 215, 100, -0.18, 2}};
    for (const auto& f : falling) {
        Saved s(cr);
        cairo_translate(cr, f.x, f.y * v);
        cairo_rotate(cr, f.rot);
        for (int k = 1; k <= 3; ++k) {
            cairo_new_path(cr);
            pill(cr, -f.w * 0.3 + k * f.w * 0.15 - 2, -f.w * 0.18 - 16 * k, 4, 12);
            setColour(cr, kWhite, 0.35);
            cairo_fill(cr);
        }
        paintBrick(cr, -f.w / 2, -f.w * 0.18, f.w, f.w * 0.36, f.n);
    }
    paintTitleWord(cr, "MERGE", 384, 350 * v, 128, 1);
    paintTitleWord(cr, "FALL", 384, 350 * v + 120, 122, 6, 4);
    // A neat stack underneath.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            const int n = 1 + (row * 4 + col * 3) % 10;
            paintBrick(cr, 40 + col * 176, 700 * v - row * 80, 168, 74, n);
        }
    c.save(out.file("portrait_splash_screen.png"));
}

}  // namespace

void addMenuJobs(Jobs& jobs) {
    jobs.push_back({"title_ani_1.png", titleMerge});
    jobs.push_back({"title_ani_2.png", titleFall});
    jobs.push_back({"portrait_splash_screen.png", splashFront});
}

}  // namespace art
