// Particle emitters as XML property lists, and their two textures. The
// emitters run at scale (1, 0.76), which flattens every particle, so the
// textures are drawn 1/0.76 taller than wide to come out round.
#include <string>

#include "AssetJobs.h"
#include "Canvas.h"
#include "EmitterFile.h"
#include "Paint.h"

namespace art {

namespace {

// One burst per column, each in its own palette: gold, sky, candy, lime.
Emitter celebration(int column) {
    // The three tables run in parallel: one row per column, in the same order.
    static const Rgba starts[4] = {
        {1.0, 0.80, 0.25, 1}, {0.35, 0.80, 1.0, 1}, {1.0, 0.40, 0.72, 1}, {0.50, 0.95, 0.40, 1}};
    static const Rgba vars[4] = {
        {0.05, 0.20, 0.25, 0}, {0.25, 0.20, 0.05, 0}, {0.05, 0.30, 0.25, 0}, {0.30, 0.05, 0.30, 0}};
    // Alpha ends at 0 in each row, so particles fade out while their hue shifts; in column 1 green
    // drops from 0.80 to 0.45, turning gold to orange.
    static const Rgba ends[4] = {
        {1.0, 0.45, 0.10, 0}, {0.55, 0.45, 1.0, 0}, {0.85, 0.35, 1.0, 0}, {1.0, 0.95, 0.35, 0}};
    // column must be 1 to 4, as addParticleJobs passes it; other values would index outside the
    // tables.
    const int i = column - 1;
    // 90 plus or minus 180 degrees covers the full circle, and the negative gravity then pulls
    // everything down. Emission lasts 0.3 s and the longest life is 0.6 + 0.2 s, so the burst is
    // gone after about 1.1 s. Odd columns use the star, even ones the dot.
    return Emitter{.maxParticles = 40,
                   .duration = 0.3,
                   .life = 0.6,
                   .lifeVar = 0.2,
                   .angle = 90,
                   .angleVar = 180,
                   .speed = 280,
                   .speedVar = 110,
                   .gravityX = 0,
                   .gravityY = -520,
                   .spreadX = 50,
                   .spreadY = 12,
                   .startSize = 26,
                   .startSizeVar = 10,
                   .finishSize = 8,
                   .start = starts[i],
                   .startVar = vars[i],
                   .finish = ends[i],
                   .texture = column % 2 ? "particle_star.png" : "particle_dot.png",
                   .additive = 0};
}

// A small grey-white puff drifting sideways and down from under a brick.
Emitter dust() {
    // 270 degrees is straight down, and the variance of 80 opens the fan to 190..350, almost level
    // on both sides but not above it. The last particle is gone after about 0.15 + 0.5 = 0.65 s.
    return Emitter{.maxParticles = 15,
                   .duration = 0.15,
                   .life = 0.4,
                   .lifeVar = 0.1,
                   .angle = 270,
                   .angleVar = 80,
                   .speed = 70,
                   .speedVar = 30,
                   .gravityX = 0,
                   .gravityY = -60,
                   .spreadX = 70,
                   .spreadY = 4,
                   .startSize = 16,
                   .startSizeVar = 6,
                   .finishSize = 30,
                   .start = {0.92, 0.92, 0.94, 0.75},
                   .startVar = {0.05, 0.05, 0.05, 0.1},
                   .finish = {0.85, 0.85, 0.9, 0},
                   .texture = "particle_dot.png",
                   .additive = 0};
}

void dotTexture(const Output& out) {
    Canvas c = Canvas::plain(64, 64);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 32, 32);
    // Scaling after the move to the centre squeezes x about the middle of the texture. The
    // gradient is set under the same transform, so it narrows together with the circle.
    cairo_scale(cr, kSqueeze, 1.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 31);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    // Still 0.8 opaque at 45% of the radius, which keeps a dense core before the long fade to the
    // rim.
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this one can be dropped before the
    // fill.
    cairo_pattern_destroy(p);
    // The outline matches the last stop, where alpha is 0, so no hard edge shows; radius 31 also
    // leaves a pixel clear at top and bottom.
    circle(cr, 0, 0, 31);
    cairo_fill(cr);
    c.save(out.file("particle_dot.png"));
}

void starTexture(const Output& out) {
    Canvas c = Canvas::plain(64, 64);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 32, 33);
    cairo_scale(cr, kSqueeze, 1.0);
    // The glow goes down first so that the crisp star painted next covers its middle.
    glow(
        cr, [](cairo_t* k) { roundStar(k, 0, 0, 26, 12); }, 5, kWhite, 0.7);
    cairo_new_path(cr);
    roundStar(cr, 0, 0, 26, 12);
    setColour(cr, kWhite);
    cairo_fill(cr);
    c.save(out.file("particle_star.png"));
}

}  // namespace

void addParticleJobs(Jobs& jobs) {
    for (int col = 1; col <= 4; ++col) {
        const std::string name = "celebration_" + std::to_string(col) + ".plist";
        jobs.push_back({name, [name, col](const Output& o) { writeEmitter(o.file(name), celebration(col)); }});
    }
    jobs.push_back({"dustFall.plist", [](const Output& o) { writeEmitter(o.file("dustFall.plist"), dust()); }});
    jobs.push_back({"particle_dot.png", dotTexture});
    jobs.push_back({"particle_star.png", starTexture});
}

}  // namespace art
