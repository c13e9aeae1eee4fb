#pragma once
// A full-screen layer: the base of every screen. Its position names its
// bottom-left corner while it scales about its centre. It can listen for the
// back key (keypad handling) when enabled.
#include <cstdint>
#include <memory>

#include "engine/Node.h"

namespace eng {

class Layer : public Node {
public:
    Layer();
    ~Layer() override;
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keyListener_ != 0; }
    virtual void onKeyReleased(int /*keyCode*/) {}

private:
    uint64_t keyListener_ = 0;
};

}  // namespace eng
