#include "engine/Director.h"

#include "engine/Audio.h"
#include "engine/TextureCache.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes freed during program exit still reach it.
    static Director* instance = new Director();
    return instance;
}

Size Director::getWinSize() const {
    if (view_) return view_->getDesignResolutionSize();
    return {768, 1024};
}

Scene* Director::getRunningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

std::vector<Scene*> Director::stack() const {
    std::vector<Scene*> out;
    for (auto& s : stack_) out.push_back(s.get());
    return out;
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!stack_.empty()) {
        replaceScene(std::move(scene));
        return;
    }
    stack_.push_back(std::move(scene));
    stack_.back()->onEnter();
}

void Director::request(Change change, std::unique_ptr<Scene> scene, float seconds) {
    // The screen on top is leaving or being covered: from this moment it takes no
    // touch or key and runs no action, timer or update, so nothing it does later
    // in this frame can ask for a second change that the flow never meant.
    if (!stack_.empty() && stack_.back()->isRunning()) stack_.back()->onExit();
    pending_.push_back({change, std::move(scene), seconds});
}

void Director::replaceScene(std::unique_ptr<Scene> scene) { request(Change::Replace, std::move(scene), 0); }
void Director::replaceSceneWithFade(std::unique_ptr<Scene> scene, float seconds) {
    request(Change::Fade, std::move(scene), seconds);
}
void Director::pushScene(std::unique_ptr<Scene> scene) { request(Change::Push, std::move(scene), 0); }
void Director::popScene() { request(Change::Pop, nullptr, 0); }
void Director::replaceStack(std::unique_ptr<Scene> scene) { request(Change::ReplaceStack, std::move(scene), 0); }
void Director::end() { ended_ = true; }

void Director::retire(std::unique_ptr<Node> node) { retired_.push_back(std::move(node)); }

void Director::freeRetired() {
    // Freeing may retire more (children of children); loop until quiet.
    while (!retired_.empty()) {
        auto batch = std::move(retired_);
        retired_.clear();
        batch.clear();
    }
}

void Director::finishFade() {
    if (!fade_.active) return;
    fade_.active = false;
    if (fade_.outgoing) {
        if (fade_.outgoing->isRunning()) fade_.outgoing->onExit();
        retire(std::move(fade_.outgoing));
    }
    // Input is the screens' business: the incoming one switched it on when it was
    // built, and a screen may have switched it off since (a game that ends at once).
}

void Director::applyPending() {
    auto requests = std::move(pending_);
    pending_.clear();
    for (auto& r : requests) {
        switch (r.change) {
        case Change::Replace:
        case Change::Fade: {
            finishFade();
            std::unique_ptr<Scene> old;
            if (!stack_.empty()) {
                old = std::move(stack_.back());
                stack_.pop_back();
            }
            stack_.push_back(std::move(r.scene));
            Scene* incoming = stack_.back().get();
            if (r.change == Change::Fade && old && r.seconds > 0) {
                // The new screen runs and takes input at once; the old one stays
                // frozen, only drawn, until the fade is over.
                if (old->isRunning()) old->onExit();
                fade_.active = true;
                fade_.outgoing = std::move(old);
                fade_.duration = secondsToTicks(r.seconds);
                fade_.elapsed = 0;
                incoming->onEnter();
            } else {
                if (old) {
                    if (old->isRunning()) old->onExit();
                    retire(std::move(old));
                }
                incoming->onEnter();
            }
            break;
        }
        case Change::Push:
            finishFade();
            if (!stack_.empty() && stack_.back()->isRunning()) stack_.back()->onExit();
            stack_.push_back(std::move(r.scene));
            stack_.back()->onEnter();
            break;
        case Change::Pop:
            finishFade();
            if (stack_.size() <= 1) {
                // Popping the last scene ends the application.
                ended_ = true;
                break;
            }
            if (stack_.back()->isRunning()) stack_.back()->onExit();
            retire(std::move(stack_.back()));
            stack_.pop_back();
            stack_.back()->onEnter();
            break;
        case Change::ReplaceStack:
            finishFade();
            while (!stack_.empty()) {
                if (stack_.back()->isRunning()) stack_.back()->onExit();
                retire(std::move(stack_.back()));
                stack_.pop_back();
            }
            stack_.push_back(std::move(r.scene));
            stack_.back()->onEnter();
            break;
        case Change::None:
            break;
        }
    }
}

