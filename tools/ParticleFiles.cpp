// Particle emitters as XML property lists, and their two textures. The
// emitters run at scale (1, 0.76), which flattens every particle, so the
// textures are drawn 1/0.76 taller than wide to come out round.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Paint.h"

namespace art {

namespace {

using Value = std::variant<double, int, std::string>;
using Plist = std::vector<std::pair<std::string, Value>>;

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again:
// "a<b" becomes "a&lt;b". Quotes pass through unchanged, which suits element text but not
// attribute values.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Builds the whole document in memory, then replaces the file in one go. Entries come out in list
// order, and a repeated key would be written twice.
void writePlist(const std::filesystem::path& file, const Plist& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        xml += "    <key>" + xmlEscape(key) + "</key>\n";
        // The alternative held by the variant picks the tag, so a double of 0 becomes
        // <real>0</real> and an int 0 becomes <integer>0</integer>.
        if (const double* d = std::get_if<double>(&value)) {
            char buf[64];
            // Six significant digits without trailing zeros: 0.80 is written as 0.8 and -520 as
            // -520.
            std::snprintf(buf, sizeof buf, "%.6g", *d);
            xml += std::string("    <real>") + buf + "</real>\n";
        } else if (const int* i = std::get_if<int>(&value)) {
            xml += "    <integer>" + std::to_string(*i) + "</integer>\n";
        } else {
            xml += "    <string>" + xmlEscape(std::get<std::string>(value)) + "</string>\n";
        }
    }
    xml += "</dict>\n</plist>\n";
    // Binary mode keeps each "\n" a single byte on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << xml;
    // Closing flushes the buffer, so the check after it catches a late write error as well as a
    // failed open.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

struct Rgba {
    double r, g, b, a;
};

// Plain aggregate filled by designated initialisers, which must follow the order of declaration
// here; reordering fields breaks celebration() and dust().
struct Emitter {
    int maxParticles = 0;
    double duration = 0;  // seconds, -1 = endless
    double life = 0, lifeVar = 0;
    double angle = 0, angleVar = 0;  // degrees, 90 = up
    double speed = 0, speedVar = 0;
    double gravityX = 0, gravityY = 0;
    double spreadX = 0, spreadY = 0;  // source position variance
    // Only the starting size has a variance. The finish may be smaller or larger than the start:
    // celebration shrinks from 26 to 8, dust grows from 16 to 30.
    double startSize = 0, startSizeVar = 0, finishSize = 0;
    Rgba start{}, startVar{}, finish{};
    std::string texture;
    int additive = 0;
};

// The C++ type of each field decides the tag that writePlist emits. A field added to Emitter
// reaches the file only if it gets an entry here too.
Plist toPlist(const Emitter& e) {
    return {
        {"maxParticles", e.maxParticles},
        {"duration", e.duration},
        {"particleLifespan", e.life},
        {"particleLifespanVariance", e.lifeVar},
        {"angle", e.angle},
        {"angleVariance", e.angleVar},
        {"speed", e.speed},
        {"speedVariance", e.speedVar},
        {"gravityx", e.gravityX},
        {"gravityy", e.gravityY},
        {"sourcePositionVariancex", e.spreadX},
        {"sourcePositionVariancey", e.spreadY},
        {"startParticleSize", e.startSize},
        {"startParticleSizeVariance", e.startSizeVar},
        {"finishParticleSize", e.finishSize},
        {"startColorRed", e.start.r},
        {"startColorGreen", e.start.g},
        {"startColorBlue", e.start.b},
        {"startColorAlpha", e.start.a},
        {"startColorVarianceRed", e.startVar.r},
        {"startColorVarianceGreen", e.startVar.g},
        {"startColorVarianceBlue", e.startVar.b},
        {"startColorVarianceAlpha", e.startVar.a},
        {"finishColorRed", e.finish.r},
        {"finishColorGreen", e.finish.g},
        {"finishColorBlue", e.finish.b},
        {"finishColorAlpha", e.finish.a},
        {"textureFileName", e.texture},
        {"blendAdditive", e.additive},
    };
}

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

// Only queues the work; nothing is drawn or written until a job is run with its Output. The two
// texture names must match the strings that celebration() and dust() put in their emitters.
void addParticleJobs(Jobs& jobs) {
    for (int col = 1; col <= 4; ++col) {
        const std::string name = "celebration_" + std::to_string(col) + ".plist";
        // name and col are captured by value because the job outlives this loop pass.
        jobs.push_back({name, [name, col](const Output& o) { writePlist(o.file(name), toPlist(celebration(col))); }});
    }
    jobs.push_back({"dustFall.plist", [](const Output& o) { writePlist(o.file("dustFall.plist"), toPlist(dust())); }});
    jobs.push_back({"particle_dot.png", dotTexture});
    jobs.push_back({"particle_star.png", starTexture});
}

}  // namespace art
