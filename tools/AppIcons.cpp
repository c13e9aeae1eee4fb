// The web page's and the desktop's icons: a stack of the game's bricks on the
// menu's violet, with the 2048 brick on top. "Any" icons are rounded squares;
// the maskable one fills the square and keeps its bricks inside the middle
// 80 %, the part every launcher's mask shows. The desktop gets the rounded
// square at each size of the icon theme, painted at that size rather than
// scaled, so the small ones keep sharp edges.
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Palette.h"
#include "Scenery.h"
#include "Widgets.h"

namespace art {

namespace {

void appIcon(const Output& out, int size, bool maskable, const std::string& name) {
    Canvas c = Canvas::flat(size, size);
    cairo_t* cr = c.cr();
    const double s = size;
    {
        Saved keep(cr);
        if (!maskable) {
            cairo_new_path(cr);
            roundedRect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96, s * 0.2);
            cairo_clip(cr);
        }
        setVertical(cr, 0, s, hex(0x6A4CE0), hex(0x1B1160));
        cairo_paint(cr);
        // Rays and sparkles are lost below 48 pixels: a few blurred pixels.
        if (size >= 48) lightRays(cr, s / 2, s * 0.36, s * 0.9, 14, kWhite, 0.09, 0.1);
        setRadial(cr, s / 2, s * 0.38, 0, s * 0.55, hex(0xB48CFF), hex(0x6A4CE0), 0.5, 0);
        cairo_paint(cr);
    }
    // Bricks inside the safe middle: the maskable icon's bricks are smaller,
    // so the stack's far corners stay within the circle of 40 % of the size
    // about the centre that every launcher's mask keeps.
    const double k = maskable ? 0.52 : 0.86;
    const double bw = s * 0.5 * k, bh = bw * 0.42, cx = s / 2;
    const double baseY = s / 2 + bh * 1.5;
    const int rows[3][2] = {{3, 5}, {7, 9}, {11, 0}};
    for (int r = 0; r < 3; ++r) {
        const double y = baseY - r * bh * 1.08;
        if (rows[r][1] == 0) {
            softShadow(
                cr, [&](cairo_t* m) { roundedRect(m, cx - bw * 0.6, y, bw * 1.2, bh, bh * 0.24); }, s * 0.02, 0,
                s * 0.01, kBlack, 0.45);
            paintBrick(cr, cx - bw * 0.6, y, bw * 1.2, bh * 1.1, rows[r][0]);
        } else {
            paintBrick(cr, cx - bw - s * 0.005, y, bw, bh, rows[r][0]);
            paintBrick(cr, cx + s * 0.005, y, bw, bh, rows[r][1]);
        }
    }
    if (size >= 48) sparkles(cr, 7, 9, s * 0.15, s * 0.1, s * 0.7, s * 0.3, s * 0.025, kWhite, 0.8);
    c.save(out.file(name));
}

}  // namespace

void addAppIconJobs(Jobs& jobs) {
    for (int size : {192, 512}) {
        const std::string name = "icon-" + std::to_string(size) + ".png";
        jobs.push_back({name, [size, name](const Output& o) { appIcon(o, size, false, name); }});
    }
    jobs.push_back({"icon-maskable-512.png", [](const Output& o) { appIcon(o, 512, true, "icon-maskable-512.png"); }});
    for (int size : kDesktopIconSizes) {
        const std::string name = "desktop-" + std::to_string(size) + ".png";
        jobs.push_back({name, [size, name](const Output& o) { appIcon(o, size, false, name); }});
    }
}

}  // namespace art
