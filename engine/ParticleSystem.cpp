#include "engine/ParticleSystem.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/AssetCheck.h"
#include "engine/AssetFile.h"
#include "engine/Director.h"
#include "engine/PlistReader.h"

namespace eng {

bool EmitterConfig::load(const std::string& path, std::string* error) {
    auto dict = readPlistFile(path, error);
    if (!dict) return false;
    // A value that is not a number, or is beyond any sensible size, would
    // poison every particle's maths: it counts as absent.
    auto n = [&](const char* k, double fallback) {
        const double v = dict->number(k, fallback);
        return static_cast<float>(std::isfinite(v) && std::fabs(v) <= 1e7 ? v : fallback);
    };
    maxParticles = static_cast<int>(n("maxParticles", 50));
    if (maxParticles < 0) maxParticles = 0;
    if (maxParticles > 2000) maxParticles = 2000;
    duration = n("duration", -1);
    life = n("particleLifespan", 1);
    lifeVar = n("particleLifespanVariance", 0);
    angle = n("angle", 90);
    angleVar = n("angleVariance", 0);
    speed = n("speed", 100);
    speedVar = n("speedVariance", 0);
    gravity = {n("gravityx", 0), n("gravityy", 0)};
    sourceVar = {n("sourcePositionVariancex", 0), n("sourcePositionVariancey", 0)};
    startSize = n("startParticleSize", 10);
    startSizeVar = n("startParticleSizeVariance", 0);
    endSize = n("finishParticleSize", -1);
    startColor = {n("startColorRed", 1), n("startColorGreen", 1), n("startColorBlue", 1), n("startColorAlpha", 1)};
    startColorVar = {n("startColorVarianceRed", 0), n("startColorVarianceGreen", 0), n("startColorVarianceBlue", 0),
                     n("startColorVarianceAlpha", 0)};
    endColor = {n("finishColorRed", 1), n("finishColorGreen", 1), n("finishColorBlue", 1), n("finishColorAlpha", 0)};
    texture = dict->text("textureFileName");
    // The texture is looked for in the asset folder, and only there.
    if (const std::string problem = asset_file::nameProblem(texture); !problem.empty()) {
        if (error) *error = "its texture " + problem;
        return false;
    }
    additive = dict->number("blendAdditive", 0) != 0;
    if (life <= 0) life = 0.01f;
    return true;
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    Backend* b = Director::getInstance()->backend();
    std::string path = b ? b->resolvePath(plistFile) : plistFile;
    // A screen builds dozens of emitters from the same few descriptions: each
    // file is read once. The asset files do not change while the game runs.
    static std::map<std::string, EmitterConfig> known;
    auto it = known.find(path);
    if (it == known.end()) {
        EmitterConfig config;
        std::string error;
        if (!config.load(path, &error)) {
            // A missing or broken description gives an emitter that shows
            // nothing, and is named once.
            config = EmitterConfig{};
            config.maxParticles = 0;
            asset_check::report(path, "is no usable particle description (" + error + ")");
        }
        it = known.emplace(path, std::move(config)).first;
    }
    return std::make_unique<ParticleSystem>(it->second);
}

ParticleSystem::ParticleSystem(EmitterConfig config) : config_(std::move(config)) {
    setAnchorPoint({0.5f, 0.5f});
    // Emission stops at maxParticles, so the list never outgrows this reservation.
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // `active_` starts out true, so a new emitter begins to emit on entering, without a call to
    // resetSystem().
    scheduleUpdate(idle() ? UpdateDue::OnChange : UpdateDue::EveryFrame);
}

bool ParticleSystem::idle() const { return !active_ && particles_.empty(); }

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    particles_.clear();
    // When not running, the choice of pace is left to onEnter().
    if (isRunning()) scheduleUpdate(UpdateDue::EveryFrame);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::emitOne() {
    // Gives values from -1 to 1. Every emitter starts from the same seed, and resetSystem() does
    // not reseed, so a replayed burst carries on with the sequence. An added or removed call
    // shifts all the values after it.
    auto rnd = [this] { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng_); };
    Particle p;
    p.pos = {config_.sourceVar.x * rnd(), config_.sourceVar.y * rnd()};
    float a = (config_.angle + config_.angleVar * rnd()) * 3.14159265f / 180.0f;
    float v = config_.speed + config_.speedVar * rnd();
    p.vel = {std::cos(a) * v, std::sin(a) * v};
    // Kept above zero because draw() divides by `total`.
    p.total = p.life = std::max(0.01f, config_.life + config_.lifeVar * rnd());
    p.size0 = std::max(0.0f, config_.startSize + config_.startSizeVar * rnd());
    // A negative end size means the particle keeps its own random start size.
    p.size1 = config_.endSize < 0 ? p.size0 : config_.endSize;
    auto clamp01 = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    p.c0 = {clamp01(config_.startColor.r + config_.startColorVar.r * rnd()),
            clamp01(config_.startColor.g + config_.startColorVar.g * rnd()),
            clamp01(config_.startColor.b + config_.startColorVar.b * rnd()),
            clamp01(config_.startColor.a + config_.startColorVar.a * rnd())};
    p.c1 = config_.endColor;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && config_.maxParticles > 0) {
        // At this rate a full set is emitted in one mean lifetime. With 50 particles, a life of 1
        // and dt = 1/60, each frame adds 0.83: the first emits nothing, the second reaches 1.67,
        // emits one and carries 0.67 over.
        float rate = static_cast<float>(config_.maxParticles) / config_.life;
        emitCarry_ += rate * dt;
        while (emitCarry_ >= 1 && static_cast<int>(particles_.size()) < config_.maxParticles) {
            emitOne();
            emitCarry_ -= 1;
        }
        // While the list is full the carry would keep growing and come out as a clump once places
        // are free; at most one particle stays owed.
        if (emitCarry_ > 1) emitCarry_ = 1;
        elapsed_ += dt;
        // A duration of 0 still gets this one round of emission; a negative one never ends.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    if (particles_.empty()) {
        // An active emitter with no particles yet keeps its pace, as its carry is still building
        // up.
        if (idle()) scheduleUpdate(UpdateDue::OnChange);
        return;
    }
    // Survivors are moved forward in place and keep their order; `w` never passes `i`, so no
    // unread particle is overwritten. Those emitted just above are aged in this same update.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) continue;
        // Velocity changes before position, so gravity acts within the same step: from rest, with
        // gravity -100 and dt = 0.1, the velocity becomes -10 and the particle moves by -1.
        p.vel = p.vel + config_.gravity * dt;
        p.pos = p.pos + p.vel * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    // A spent emitter waits for the next burst without keeping frames coming.
    if (idle()) scheduleUpdate(UpdateDue::OnChange);
}

