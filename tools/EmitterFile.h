// A particle emitter's description and the XML property list the engine reads it from.
#pragma once
#include <filesystem>
#include <string>

namespace art {

struct Rgba {
    double r, g, b, a;
};

struct Emitter {
    int maxParticles = 0;
    double duration = 0;  // seconds, -1 = endless
    double life = 0, lifeVar = 0;
    double angle = 0, angleVar = 0;  // degrees, 90 = up
    double speed = 0, speedVar = 0;
    double gravityX = 0, gravityY = 0;
    double spreadX = 0, spreadY = 0;  // source position variance
    double startSize = 0, startSizeVar = 0, finishSize = 0;
    Rgba start{}, startVar{}, finish{};
    std::string texture;
    int additive = 0;
};

// Writes the emitter as a ".plist"; throws std::runtime_error on failure.
void writeEmitter(const std::filesystem::path& file, const Emitter& emitter);

}  // namespace art
