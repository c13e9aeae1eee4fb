/*
 * Sizes a layer to the design window and ties its keypad switch to a single key listener, whose id
 * doubles as the on/off state.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

Layer::Layer() {
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

Layer::~Layer() = default;

void Layer::setKeypadEnabled(bool on) {
    auto* events = Director::getInstance()->getEventDispatcher();
    // Asking for the current state does nothing, so a second listener is never added over the
    // stored id.
    if (on == (keyListener_ != 0)) return;
    if (on) {
        KeyListener l;
        l.onKeyReleased = [this](int code) { onKeyReleased(code); };
        keyListener_ = events->addKeyListener(std::move(l), this);
    } else {
        events->removeListener(keyListener_);
        keyListener_ = 0;
    }
}

}  // namespace eng
