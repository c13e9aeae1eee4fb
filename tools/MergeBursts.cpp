// The burst of a merge, one description per brick value in that brick's own
// colour, and the larger gold burst of a 2048 leaving the board and of a
// level reached. Their textures are the shared white dot and star, which the
// particles' colours tint.
#include <string>

#include "AssetJobs.h"
#include "EmitterFile.h"
#include "Palette.h"

namespace art {

namespace {

Rgba opaque(Rgb c, double a = 1) { return {c.r, c.g, c.b, a}; }

Emitter mergeBurst(int n) {
    const Rgb face = brickColour(n);
    return Emitter{.maxParticles = 36,
                   .duration = 0.08,
                   .life = 0.55,
                   .lifeVar = 0.15,
                   .angle = 90,
                   .angleVar = 180,
                   .speed = 300,
                   .speedVar = 90,
                   .gravityX = 0,
                   .gravityY = -380,
                   .spreadX = 60,
                   .spreadY = 10,
                   .startSize = 28,
                   .startSizeVar = 8,
                   .finishSize = 6,
                   .start = opaque(lighter(face, 0.15)),
                   .startVar = {0.06, 0.06, 0.06, 0},
                   .finish = opaque(lighter(face, 0.55), 0),
                   .texture = n % 2 ? "particle_star.png" : "particle_dot.png",
                   .additive = 0};
}

Emitter goldBurst() {
    return Emitter{.maxParticles = 90,
                   .duration = 0.25,
                   .life = 0.9,
                   .lifeVar = 0.3,
                   .angle = 90,
                   .angleVar = 180,
                   .speed = 420,
                   .speedVar = 160,
                   .gravityX = 0,
                   .gravityY = -420,
                   .spreadX = 40,
                   .spreadY = 20,
                   .startSize = 30,
                   .startSizeVar = 12,
                   .finishSize = 6,
                   .start = {1.0, 0.86, 0.32, 1},
                   .startVar = {0.0, 0.12, 0.2, 0},
                   .finish = {1.0, 0.55, 0.15, 0},
                   .texture = "particle_star.png",
                   .additive = 1};
}

}  // namespace

void addBurstJobs(Jobs& jobs) {
    for (int n = 1; n <= 11; ++n) {
        const std::string name = "merge_burst_" + std::to_string(n) + ".plist";
        jobs.push_back({name, [name, n](const Output& o) { writeEmitter(o.file(name), mergeBurst(n)); }});
    }
    jobs.push_back({"gold_burst.plist", [](const Output& o) { writeEmitter(o.file("gold_burst.plist"), goldBurst()); }});
}

}  // namespace art
