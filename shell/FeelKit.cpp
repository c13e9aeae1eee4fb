#include "shell/FeelKit.h"

#include <cstdio>
#include <vector>

#include "engine/Action.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "shell/Globals.h"
#include "shell/MotionSetting.h"

namespace feel {

namespace {

bool still() { return motion_setting::reduced(); }

eng::ActionPtr removeSelf() {
    return eng::CallFuncN::create([](eng::Node* n) { n->removeFromParent(); });
}

eng::Sprite* place(eng::Node* layer, const std::string& picture, eng::Vec2 at, float scale = 1.0f) {
    auto s = eng::Sprite::create(picture);
    s->setPosition(at);
    s->setScale(scale * design::sx(), scale * design::stdScaleY());
    return layer->addChild(std::move(s));
}

// Scale keyframes relative to the standard scale, one after another.
eng::ActionPtr keyframes(const std::vector<std::pair<float, eng::Vec2>>& frames) {
    std::vector<eng::ActionPtr> steps;
    for (const auto& [seconds, k] : frames)
        steps.push_back(eng::ScaleTo::create(seconds, k.x * design::sx(), k.y * design::stdScaleY()));
    return eng::Sequence::create(std::move(steps));
}

}  // namespace

void squash(eng::Node* layer, const std::string& picture, eng::Vec2 at) {
    eng::Sprite* flash = nullptr;
    if (!still()) {
        // Wider and flatter, then taller, then a little wide again, at rest:
        // never narrower than the brick below it.
        eng::Sprite* copy = place(layer, picture, at, 1.04f);
        copy->runAction(eng::Sequence::create(keyframes({{0.0f, {1.04f, 1.04f}},
                                                         {0.07f, {1.24f, 0.90f}},
                                                         {0.09f, {1.02f, 1.16f}},
                                                         {0.08f, {1.10f, 1.0f}},
                                                         {0.08f, {1.04f, 1.04f}}}),
                                              removeSelf()));
        flash = place(layer, "brick_flash.png", at, 1.1f);
    } else {
        flash = place(layer, "brick_flash.png", at, 1.0f);
    }
    flash->setOpacity(200);
    flash->runAction(eng::Sequence::create(eng::FadeTo::create(kSquashSeconds, 0), removeSelf()));
}

void burst(eng::Node* layer, const std::string& plist, eng::Vec2 at) {
    if (still()) return;
    auto p = eng::ParticleSystem::create(plist);
    p->setPosition(at);
    p->setScale(design::sx(), design::stdScaleY());
    eng::ParticleSystem* raw = layer->addChild(std::move(p));
    raw->resetSystem();
    raw->runAction(eng::Sequence::create(eng::DelayTime::create(kBurstSeconds), removeSelf()));
}

void floatScore(eng::Node* layer, long long points, eng::Vec2 at) {
    if (points <= 0) return;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", points);
    std::vector<std::string> glyphs{"score_plus.png"};
    for (const char* d = digits; *d; ++d) glyphs.push_back(std::string("score_digit_") + *d + ".png");
    // The glyphs sit closer than their pictures are wide: the gold outline overlaps.
    const float advance = 24 * design::sx();
    auto holder = eng::Node::create();
    holder->setPosition(at);
    eng::Node* row = layer->addChild(std::move(holder));
    const float first = -advance * static_cast<float>(glyphs.size() - 1) / 2;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        eng::Sprite* g = place(row, glyphs[i], {first + advance * static_cast<float>(i), 0});
        g->runAction(eng::Sequence::create(eng::DelayTime::create(kFloatSeconds * 0.55f),
                                           eng::FadeTo::create(kFloatSeconds * 0.45f, 0)));
    }
    const float rise = still() ? 0.0f : 70 * design::sy();
    row->runAction(eng::Sequence::create(eng::MoveBy::create(kFloatSeconds, {0, rise}), removeSelf()));
}

void shake(eng::Node* node) {
    if (still()) {
        node->runAction(eng::DelayTime::create(kShakeSeconds));
        return;
    }
    const float a = 7 * design::sx();
    std::vector<eng::ActionPtr> steps;
    const float offsets[] = {a, -2 * a, 2 * a, -1.6f * a, 0.6f * a};
    for (float dx : offsets) steps.push_back(eng::MoveBy::create(kShakeSeconds / 5, {dx, 0}));
    node->runAction(eng::Sequence::create(std::move(steps)));
}

void pulse(eng::Node* layer, eng::Vec2 at, eng::Color3B tint, float size) {
    // The shared soft dot, 64 pixels across, tinted.
    const float full = size / 64;
    eng::Sprite* glow = place(layer, "particle_dot.png", at, still() ? full : full * 0.3f);
    glow->setColor(tint);
    if (!still())
        glow->runAction(eng::ScaleTo::create(0.25f, full * design::sx(), full * design::stdScaleY()));
    glow->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::FadeTo::create(0.35f, 0), removeSelf()));
}

eng::Node* popIn(eng::Node* layer, const std::string& picture, eng::Vec2 at, float seconds, float scale) {
    const float fade = 0.25f;
    eng::Sprite* s = place(layer, picture, at, still() ? scale : 0.2f * scale);
    if (still()) {
        s->setOpacity(0);
        s->runAction(eng::Sequence::create(eng::FadeTo::create(fade, 255), eng::DelayTime::create(seconds - 2 * fade),
                                           eng::FadeTo::create(fade, 0), removeSelf()));
        return s;
    }
    s->runAction(eng::Sequence::create(keyframes({{0.12f, {1.15f * scale, 1.15f * scale}}, {0.08f, {scale, scale}}}),
                                       eng::DelayTime::create(seconds - 0.2f - fade), eng::FadeTo::create(fade, 0),
                                       removeSelf()));
    return s;
}

eng::Node* stamp(eng::Node* layer, const std::string& picture, eng::Vec2 at, float delay, float scale) {
    eng::Sprite* s = place(layer, picture, at, scale);
    s->setOpacity(0);
    if (still()) {
        s->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(0.25f, 255)));
        return s;
    }
    s->setScale(0.2f * scale * design::sx(), 0.2f * scale * design::stdScaleY());
    s->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(0, 255),
                                       keyframes({{0.14f, {1.18f * scale, 1.18f * scale}}, {0.1f, {scale, scale}}})));
    return s;
}

}  // namespace feel
