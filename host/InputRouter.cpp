#include "host/InputRouter.h"

#include "engine/Director.h"
#include "host/AdOverlay.h"
#include "host/ExitPrompt.h"
#include "host/PadMapping.h"
#include "host/ReviewCard.h"

bool InputRouter::overlayUp() const {
    return (prompt_ && prompt_->isOpen()) || (ads_ && ads_->active()) || (review_ && review_->isOpen());
}

bool InputRouter::filter(const eng::InputEvent& in) {
    step();
    using K = eng::InputEvent::Kind;
    if (in.kind == K::Pad) {
        // A pad's button is taken as the key it stands for.
        if (const std::optional<eng::InputEvent> key = pad_mapping::asKey(in.pad)) deliver(*key);
        return true;
    }
    if (prompt_ && prompt_->handleInput(in)) return true;
    if (ads_ && ads_->handleInput(in)) return true;
    if (review_ && review_->handleInput(in)) return true;
    if (in.kind == K::Key) {
        keyboard_.press(in.key);
        return true;  // the game sees the keys' touches, not the keys
    }
    if (in.kind != K::Back && in.id != KeyboardPlay::kTouchId) keyboard_.pointerUsed();
    if (in.kind == K::Down) gameTouches_[in.id] = in.location;
    if (in.kind == K::Move) {
        auto it = gameTouches_.find(in.id);
        if (it == gameTouches_.end()) return true;  // its start went to an overlay
        it->second = in.location;
    }
    if (in.kind == K::Up && gameTouches_.erase(in.id) == 0) return true;
    return false;
}

void InputRouter::deliver(const eng::InputEvent& in) {
    if (filter(in)) return;
    eng::Director::getInstance()->getEventDispatcher()->deliver(in);
}

void InputRouter::step() {
    if (gameTouches_.empty() || !overlayUp()) return;
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    auto touches = std::move(gameTouches_);
    // Emptied before dispatching, so a nested call cannot end the same touches twice.
    gameTouches_.clear();
    for (auto& [id, where] : touches) events->touchEnded(id, where);
}
