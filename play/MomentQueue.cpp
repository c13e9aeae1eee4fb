#include "play/MomentQueue.h"

#include <algorithm>

#include "engine/Action.h"
#include "shell/FeelKit.h"

MomentQueue::MomentQueue(eng::Node* layer)
    : stage_(layer->addChild(eng::Node::create())), clock_(layer->addChild(eng::Node::create())) {}

void MomentQueue::interrupt(Moment moment) {
    if (showing_) {
        clock_->stopAllActions();
        stage_->removeAllChildren();
        showing_ = false;
    }
    queue_.push_front(std::move(moment));
    const bool held = held_;
    held_ = false;
    showNext();
    held_ = held;
}

void MomentQueue::start() {
    std::stable_sort(step_.begin(), step_.end(),
                     [](const Moment& a, const Moment& b) { return a.rank < b.rank; });
    for (Moment& m : step_) queue_.push_back(std::move(m));
    step_.clear();
    showNext();
}

void MomentQueue::hold(bool held) {
    held_ = held;
    showNext();
}

void MomentQueue::showNext() {
    if (showing_ || held_ || queue_.empty()) return;
    Moment m = std::move(queue_.front());
    queue_.pop_front();
    showing_ = true;
    if (!m.picture.empty()) feel::popIn(stage_, m.picture, m.text, m.at, m.seconds, m.scale);
    if (m.onShow) m.onShow();
    clock_->runAction(eng::Sequence::create(eng::DelayTime::create(m.seconds), eng::CallFunc::create([this] {
                                                showing_ = false;
                                                showNext();
                                            })));
}