void ParticleSystem::draw(FrameList& out, const Affine& world, float opacity) const {
    if (particles_.empty() || config_.texture.empty()) return;
    Backend* b = Director::getInstance()->backend();
    Size tex = b ? b->imageSize(config_.texture) : Size{};
    // Also covers the case without a backend, and keeps the divisions by tex.width below valid.
    if (tex.width <= 0 || tex.height <= 0) return;
    for (const auto& p : particles_) {
        // Runs from 0 at birth towards 1 at the end of life; a size going from 10 to 0 is 5
        // halfway.
        float k = 1 - p.life / p.total;
        float size = p.size0 + (p.size1 - p.size0) * k;
        float alpha = (p.c0.a + (p.c1.a - p.c0.a) * k) * opacity;
        if (size <= 0 || alpha <= 0) continue;
        DrawCommand c;
        c.kind = DrawCommand::Kind::Image;
        c.file = config_.texture;
        c.width = tex.width;
        c.height = tex.height;
        c.opacity = alpha;
        c.additive = config_.additive;
        auto ch = [&](float a, float z) { return static_cast<uint8_t>(std::clamp((a + (z - a) * k) * 255.0f, 0.0f, 255.0f)); };
        c.color = {ch(p.c0.r, p.c1.r), ch(p.c0.g, p.c1.g), ch(p.c0.b, p.c1.b)};
        // `size` is the drawn width, and the height follows the picture's shape. A 64 x 32 texture
        // at size 16 is scaled by 0.25 to 16 x 8, then shifted by (-8, -4) to centre it on the
        // particle.
        float s = size / tex.width;
        // Positions are in the emitter's own space, so moving the emitter carries its live
        // particles along.
        c.transform = world * Affine{s, 0, 0, s, p.pos.x - size / 2, p.pos.y - size * tex.height / tex.width / 2};
        out.commands.push_back(std::move(c));
    }
}

}  // namespace eng
