// The desktop window's events as the game sees them: minimising is going to
// the background and restoring is coming back, each told once however many
// events the window manager sends; losing the focus holds the sound; the keys
// that mean "back" are the back key, the playing keys reach the host as keys,
// and the fullscreen keys stay with the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace {

class RecordingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event keyUp(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class SdlWindowEvents : public ::testing::Test {
protected:
    // Only SDL's event queue: the window's own events are pushed into it as the
    // window manager would send them, and no display or sound device is needed.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        backend_.setInputFilter([this](const eng::InputEvent& in) {
            if (in.kind == eng::InputEvent::Kind::Back) ++backKeys_;
            if (in.kind == eng::InputEvent::Kind::Key) keys_.push_back(in.key);
            return true;  // nothing reaches a game here
        });
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    void send(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        backend_.pollEvents();
    }

    eng::SdlBackend backend_{MERGEFALL_DEFAULT_ASSETS};
    RecordingApp app_;
    int backKeys_ = 0;
    std::vector<eng::PlayKey> keys_;
};

TEST_F(SdlWindowEvents, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    send({windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_TRUE(backend_.minimised());
    // Exposed and shown events also come while the window is on its way back.
    send({windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_EXPOSED),
          windowEvent(SDL_WINDOWEVENT_SHOWN)});
    EXPECT_FALSE(backend_.minimised());
    // The platform's own background notice after a minimise is the same going away.
    SDL_Event willLeave{};
    willLeave.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_Event willReturn{};
    willReturn.type = SDL_APP_WILLENTERFOREGROUND;
    send({windowEvent(SDL_WINDOWEVENT_MINIMIZED), willLeave, willReturn, windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(app_.calls, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    // An exposed window that was never minimised is nothing.
    send({windowEvent(SDL_WINDOWEVENT_EXPOSED)});
    EXPECT_EQ(app_.calls.size(), 4u);
}

TEST_F(SdlWindowEvents, EscapeBackspaceAndTheAndroidBackKeyAreTheBackKey) {
    send({keyUp(SDLK_ESCAPE), keyUp(SDLK_BACKSPACE), keyUp(SDLK_AC_BACK), keyUp(SDLK_a), keyUp(SDLK_RETURN)});
    EXPECT_EQ(backKeys_, 3);
}

TEST_F(SdlWindowEvents, LosingTheFocusHoldsTheSoundUntilItComesBack) {
    EXPECT_FALSE(backend_.soundPaused());
    send({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(backend_.soundPaused());
    send({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_FALSE(backend_.soundPaused());
    // Losing the focus is not going to the background.
    EXPECT_TRUE(app_.calls.empty());
}

TEST_F(SdlWindowEvents, PlayingKeysReachTheHostAndTheFullscreenKeysDoNot) {
    using K = eng::PlayKey;
    send({keyDown(SDLK_LEFT), keyDown(SDLK_RIGHT), keyDown(SDLK_DOWN), keyDown(SDLK_SPACE), keyDown(SDLK_RETURN),
          keyDown(SDLK_KP_ENTER), keyDown(SDLK_1), keyDown(SDLK_KP_4), keyDown(SDLK_h), keyDown(SDLK_d),
          keyDown(SDLK_p), keyDown(SDLK_a)});
    EXPECT_EQ(keys_, (std::vector<K>{K::Left, K::Right, K::Down, K::Space, K::Enter, K::Enter, K::Digit1, K::Digit4,
                                     K::H, K::D, K::P}));
    keys_.clear();
    // A held arrow steps on; a held Enter lets go once.
    send({keyDown(SDLK_RIGHT, KMOD_NONE, true), keyDown(SDLK_RETURN, KMOD_NONE, true)});
    EXPECT_EQ(keys_, (std::vector<K>{K::Right}));
    keys_.clear();
    // F11 and Alt+Enter switch the window; a key with Ctrl is not a playing key.
    send({keyDown(SDLK_F11), keyDown(SDLK_RETURN, KMOD_LALT), keyDown(SDLK_d, KMOD_LCTRL)});
    EXPECT_TRUE(keys_.empty());
    EXPECT_EQ(backKeys_, 0);
}

}  // namespace
