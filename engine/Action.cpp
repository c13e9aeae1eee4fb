/*
 * Turns frame time into changes of a node's position, scale, opacity or picture, or into
 * callbacks. An interval action counts ticks, works out a progress from 0 to 1 and leaves the
 * effect to its update method. Sequences and repeats pass the time down to the actions they own,
 * while the bounce easing bypasses its inner action's step and calls update with a reshaped
 * progress. startWithTarget has to run before either, since it sets the target, resets the
 * progress and, for moves, scales and fades, reads the values to start from.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

// --- IntervalAction --------------------------------------------------------

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

// With a duration of 100 ticks and 90 elapsed, a step of 30 applies progress 1 and returns the 20
// left over. A zero duration ends on its first step and hands back the whole dt, so the division
// below is not reached with zero.
Ticks IntervalAction::step(Ticks dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        update(1.0f);
        return elapsed_ - duration_;
    }
    update(static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_)));
    return kRunning;
}

ActionPtr DelayTime::create(float seconds) { return std::make_unique<DelayTime>(secondsToTicks(seconds)); }

// --- Moves -------------------------------------------------------------------

ActionPtr MoveTo::create(float seconds, Vec2 to) { return std::make_unique<MoveTo>(secondsToTicks(seconds), to); }

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (t >= 1.0f) { target_->setPosition(to_); return; }
    target_->setPosition(from_ + (to_ - from_) * t);
}

ActionPtr MoveBy::create(float seconds, Vec2 delta) {
    return std::make_unique<MoveBy>(secondsToTicks(seconds), delta);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Stack with anything else that moved the node since the last step.
    Vec2 current = target_->getPosition();
    // Whatever else moved the node since the last step is added to the start. From 0 with a delta
    // of 100, half way puts it at 50; if something shifts it to 60, the start becomes 10 and the
    // end 110.
    start_ = start_ + (current - previous_);
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

ActionPtr JumpBy::create(float seconds, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpBy>(secondsToTicks(seconds), delta, height, jumps);
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    // The fraction runs from 0 to 1 within each jump, and the parabola peaks at height_ when it is
    // 0.5. With two jumps, t = 0.25 is the top of the first and t = 0.5 is its landing.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    if (t >= 1.0f) frac = 0;
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    start_ = start_ + (current - previous_);
    Vec2 p = start_ + Vec2(x, y);
    target_->setPosition(p);
    previous_ = p;
}

// --- Scale and fade ----------------------------------------------------------

ActionPtr ScaleTo::create(float seconds, float s) { return std::make_unique<ScaleTo>(secondsToTicks(seconds), s, s); }
ActionPtr ScaleTo::create(float seconds, float sx, float sy) {
    return std::make_unique<ScaleTo>(secondsToTicks(seconds), sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (t >= 1.0f) { target_->setScale(endX_, endY_); return; }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ActionPtr FadeTo::create(float seconds, uint8_t opacity) {
    return std::make_unique<FadeTo>(secondsToTicks(seconds), opacity);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (t >= 1.0f) { target_->setOpacity(to_); return; }
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // Clamped because converting a float outside the range of uint8_t is undefined. The fraction
    // is cut off: 255 to 0 at half way gives 127.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)));
}

// --- Instants ----------------------------------------------------------------

ActionPtr Place::create(Vec2 p) { return std::make_unique<Place>(p); }
void Place::update(float) { target_->setPosition(p_); }

ActionPtr CallFunc::create(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
void CallFunc::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    done_ = false;
}
void CallFunc::update(float t) {
    // An eased sequence may update its last member at progress 1 more than once; done_ keeps the
    // callback to one call per start.
    if (t < 1.0f || done_) return;
    done_ = true;
    if (fn_) fn_();
}

ActionPtr CallFuncN::create(std::function<void(Node*)> fn) { return std::make_unique<CallFuncN>(std::move(fn)); }
void CallFuncN::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    done_ = false;
}
void CallFuncN::update(float t) {
    if (t < 1.0f || done_) return;
    done_ = true;
    if (fn_) fn_(target_);
}

// --- Frame animation -----------------------------------------------------------

ActionPtr Animate::create(Animation animation) { return std::make_unique<Animate>(std::move(animation)); }

// The base is initialised before animation_ takes the frames, so their count can still be read
// here. Four frames at 0.1 give 0.4 seconds.
Animate::Animate(Animation a)
    : IntervalAction(secondsToTicks(static_cast<double>(a.delayPerUnit) * static_cast<double>(a.frames.size()))),
      animation_(std::move(a)) {}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    shown_ = -1;
}

void Animate::update(float t) {
    if (animation_.frames.empty()) return;
    int n = static_cast<int>(animation_.frames.size());
    // With four frames, t = 0.5 shows index 2; t = 1 would give 4 and is held at 3, the last.
    int i = std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
    if (i == shown_) return;
    shown_ = i;
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setTexture(animation_.frames[static_cast<size_t>(i)]);
}

namespace {
// A copy of an action that wraps one other, in the same state; none when the
// inner one cannot be copied.
template <class Wrapper>
ActionPtr copyAround(const Wrapper& self, const Action& inner) {
    ActionPtr copy = inner.clone();
    return copy ? std::make_unique<Wrapper>(self, std::move(copy)) : nullptr;
}
}  // namespace

// --- Sequence ------------------------------------------------------------------

ActionPtr Sequence::create(std::vector<ActionPtr> actions) { return std::make_unique<Sequence>(std::move(actions)); }

Sequence::Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
    for (auto& a : actions_) total_ += a->duration();
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    started_.assign(actions_.size(), false);
    finished_.assign(actions_.size(), false);
    // Later members start when their turn comes, so that each reads the state its predecessor
    // left.
    if (!actions_.empty()) {
        actions_[0]->startWithTarget(target);
        started_[0] = true;
    }
}

Ticks Sequence::step(Ticks dt) {
    // With members of 100 and 50 ticks, a step of 120 ends the first and gives the other 20 to the
    // second. An empty sequence returns dt untouched.
    while (current_ < actions_.size()) {
        if (!started_[current_]) {
            actions_[current_]->startWithTarget(target_);
            started_[current_] = true;
        }
        Ticks left = actions_[current_]->step(dt);
        if (left < 0) return kRunning;
        finished_[current_] = true;
        dt = left;
        ++current_;
    }
    return dt;
}

void Sequence::update(float t) {
    // Random access by time, used when an easing drives the sequence.
    double at = static_cast<double>(t) * static_cast<double>(total_);
    double begin = 0;
    for (size_t i = 0; i < actions_.size(); ++i) {
        double d = static_cast<double>(actions_[i]->duration());
        double end = begin + d;
        if (!started_[i]) {
            actions_[i]->startWithTarget(target_);
            started_[i] = true;
        }
        // Members that end by this time are brought to progress 1 once and passed over; the last
        // is left for the update below. With members of 100 and 300 ticks, t = 0.5 is tick 200:
        // the first is finished and the second gets 100 / 300.
        if (at >= end && i + 1 < actions_.size()) {
            if (!finished_[i]) {
                actions_[i]->update(1.0f);
                finished_[i] = true;
            }
            begin = end;
            continue;
        }
        // A zero-length member gets progress 1, which avoids dividing by zero.
        actions_[i]->update(d > 0 ? static_cast<float>(std::clamp((at - begin) / d, 0.0, 1.0)) : 1.0f);
        if (at >= end) finished_[i] = true;
        return;
    }
}

ActionPtr Sequence::clone() const {
    std::vector<ActionPtr> copies;
    for (const auto& a : actions_) {
        copies.push_back(a->clone());
        // One member that cannot be copied, such as a callback, makes the whole sequence
        // impossible to copy.
        if (!copies.back()) return nullptr;
    }
    auto copy = std::make_unique<Sequence>(std::move(copies));
    // The members' copies carry their own progress, so taking over the place in the list, without
    // a restart, lets the copy go on from mid-way.
    copy->target_ = target_;
    copy->started_ = started_;
    copy->finished_ = finished_;
    copy->current_ = current_;
    return copy;
}

void Sequence::retarget(Node* target) {
    Action::retarget(target);
    for (auto& a : actions_) a->retarget(target);
}

// --- Repeats -------------------------------------------------------------------

ActionPtr Repeat::create(ActionPtr inner, unsigned int times) {
    return std::make_unique<Repeat>(std::move(inner), times);
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
}

Ticks Repeat::duration() const {
    return inner_->duration() * static_cast<Ticks>(times_);
}

Ticks Repeat::step(Ticks dt) {
    if (times_ == 0) return dt;
    for (;;) {
        Ticks left = inner_->step(dt);
        if (left < 0) return kRunning;
        // Three rounds of 100 ticks stepped by 250 finish two rounds in one call and put 50 into
        // the third. Time unused by the last round goes back to the caller.
        if (++done_ >= times_) return left;
        inner_->startWithTarget(target_);
        // A body that takes no time would spin; let it run once per frame.
        if (inner_->duration() == 0) return kRunning;
        dt = left;
    }
}

ActionPtr Repeat::clone() const { return copyAround(*this, *inner_); }

void Repeat::retarget(Node* target) {
    Action::retarget(target);
    inner_->retarget(target);
}

ActionPtr RepeatForever::create(ActionPtr inner) { return std::make_unique<RepeatForever>(std::move(inner)); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Both returns give kRunning, so members placed after it in a sequence are not reached. Without
// the zero-duration check, a body that takes no time would hand dt back whole and loop without
// end.
Ticks RepeatForever::step(Ticks dt) {
    for (;;) {
        Ticks left = inner_->step(dt);
        if (left < 0) return kRunning;
        inner_->startWithTarget(target_);
        if (inner_->duration() == 0) return kRunning;
        dt = left;
    }
}

ActionPtr RepeatForever::clone() const { return copyAround(*this, *inner_); }

void RepeatForever::retarget(Node* target) {
    Action::retarget(target);
    inner_->retarget(target);
}

// --- Easing ----------------------------------------------------------------------

ActionPtr EaseBounceInOut::create(ActionPtr inner) { return std::make_unique<EaseBounceInOut>(std::move(inner)); }

void EaseBounceInOut::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    inner_->startWithTarget(target);
}

ActionPtr EaseBounceInOut::clone() const { return copyAround(*this, *inner_); }

void EaseBounceInOut::retarget(Node* target) {
    Action::retarget(target);
    inner_->retarget(target);
}

namespace {
// Four parabolas that meet at height 1: the first rises from 0, the others dip to 0.75, 0.9375 and
// 0.984375 and return to 1.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

// The first half is the bounce mirrored and the second the plain bounce, each scaled to half the
// range, and they meet at 0.5. For t = 0.25 the result is (1 - 0.765625) / 2, about 0.117.
float EaseBounceInOut::ease(float t) {
    if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

Ticks EaseBounceInOut::step(Ticks dt) {
    Ticks d = inner_->duration();
    elapsed_ += dt;
    // An inner action without length ends at once and uses no time. Otherwise the end applies
    // progress 1 and returns the surplus, so 130 ticks against 100 leave 30.
    if (d <= 0 || elapsed_ >= d) {
        inner_->update(1.0f);
        return d <= 0 ? dt : elapsed_ - d;
    }
    inner_->update(ease(static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(d))));
    return kRunning;
}

}  // namespace eng
