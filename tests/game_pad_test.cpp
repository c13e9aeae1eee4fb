// Game pads: SDL's virtual game controller plugged in and out while the window
// runs, its buttons and its left stick turned into presses, and those presses
// playing the game exactly as the keys they stand for do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PlayFixture.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "host/InputRouter.h"

namespace {

using B = eng::PadButton;

// A pad that SDL takes for a game controller with the standard layout: its
// buttons and axes are numbered as SDL_GameControllerButton and _Axis.
class VirtualPad {
public:
    VirtualPad() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0) instance_ = SDL_JoystickGetDeviceInstanceID(index);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    bool plugged() const { return instance_ >= 0; }
    // The pad's own handle, once the game has opened it.
    SDL_Joystick* joystick() const { return SDL_JoystickFromInstanceID(instance_); }
    // The pad is read when the window's loop takes its events.
    void hold(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick(), b, down ? 1 : 0); }
    void tilt(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick(), a, v); }
    void unplug() {
        // Device numbers shift as pads come and go; the instance stays.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
        instance_ = -1;
    }

private:
    SDL_JoystickID instance_ = -1;
};

class GamePadEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        backend_.setInputFilter([this](const eng::InputEvent& in) {
            if (in.kind == eng::InputEvent::Kind::Pad) presses_.push_back(in.pad);
            return true;
        });
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER); }
    // What the pad did since the last look, as the window's loop takes it.
    std::vector<B> taken() {
        backend_.pollEvents();
        return std::exchange(presses_, {});
    }
    // A button pressed and let go: what the game took of it (nothing of the letting go).
    std::vector<B> pressed(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.hold(b, true);
        std::vector<B> got = taken();
        pad.hold(b, false);
        for (B more : taken()) got.push_back(more);
        return got;
    }

    eng::SdlBackend backend_{MERGEFALL_DEFAULT_ASSETS};
    std::vector<B> presses_;
};

TEST_F(GamePadEvents, ButtonsAndTheLeftStickBecomePresses) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    EXPECT_TRUE(taken().empty());
    ASSERT_EQ(backend_.pads().connected(), 1);

    struct Case {
        SDL_GameControllerButton button;
        std::vector<B> presses;
    };
    const Case buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {B::Left}}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {B::Right}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {B::Up}},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {B::Down}},
        {SDL_CONTROLLER_BUTTON_A, {B::A}},            {SDL_CONTROLLER_BUTTON_B, {B::B}},
        {SDL_CONTROLLER_BUTTON_X, {B::X}},            {SDL_CONTROLLER_BUTTON_Y, {B::Y}},
        {SDL_CONTROLLER_BUTTON_START, {B::Start}},
        // Buttons the game gives no meaning.
        {SDL_CONTROLLER_BUTTON_BACK, {}},             {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
    };
    for (const Case& c : buttons) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        EXPECT_EQ(pressed(pad, c.button), c.presses);
    }

    // The stick counts once per push: held, nudged and drifting back it stays
    // one press until it has come back near the middle.
    struct Tilt {
        const char* what;
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::vector<B> presses;
    };
    const Tilt tilts[] = {
        {"a little to the right is nothing", SDL_CONTROLLER_AXIS_LEFTX, 12000, {}},
        {"all the way right", SDL_CONTROLLER_AXIS_LEFTX, 32767, {B::Right}},
        {"drifting back part of the way", SDL_CONTROLLER_AXIS_LEFTX, 10000, {}},
        {"pushed again from there is the same push", SDL_CONTROLLER_AXIS_LEFTX, 30000, {}},
        {"back in the middle", SDL_CONTROLLER_AXIS_LEFTX, 0, {}},
        {"right again", SDL_CONTROLLER_AXIS_LEFTX, 20000, {B::Right}},
        {"straight over to the left", SDL_CONTROLLER_AXIS_LEFTX, -32768, {B::Left}},
        {"down", SDL_CONTROLLER_AXIS_LEFTY, 32767, {B::Down}},
        {"up", SDL_CONTROLLER_AXIS_LEFTY, -32768, {B::Up}},
        {"the right stick is nothing", SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
    };
    for (const Tilt& t : tilts) {
        SCOPED_TRACE(t.what);
        pad.tilt(t.axis, t.value);
        EXPECT_EQ(taken(), t.presses);
    }
}

