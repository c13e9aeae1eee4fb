#include "engine/backend/sdl/GamePads.h"

#include <SDL.h>

namespace eng {

namespace {

// How far the stick must go to count as pushed, and how far back to count as
// let go again: apart, so a stick resting near the edge does not chatter.
constexpr int kPushed = 16000;
constexpr int kReleased = 8000;

std::optional<PadButton> buttonOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    default: return std::nullopt;
    }
}

}  // namespace

bool GamePads::start() {
    if (started_) return true;
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return started_;
}

void GamePads::stop() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

std::optional<PadButton> GamePads::stickMoved(Pad& pad, bool horizontal, int value) {
    int& side = horizontal ? pad.stickX : pad.stickY;
    const int was = side;
    if (value <= -kPushed) side = -1;
    else if (value >= kPushed) side = 1;
    else if (value > -kReleased && value < kReleased) side = 0;
    // One press per push, as a D-pad button gives.
    if (side == was || side == 0) return std::nullopt;
    if (horizontal) return side < 0 ? PadButton::Left : PadButton::Right;
    return side < 0 ? PadButton::Up : PadButton::Down;
}

std::optional<PadButton> GamePads::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // Added events carry the device index; the rest the instance id.
        SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
        if (!controller) break;
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (pads_.count(id)) {
            SDL_GameControllerClose(controller);  // told twice (at start and by the queue)
            break;
        }
        pads_[id].controller = controller;
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it == pads_.end()) break;
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        if (!pads_.count(e.cbutton.which)) break;
        return buttonOf(e.cbutton.button);
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads_.find(e.caxis.which);
        if (it == pads_.end()) break;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) return stickMoved(it->second, true, e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) return stickMoved(it->second, false, e.caxis.value);
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

}  // namespace eng
