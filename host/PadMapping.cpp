#include "host/PadMapping.h"

namespace pad_mapping {

std::optional<eng::InputEvent> asKey(eng::PadButton button) {
    using B = eng::PadButton;
    using K = eng::PlayKey;
    auto key = [](K k) {
        eng::InputEvent in{eng::InputEvent::Kind::Key, 0, {}};
        in.key = k;
        return in;
    };
    switch (button) {
    case B::Left: return key(K::Left);
    case B::Right: return key(K::Right);
    case B::Down: return key(K::Down);
    case B::A: return key(K::Enter);
    case B::X: return key(K::H);
    case B::Y: return key(K::D);
    case B::Start: return key(K::P);
    case B::B: return eng::InputEvent{eng::InputEvent::Kind::Back, 0, {}};
    case B::Up: break;
    }
    return std::nullopt;
}

}  // namespace pad_mapping