TEST_F(GamePadEvents, PadsPluggedInAndOutWhileTheGameRunsAreTakenAndLetGo) {
    {
        VirtualPad first;
        ASSERT_TRUE(first.plugged()) << SDL_GetError();
        taken();
        EXPECT_EQ(backend_.pads().connected(), 1);
        EXPECT_EQ(pressed(first, SDL_CONTROLLER_BUTTON_A), std::vector<B>{B::A});
        first.unplug();
        taken();
        EXPECT_EQ(backend_.pads().connected(), 0);
    }
    // Another pad later plays as the first did; two at once both play.
    VirtualPad second, third;
    ASSERT_TRUE(second.plugged() && third.plugged()) << SDL_GetError();
    taken();
    EXPECT_EQ(backend_.pads().connected(), 2);
    EXPECT_EQ(pressed(second, SDL_CONTROLLER_BUTTON_START), std::vector<B>{B::Start});
    third.unplug();
    taken();
    EXPECT_EQ(backend_.pads().connected(), 1);
}

// The pad's presses go the same way as the keys they stand for: the same
// play, the same record, the same screen.
class PadPlayTest : public PlayTest {
protected:
    struct Outcome {
        std::vector<std::vector<int>> columns;
        int hammers = 0, discards = 0;
        std::string screen;
        bool operator==(const Outcome&) const = default;
        friend void PrintTo(const Outcome& o, std::ostream* out) {
            *out << o.screen << ", hammers " << o.hammers << ", discards " << o.discards << ", columns";
            for (const auto& c : o.columns) {
                *out << " [";
                for (int v : c) *out << v << " ";
                *out << "]";
            }
        }
    };
    Outcome play(const std::vector<eng::InputEvent>& presses) {
        for (int column = 0; column < PlayArea::kColumns; ++column) setColumn(column, std::vector<int>(indexLast, 0));
        setColumn(1, {2, 3});
        store()->setIntegerForKey("globleHammer", 2);
        store()->setIntegerForKey("globleflgAdsCnt", 0);
        start();
        giveCurrent(4);
        InputRouter router(nullptr, nullptr);
        for (const eng::InputEvent& p : presses) {
            router.deliver(p);
            wait(0.5);
        }
        wait(1.5);
        Outcome o;
        for (int c = 0; c < PlayArea::kColumns; ++c) o.columns.push_back(savedColumn(c));
        o.hammers = store()->getIntegerForKey("globleHammer");
        o.discards = store()->getIntegerForKey("globleflgAdsCnt");
        o.screen = director()->getRunningScene()->getName();
        return o;
    }
    static eng::InputEvent pad(B b) {
        eng::InputEvent in{eng::InputEvent::Kind::Pad, 0, {}};
        in.pad = b;
        return in;
    }
    static eng::InputEvent key(eng::PlayKey k) {
        eng::InputEvent in{eng::InputEvent::Kind::Key, 0, {}};
        in.key = k;
        return in;
    }
    static eng::InputEvent back() { return {eng::InputEvent::Kind::Back, 0, {}}; }
};

TEST_F(PadPlayTest, EachButtonPlaysAsItsKey) {
    using K = eng::PlayKey;
    struct Case {
        const char* name;
        std::vector<eng::InputEvent> pad, keys;
        bool changesTheBoard;
        const char* screen;
    };
    const Case cases[] = {
        {"D-pad right and A drop on a column", {pad(B::Right), pad(B::Right), pad(B::A)},
         {key(K::Right), key(K::Right), key(K::Enter)}, true, "PlayArea"},
        {"D-pad left and down drop on a column", {pad(B::Left), pad(B::Left), pad(B::Down)},
         {key(K::Left), key(K::Left), key(K::Down)}, true, "PlayArea"},
        {"X takes the hammer, A crushes", {pad(B::X), pad(B::Right), pad(B::A)},
         {key(K::H), key(K::Right), key(K::Enter)}, true, "PlayArea"},
        {"Y discards", {pad(B::Right), pad(B::Y)}, {key(K::Right), key(K::D)}, true, "PlayArea"},
        {"Start pauses", {pad(B::Start)}, {key(K::P)}, false, "PauseGame"},
        {"B on the pause screen is the back key", {pad(B::Start), pad(B::B)}, {key(K::P), back()}, false,
         "PlayArea"},
        {"up means nothing", {pad(B::Up), pad(B::Up)}, {}, false, "PlayArea"},
    };
    const Outcome untouched = play({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome byKeys = play(c.keys);
        const Outcome byPad = play(c.pad);
        EXPECT_EQ(byPad, byKeys);
        EXPECT_EQ(byPad.screen, c.screen);
        EXPECT_EQ(byPad.columns != untouched.columns || byPad.hammers != untouched.hammers ||
                      byPad.discards != untouched.discards,
                  c.changesTheBoard);
    }
}

}  // namespace
