#include "shell/FeelKit.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/Action.h"
#include "engine/Label.h"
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

namespace {

eng::Label* decorativeLabel(eng::Node* parent, const std::string& text, float size, eng::Color3B colour,
                            eng::Vec2 at) {
    auto l = eng::Label::createWithTTF(text, "GOTHICB.TTF", size);
    l->setDecorative(true);
    l->setColor(colour);
    l->setPosition(at);
    l->setScale(design::sx(), design::stdScaleY());
    return parent->addChild(std::move(l));
}

// Opacity does not pass from a node to its children: each fades on its own.
void fadeChildren(eng::Node* holder, float delay, float seconds, uint8_t to) {
    for (eng::Node* child : holder->getChildren())
        child->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(seconds, to)));
}

// Captions are written small and white on their pill, a ribbon's word big and gold.
bool isCaption(const std::string& picture) { return picture.rfind("caption_", 0) == 0; }
float textSizeOn(const std::string& picture) { return isCaption(picture) ? 24.0f : 36.0f; }
eng::Color3B inkOn(const std::string& picture) { return isCaption(picture) ? kCaptionInk : kRibbonInk; }

void setChildrenOpacity(eng::Node* holder, uint8_t opacity) {
    for (eng::Node* child : holder->getChildren()) child->setOpacity(opacity);
}

}  // namespace

void floatScore(eng::Node* layer, long long points, eng::Vec2 at) {
    if (points <= 0) return;
    auto holder = eng::Node::create();
    holder->setPosition(at);
    eng::Node* row = layer->addChild(std::move(holder));
    const std::string text = "+" + std::to_string(points);
    // A dark copy under the gold keeps it legible over light themes too.
    decorativeLabel(row, text, 34, {70, 28, 6}, {2 * design::sx(), -3 * design::sy()});
    decorativeLabel(row, text, 34, {255, 214, 72}, {0, 0});
    fadeChildren(row, kFloatSeconds * 0.55f, kFloatSeconds * 0.45f, 0);
    const float rise = still() ? 0.0f : 70 * design::sy();
    row->runAction(eng::Sequence::create(eng::MoveBy::create(kFloatSeconds, {0, rise}), removeSelf()));
}

eng::Node* textOn(eng::Node* layer, const std::string& picture, const std::string& text, float size,
                  eng::Color3B colour, eng::Vec2 at) {
    auto holder = eng::Node::create();
    holder->setPosition(at);
    eng::Node* h = layer->addChild(std::move(holder));
    const eng::Sprite* back = place(h, picture, {0, 0});
    eng::Label* words = decorativeLabel(h, text, size, colour, {0, 0});
    // A long line shrinks to keep clear of the picture's rounded ends.
    const float room = back->getContentSize().width * 0.9f - 28, wide = words->getContentSize().width;
    if (wide > room && wide > 0) words->setScale(room / wide * design::sx(), room / wide * design::stdScaleY());
    return h;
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

eng::Node* popIn(eng::Node* layer, const std::string& picture, const std::string& text, eng::Vec2 at, float seconds,
                 float scale) {
    const float fade = 0.25f;
    eng::Node* h = textOn(layer, picture, text, textSizeOn(picture), inkOn(picture), at);
    if (still()) {
        h->setScale(scale);
        setChildrenOpacity(h, 0);
        fadeChildren(h, 0, fade, 255);
        fadeChildren(h, seconds - fade, fade, 0);
    } else {
        h->setScale(0.2f * scale);
        h->runAction(eng::Sequence::create(eng::ScaleTo::create(0.12f, 1.15f * scale), eng::ScaleTo::create(0.08f, scale)));
        fadeChildren(h, seconds - fade, fade, 0);
    }
    h->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), removeSelf()));
    return h;
}

eng::Node* stamp(eng::Node* layer, const std::string& picture, const std::string& text, eng::Vec2 at, float delay,
                 float scale, float textSize) {
    eng::Node* h = textOn(layer, picture, text, textSize > 0 ? textSize : textSizeOn(picture), inkOn(picture), at);
    setChildrenOpacity(h, 0);
    fadeChildren(h, delay, still() ? 0.25f : 0.0f, 255);
    h->setScale(still() ? scale : 0.2f * scale);
    if (!still())
        h->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::ScaleTo::create(0.14f, 1.18f * scale),
                                           eng::ScaleTo::create(0.1f, scale)));
    return h;
}

}  // namespace feel
