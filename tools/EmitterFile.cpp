#include "EmitterFile.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <variant>
#include <vector>

namespace art {

namespace {

using Value = std::variant<double, int, std::string>;
using Plist = std::vector<std::pair<std::string, Value>>;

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

void writePlist(const std::filesystem::path& file, const Plist& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        xml += "    <key>" + xmlEscape(key) + "</key>\n";
        if (const double* d = std::get_if<double>(&value)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.6g", *d);
            xml += std::string("    <real>") + buf + "</real>\n";
        } else if (const int* i = std::get_if<int>(&value)) {
            xml += "    <integer>" + std::to_string(*i) + "</integer>\n";
        } else {
            xml += "    <string>" + xmlEscape(std::get<std::string>(value)) + "</string>\n";
        }
    }
    xml += "</dict>\n</plist>\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << xml;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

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

}  // namespace

void writeEmitter(const std::filesystem::path& file, const Emitter& emitter) { writePlist(file, toPlist(emitter)); }

}  // namespace art
