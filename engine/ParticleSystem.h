#pragma once
// A particle emitter described by a ".plist" file. reset() replays the burst
// from its start; stop() ends emission (live particles fade out by themselves).
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

struct EmitterConfig {
    int maxParticles = 50;
    float duration = -1;  // seconds, -1 = endless
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 100, speedVar = 0;
    Vec2 gravity;
    Vec2 sourceVar;
    float startSize = 10, startSizeVar = 0, endSize = -1;
    Color4F startColor, startColorVar, endColor;
    std::string texture;
    bool additive = false;
    // Reads the keys we use; false (with a message) when the file is unreadable.
    bool load(const std::string& path, std::string* error);
};

class ParticleSystem : public Node {
public:
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    explicit ParticleSystem(EmitterConfig config);
    void onEnter() override;
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    // Neither emitting nor showing particles: its update has nothing to do.
    bool idle() const;
    size_t particleCount() const { return particles_.size(); }
    void update(float dt) override;
    void draw(FrameList& out, const Affine& world, float opacity) const override;
    const EmitterConfig& config() const { return config_; }

private:
    struct Particle {
        Vec2 pos, vel;
        float life, total;
        float size0, size1;
        Color4F c0, c1;
    };
    void emitOne();
    EmitterConfig config_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0, emitCarry_ = 0;
    std::minstd_rand rng_{12345};
};

}  // namespace eng
