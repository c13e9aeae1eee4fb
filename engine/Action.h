#pragma once
// Timed actions. Each step is handed the frame's time and returns what it did
// not use (>= 0 when the action has ended, kRunning otherwise), so a sequence
// carries left-over time into its next member and never drifts; zero-length
// members complete within the same step. A node with a running action is busy.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Time.h"

namespace eng {

class Node;
class Action;
inline constexpr Ticks kRunning = -1;
using ActionPtr = std::unique_ptr<Action>;

class Action {
public:
    virtual ~Action() = default;
    // Reads the start state from the target; called by runAction and by
    // sequences and repeats when a member (re)starts.
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual Ticks step(Ticks dt) = 0;
    // Applies progress t in 0..1 directly (used by easing).
    virtual void update(float /*t*/) {}
    virtual Ticks duration() const { return 0; }
    virtual bool isForever() const { return false; }
    Node* getTarget() const { return target_; }
    // A copy in the same state, so the node's coming frames can be played
    // ahead on a stand-in (retarget) without touching the node. Null for an
    // action whose effect reaches past its node's placement and opacity (a
    // callback, a frame animation): that cannot be played ahead.
    virtual ActionPtr clone() const { return nullptr; }
    // Points the action, and its members, at another node without restarting it.
    virtual void retarget(Node* target) { target_ = target; }

protected:
    Node* target_ = nullptr;
};

// Runs over a fixed duration; progress = elapsed / duration.
class IntervalAction : public Action {
public:
    explicit IntervalAction(Ticks duration) : duration_(duration < 0 ? 0 : duration) {}
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks duration() const override { return duration_; }

protected:
    Ticks duration_;
    Ticks elapsed_ = 0;
};

class DelayTime : public IntervalAction {
public:
    ActionPtr clone() const override { return std::make_unique<DelayTime>(*this); }
    static ActionPtr create(float seconds);
    using IntervalAction::IntervalAction;
};

class MoveTo : public IntervalAction {
public:
    ActionPtr clone() const override { return std::make_unique<MoveTo>(*this); }
    static ActionPtr create(float seconds, Vec2 to);
    MoveTo(Ticks d, Vec2 to) : IntervalAction(d), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_, to_;
};

// Relative moves stack with other moves of the same node.
class MoveBy : public IntervalAction {
public:
    ActionPtr clone() const override { return std::make_unique<MoveBy>(*this); }
    static ActionPtr create(float seconds, Vec2 delta);
    MoveBy(Ticks d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, previous_;
};

class JumpBy : public IntervalAction {
public:
    ActionPtr clone() const override { return std::make_unique<JumpBy>(*this); }
    static ActionPtr create(float seconds, Vec2 delta, float height, int jumps);
    JumpBy(Ticks d, Vec2 delta, float height, int jumps)
        : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, previous_;
    float height_;
    int jumps_;
};

class ScaleTo : public IntervalAction {
public:
    ActionPtr clone() const override { return std::make_unique<ScaleTo>(*this); }
    static ActionPtr create(float seconds, float s);
    static ActionPtr create(float seconds, float sx, float sy);
    ScaleTo(Ticks d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class FadeTo : public IntervalAction {
public:
    ActionPtr clone() const override { return std::make_unique<FadeTo>(*this); }
    static ActionPtr create(float seconds, uint8_t opacity);
    FadeTo(Ticks d, uint8_t o) : IntervalAction(d), to_(o) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t from_ = 255, to_;
};

// Instant: sets the position.
class Place : public IntervalAction {
public:
    ActionPtr clone() const override { return std::make_unique<Place>(*this); }
    static ActionPtr create(Vec2 p);
    explicit Place(Vec2 p) : IntervalAction(0), p_(p) {}
    void update(float t) override;

private:
    Vec2 p_;
};

class CallFunc : public IntervalAction {
public:
    static ActionPtr create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : IntervalAction(0), fn_(std::move(fn)) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::function<void()> fn_;
    bool done_ = false;
};

class CallFuncN : public IntervalAction {
public:
    static ActionPtr create(std::function<void(Node*)> fn);
    explicit CallFuncN(std::function<void(Node*)> fn) : IntervalAction(0), fn_(std::move(fn)) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
    bool done_ = false;
};

// Frame animation: a list of picture files shown one after another.
struct Animation {
    std::vector<std::string> frames;
    float delayPerUnit = 0.1f;
};

class Animate : public IntervalAction {
public:
    static ActionPtr create(Animation animation);
    explicit Animate(Animation a);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Animation animation_;
    int shown_ = -1;
};

class Sequence : public Action {
public:
    static ActionPtr create(std::vector<ActionPtr> actions);
    template <class... A>
    static ActionPtr create(A&&... actions) {
        std::vector<ActionPtr> v;
        (v.push_back(std::forward<A>(actions)), ...);
        return create(std::move(v));
    }
    explicit Sequence(std::vector<ActionPtr> actions);
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    void update(float t) override;
    Ticks duration() const override { return total_; }
    ActionPtr clone() const override;
    void retarget(Node* target) override;

private:
    std::vector<ActionPtr> actions_;
    std::vector<bool> started_, finished_;
    size_t current_ = 0;
    Ticks total_ = 0;
};

class Repeat : public Action {
public:
    static ActionPtr create(ActionPtr inner, unsigned int times);
    Repeat(ActionPtr inner, unsigned int times) : inner_(std::move(inner)), times_(times) {}
    // Another's state around a copy of its inner action (clone).
    Repeat(const Repeat& o, ActionPtr inner) : Action(o), inner_(std::move(inner)), times_(o.times_), done_(o.done_) {}
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks duration() const override;
    ActionPtr clone() const override;
    void retarget(Node* target) override;

private:
    ActionPtr inner_;
    unsigned int times_;
    unsigned int done_ = 0;
};

class RepeatForever : public Action {
public:
    static ActionPtr create(ActionPtr inner);
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    RepeatForever(const RepeatForever& o, ActionPtr inner) : Action(o), inner_(std::move(inner)) {}
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    bool isForever() const override { return true; }
    ActionPtr clone() const override;
    void retarget(Node* target) override;

private:
    ActionPtr inner_;
};

// Bounce easing in and out over an inner finite action.
class EaseBounceInOut : public Action {
public:
    static ActionPtr create(ActionPtr inner);
    explicit EaseBounceInOut(ActionPtr inner) : inner_(std::move(inner)) {}
    EaseBounceInOut(const EaseBounceInOut& o, ActionPtr inner)
        : Action(o), inner_(std::move(inner)), elapsed_(o.elapsed_) {}
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks duration() const override { return inner_->duration(); }
    static float ease(float t);
    ActionPtr clone() const override;
    void retarget(Node* target) override;

private:
    ActionPtr inner_;
    Ticks elapsed_ = 0;
};

}  // namespace eng
