// One RGBA picture being painted. Most pictures are shown squeezed to 0.76 of
// their height, so a "stretched" canvas paints in on-screen units and stores
// the picture 1/0.76 taller: circles come out round once the game squeezes it.
#pragma once

#include <cairo.h>

#include <filesystem>

namespace art {

inline constexpr double kSqueeze = 0.76;

class Canvas {
public:
    // Shown at (1, 0.76): pixel size w x h, painted in units of w x h*0.76.
    static Canvas stretched(int w, int h) { return Canvas(w, h, kSqueeze); }
    // Shown at (1, 1): painted in pixels.
    static Canvas plain(int w, int h) { return Canvas(w, h, 1.0); }

    Canvas(int pixelW, int pixelH, double squeeze);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    // Painting area in on-screen units.
    double w() const { return w_; }
    double h() const { return h_; }
    int pixelW() const { return pixelW_; }
    int pixelH() const { return pixelH_; }

    // Writes the PNG; throws std::runtime_error on failure.
    void save(const std::filesystem::path& file);

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pixelW_, pixelH_;
    double w_, h_;
};

}  // namespace art