void Director::mainLoop() {
    if (!animating_ || ended_) return;
    scheduler_.beginFrame();
    applyPending();
    scheduler_.runPosted();
    actions_.step(kTicksPerFrame);
    scheduler_.runUpdates(static_cast<float>(ticksToSeconds(kTicksPerFrame)));
    scheduler_.runTimers(kTicksPerFrame);
    if (fade_.active) {
        fade_.elapsed += kTicksPerFrame;
        if (fade_.elapsed >= fade_.duration) finishFade();
    }
    scheduler_.endFrame();
    ++frames_;
    time_ += kTicksPerFrame;
    if (backend_ && backend_->wantsFrames()) backend_->present(buildFrame(backend_->playsMotion()));
    freeRetired();
}

uint64_t Director::idleFrames() const {
    if (ended_) return 0;
    if (!animating_) return UINT64_MAX;
    if (!pending_.empty() || fade_.active || !retired_.empty()) return 0;
    // Actions the output plays by itself move nothing the game has to draw.
    if (backend_ ? actions_.anyRunningBut([this](uint64_t node) { return backend_->isPlaying(node); })
                 : actions_.anyRunning())
        return 0;
    const Ticks due = scheduler_.ticksUntilDue();
    if (due == Scheduler::kNever) return UINT64_MAX;
    // A timer due in `due` ticks fires in the frame that reaches it; the ones before are idle.
    const Ticks frames = (due + kTicksPerFrame - 1) / kTicksPerFrame;
    return frames > 0 ? static_cast<uint64_t>(frames - 1) : 0;
}

namespace {
// A moving node inside another moving node moves with it; neither is shown apart.
void dropNested(std::vector<Motion>& motions) {
    std::vector<bool> nested(motions.size(), false);
    for (size_t i = 0; i < motions.size(); ++i)
        for (size_t j = 0; j < motions.size(); ++j) {
            const Motion &a = motions[i], &b = motions[j];
            // One that draws nothing has nothing to show apart either way.
            if (i == j || a.count == 0 || b.count == 0) continue;
            if (a.first <= b.first && b.first + b.count <= a.first + a.count) nested[i] = nested[j] = true;
        }
    size_t kept = 0;
    for (size_t i = 0; i < motions.size(); ++i)
        if (!nested[i]) motions[kept++] = motions[i];
    motions.resize(kept);
}
}  // namespace

FrameList Director::buildFrame(bool motions) const {
    FrameList frame;
    frame.commands.reserve(lastFrameSize_ + 16);
    frame.number = frames_;
    // Mid-fade every command changes each frame anyway.
    frame.collectMotions = motions && !fade_.active;
    Size win = getWinSize();
    auto overlay = [&](float alpha) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Image;
        c.width = win.width;
        c.height = win.height;
        c.color = Color3B::black();
        c.opacity = alpha;
        frame.commands.push_back(c);
    };
    if (fade_.active && fade_.outgoing) {
        double t = fade_.duration > 0 ? static_cast<double>(fade_.elapsed) / static_cast<double>(fade_.duration) : 1;
        if (t < 0.5) {
            fade_.outgoing->visit(frame, Affine{}, 1.0f);
            overlay(static_cast<float>(t * 2));
        } else {
            if (!stack_.empty()) stack_.back()->visit(frame, Affine{}, 1.0f);
            overlay(static_cast<float>((1 - t) * 2));
        }
        return frame;
    }
    if (!stack_.empty()) stack_.back()->visit(frame, Affine{}, 1.0f);
    lastFrameSize_ = frame.commands.size();
    if (frame.collectMotions) dropNested(frame.motions);
    return frame;
}

bool Director::capture(const std::string& pngPath) {
    if (!backend_) return false;
    return backend_->capture(buildFrame(), pngPath);
}

void Director::reset() {
    pending_.clear();
    fade_.active = false;
    fade_.outgoing.reset();
    while (!stack_.empty()) {
        stack_.pop_back();
    }
    freeRetired();
    actions_.clear();
    scheduler_.clear();
    events_.clear();
    view_.reset();
    animating_ = true;
    ended_ = false;
    frames_ = 0;
    time_ = 0;
    Audio::get()->reset();
    TextureCache::get()->reset();
}

}  // namespace eng
