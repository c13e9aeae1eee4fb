// Colour values and the few blends the painters need.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Reads 0xRRGGBB and ignores higher bits: 0x2FC46B gives r = 47 / 255, about 0.18.
constexpr Rgb hex(std::uint32_t v) {
    return Rgb{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

constexpr Rgb rgb255(int r, int g, int b) {
    return Rgb{r / 255.0, g / 255.0, b / 255.0};
}

// Blends each channel linearly, from a at t = 0 to b at t = 1. t is not clamped, so values outside
// that range can leave 0..1.
inline Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb lighter(Rgb c, double t) {
    return mix(c, Rgb{1, 1, 1}, t);
}
// darker(c, 0.55) keeps 45% of each channel.
inline Rgb darker(Rgb c, double t) {
    return mix(c, Rgb{0, 0, 0}, t);
}

inline constexpr Rgb kWhite{1, 1, 1};
inline constexpr Rgb kBlack{0, 0, 0};

inline void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

inline void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

}  // namespace art
