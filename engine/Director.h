#pragma once
// Owns the scene stack and runs frames. Scene changes are requests carried out
// at the start of the next frame, never inside a screen's own update or touch
// handler, so no screen is freed while it runs. The screen on top stops the
// moment it asks for a change. A covered scene gets no updates, actions, timers
// or touches until it is uncovered.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Backend.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/View.h"

namespace eng {

class Director {
public:
    static Director* getInstance();

    void setBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }
    void setView(std::unique_ptr<View> view) { view_ = std::move(view); }
    View* getView() const { return view_.get(); }
    // The design size once a view exists, else 768 x 1024.
    Size getWinSize() const;
    void setDisplayStats(bool on) { stats_ = on; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    // Scene stack ------------------------------------------------------------
    void runWithScene(std::unique_ptr<Scene> scene);  // immediate, first scene
    void replaceScene(std::unique_ptr<Scene> scene);
    // Fades the running scene out to black and the new one in. The new one runs and
    // takes input from the start; the old one is frozen and dropped at the end.
    void replaceSceneWithFade(std::unique_ptr<Scene> scene, float seconds);
    void pushScene(std::unique_ptr<Scene> scene);
    void popScene();
    // Drops the whole stack (a pause screen and the stopped screen beneath it) and runs scene.
    void replaceStack(std::unique_ptr<Scene> scene);
    void end();
    bool hasEnded() const { return ended_; }
    Scene* getRunningScene() const;
    std::vector<Scene*> stack() const;
    bool inTransition() const { return fade_.active; }
    // The frozen screen a fade is leaving, or null.
    const Scene* fadingOut() const { return fade_.active ? fade_.outgoing.get() : nullptr; }
    // A change asked for and not yet carried out (it happens before the next frame's work).
    bool hasPendingSceneChange() const { return !pending_.empty(); }

    // Frame loop -----------------------------------------------------------
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame of exactly 1/60 s (skipped while the loop is stopped).
    void mainLoop();
    uint64_t frames() const { return frames_; }
    // How many coming frames have nothing to do (no scene change, fade,
    // action, per-frame update or timer falls in them; UINT64_MAX when nothing
    // is scheduled at all). A host may run such frames late, all at once, as
    // long as it runs each of them before the next input is delivered; what
    // the game sees is the same.
    uint64_t idleFrames() const;
    Ticks time() const { return time_; }

    // With motions: the moving nodes too, for a backend that plays motion.
    FrameList buildFrame(bool motions = false) const;
    bool capture(const std::string& pngPath);

    ActionManager* getActionManager() { return &actions_; }
    Scheduler* getScheduler() { return &scheduler_; }
    EventDispatcher* getEventDispatcher() { return &events_; }

    // Keeps a detached node until the frame is over.
    void retire(std::unique_ptr<Node> node);
    // Frees everything: scenes, timers, actions, listeners (tests, end of run).
    void reset();

private:
    enum class Change { None, Replace, Fade, Push, Pop, ReplaceStack };
    void request(Change change, std::unique_ptr<Scene> scene, float seconds);
    void applyPending();
    void finishFade();
    void freeRetired();

    Backend* backend_ = nullptr;
    std::unique_ptr<View> view_;
    std::vector<std::unique_ptr<Scene>> stack_;
    struct Pending {
        Change change = Change::None;
        std::unique_ptr<Scene> scene;
        float seconds = 0;
    };
    std::vector<Pending> pending_;
    struct Fade {
        bool active = false;
        std::unique_ptr<Scene> outgoing;
        Ticks duration = 0, elapsed = 0;
    } fade_;
    std::vector<std::unique_ptr<Node>> retired_;
    ActionManager actions_;
    Scheduler scheduler_;
    EventDispatcher events_;
    bool animating_ = true;
    bool ended_ = false;
    bool stats_ = false;
    double interval_ = 1.0 / 60;
    uint64_t frames_ = 0;
    mutable size_t lastFrameSize_ = 0;
    Ticks time_ = 0;
};

}  // namespace eng
