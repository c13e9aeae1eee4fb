// One RGBA picture being painted, for the game area's shape and at a density.
//
// The layout shows most pictures squeezed to 0.76 of their height (the
// "stretched" canvases), full-screen ones unsqueezed (the "plain" ones), and
// the game area stretches the design grid upwards by 1/0.76 (the Presentation
// of the engine). A canvas paints in screen units, where a circle is round
// on the screen, and stores the picture at its design size times the density.
//
// Two ways to fill a picture:
//  - kept (the default): the painting keeps the proportions it has on a grid
//    shown without the stretch (w x h*squeeze units) and sits centred in the
//    taller screen area; pictures that only need to look right do this.
//  - full: the painting covers the whole screen area (w x h*squeeze*stretch
//    units); pictures whose parts line up with the layout (backgrounds, the
//    board, bricks in their slots, popups with the game's labels on them) do
//    this and convert design y through stretch().
#pragma once

#include <cairo.h>

#include <filesystem>

namespace art {

inline constexpr double kSqueeze = 0.76;
// Screen units per design unit upwards in the game area.
inline constexpr double kAreaStretch = 1 / kSqueeze;

// Pixels per design unit of the pictures being painted on this thread (the
// generator paints every picture once per density).
double density();
void setDensity(double pixelsPerUnit);

class Canvas {
public:
    enum class Fill { Kept, Full };
    // Shown at (1, 0.76).
    static Canvas stretched(int w, int h, Fill fill = Fill::Kept) { return Canvas(w, h, kSqueeze, fill); }
    // Shown at (1, 1).
    static Canvas plain(int w, int h, Fill fill = Fill::Kept) { return Canvas(w, h, 1.0, fill); }
    // Shown pixel for pixel, outside the game (icons).
    static Canvas flat(int w, int h) { return Canvas(w, h, kSqueeze, Fill::Full); }

    // A picture of w x h design pixels shown at vertical scale `squeeze`.
    Canvas(int w, int h, double squeeze, Fill fill = Fill::Kept);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    // Painting area in screen units.
    double w() const { return w_; }
    double h() const { return h_; }
    // The picture's height in design units as the layout shows it.
    double designH() const { return designH_; }
    // Painting units per design unit upwards.
    double stretch() const { return stretch_; }
    // Where a row of the picture (design pixels from its top edge) is in
    // painting units: for spots the game puts its own labels and children on.
    double row(double fromTop) const { return fromTop * designH_ / pixelH_ * kAreaStretch - offset_; }
    // Design size of the picture (the stored picture is this times the density).
    int pixelW() const { return pixelW_; }
    int pixelH() const { return pixelH_; }

    // Writes the PNG; throws std::runtime_error on failure.
    void save(const std::filesystem::path& file);

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pixelW_, pixelH_;
    double w_, h_, designH_, stretch_;
    double offset_ = 0;  // screen units the painting sits below the picture's top edge
};

}  // namespace art
