/*
 * Sets up a cairo image whose pixel size is the design size times the density, and scales its
 * context so that painters work in screen units. The density belongs to the thread and is read
 * once, in the constructor, so it must be set before a canvas is made. Painting errors surface in
 * save.
 */
#include "Canvas.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace art {

namespace {
// A new thread starts at 1, whatever other threads have set.
thread_local double tDensity = 1;
}

double density() { return tDensity; }
// Zero, negative and NaN densities fall back to 1.
void setDensity(double pixelsPerUnit) { tDensity = pixelsPerUnit > 0 ? pixelsPerUnit : 1; }

Canvas::Canvas(int pixelW, int pixelH, double squeeze, Fill fill)
    : pixelW_(pixelW), pixelH_(pixelH), w_(pixelW), designH_(pixelH * squeeze) {
    if (pixelW <= 0 || pixelH <= 0) throw std::runtime_error("empty picture size");
    const double d = density();
    const double screenH = designH_ * kAreaStretch;  // the picture's height on the screen, in screen units
    const int storedW = static_cast<int>(std::lround(pixelW * d)), storedH = static_cast<int>(std::lround(pixelH * d));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, storedW, storedH);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(surface_));
        // A throwing constructor skips the destructor, so the surface is released by hand.
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot create picture: " + why);
    }
    cr_ = cairo_create(surface_);
    // Scales by the rounded stored size, so the painting still meets the edges when the density
    // gives fractional pixels.
    cairo_scale(cr_, static_cast<double>(storedW) / pixelW, static_cast<double>(storedH) / screenH);
    if (fill == Fill::Full) {
        h_ = screenH;
        stretch_ = kAreaStretch;
    } else {
        h_ = designH_;
        stretch_ = 1;
        // For a 140-pixel stretched picture: (140 - 106.4) / 2 = 16.8 units above and below.
        offset_ = (screenH - designH_) / 2;
        cairo_translate(cr_, 0, offset_);
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::save(const std::filesystem::path& file) {
    // A cairo context keeps its first error, so one check covers all the painting.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("painting failed: ") + cairo_status_to_string(cairo_status(cr_)));
    cairo_surface_flush(surface_);
    cairo_status_t st = cairo_surface_write_to_png(surface_, file.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string() + ": " + cairo_status_to_string(st));
}

}  // namespace art
