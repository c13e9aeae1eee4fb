#include "Canvas.h"

#include <stdexcept>
#include <string>

namespace art {

Canvas::Canvas(int pixelW, int pixelH, double squeeze)
    : pixelW_(pixelW), pixelH_(pixelH), w_(pixelW), h_(pixelH * squeeze) {
    if (pixelW <= 0 || pixelH <= 0) throw std::runtime_error("empty picture size");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelW, pixelH);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(surface_));
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot create picture: " + why);
    }
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, 1.0, 1.0 / squeeze);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::save(const std::filesystem::path& file) {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("painting failed: ") + cairo_status_to_string(cairo_status(cr_)));
    cairo_surface_flush(surface_);
    cairo_status_t st = cairo_surface_write_to_png(surface_, file.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string() + ": " + cairo_status_to_string(st));
}

}  // namespace art
