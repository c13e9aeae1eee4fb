// The window reopens where it was closed: its size, place and full-screen
// state kept in a small file of its own, read back sane whatever happened to
// the file or to the screens in between.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "EnvOverride.h"
#include "TempDir.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/WindowPlacement.h"

namespace eng {
// Found by the test's failure messages beside the type.
inline void PrintTo(const WindowPlacement& p, std::ostream* out) {
    *out << p.width << "x" << p.height << " at " << p.x << "," << p.y << (p.fullscreen ? " fullscreen" : "");
}
}  // namespace eng

namespace {

using eng::ScreenArea;
using eng::WindowPlacement;
namespace wp = eng::window_placement;

// The one window the backend opened (SDL numbers windows from 1 each time it starts).
SDL_Window* openWindow() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}


TEST(WindowPlacement, IsFittedToTheScreensThereAreNow) {
    const ScreenArea laptop{0, 0, 1920, 1050}, right{1920, 0, 2560, 1400};
    struct Case {
        const char* name;
        WindowPlacement saved;
        std::vector<ScreenArea> screens;
        std::optional<WindowPlacement> opens;
    };
    const Case cases[] = {
        {"on the screen as it was", {300, 40, 560, 980, false}, {laptop}, WindowPlacement{300, 40, 560, 980, false}},
        {"on the second screen", {2200, 100, 700, 1200, true}, {laptop, right},
         WindowPlacement{2200, 100, 700, 1200, true}},
        {"the second screen unplugged: the first screen's middle", {2200, 100, 700, 1200, false}, {laptop},
         WindowPlacement{610, 0, 700, 1050, false}},
        {"half over the edge: pulled in whole", {1700, 500, 560, 980, false}, {laptop},
         WindowPlacement{1360, 70, 560, 980, false}},
        {"above the screen's top: pulled down", {200, -300, 560, 980, false}, {laptop},
         WindowPlacement{200, 0, 560, 980, false}},
        {"the screen made smaller: shrunk to it", {0, 0, 1600, 2800, false}, {ScreenArea{0, 0, 1280, 720}},
         WindowPlacement{0, 0, 1280, 720, false}},
        {"most of it on the right screen goes there", {1800, 50, 600, 900, false}, {laptop, right},
         WindowPlacement{1920, 50, 600, 900, false}},
        {"no size is no window", {10, 10, 0, 0, false}, {laptop}, std::nullopt},
        {"smaller than the window can be", {10, 10, 50, 60, false}, {laptop}, std::nullopt},
        {"no screen at all", {10, 10, 560, 980, false}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wp::fit(c.saved, c.screens), c.opens);
    }
}

TEST(WindowPlacement, TheFileKeepsItAndAnythingDamagedInItIsNoPlacement) {
    TempDir dir;
    // Its folder is made when missing.
    const std::string path = dir.file("config/mergefall/window.conf");
    const WindowPlacement p{-40, 25, 620, 1088, true};
    ASSERT_TRUE(wp::save(path, p));
    EXPECT_EQ(wp::load(path), p);
    // Written again whole, no half of an earlier file left.
    const WindowPlacement q{5, 6, 700, 900, false};
    ASSERT_TRUE(wp::save(path, q));
    EXPECT_EQ(wp::load(path), q);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    struct Case {
        const char* name;
        const char* text;
    };
    const Case damaged[] = {
        {"empty", ""},
        {"a value missing", "x=1\ny=2\nwidth=600\nfullscreen=0\n"},
        {"not a number", "x=1\ny=2\nwidth=600\nheight=tall\nfullscreen=0\n"},
        {"a number with more after it", "x=1\ny=2\nwidth=600px\nheight=900\nfullscreen=0\n"},
        {"beyond any screen", "x=1\ny=2\nwidth=600\nheight=99999999999\nfullscreen=0\n"},
        {"not this file at all", "\x89PNG\r\n\x1a\n"},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::trunc) << c.text;
        EXPECT_EQ(wp::load(path), std::nullopt);
    }
    EXPECT_EQ(wp::load(dir.file("none.conf")), std::nullopt);
    // A folder where the file should be: nothing saved, and said so by the result.
    std::filesystem::create_directories(dir.file("blocked/window.conf"));
    EXPECT_FALSE(wp::save(dir.file("blocked/window.conf"), p));
}

TEST(WindowPlacement, TheFileLivesInTheUsersConfigFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        const char* path;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/cfg", "/cfg/mergefall/window.conf"},
        {"no XDG_CONFIG_HOME", std::nullopt, "/home/player/.config/mergefall/window.conf"},
        {"an empty one", "", "/home/player/.config/mergefall/window.conf"},
        {"a relative one is ignored", "cfg", "/home/player/.config/mergefall/window.conf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvOverride home("HOME", "/home/player");
        EnvOverride config("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(wp::defaultPath(), c.path);
    }
}

// The real window (SDL's dummy video driver): closed somewhere, it reopens
// there; closed filling the screen, it reopens filling it, and leaving the
// whole screen gives back the window it was.
TEST(WindowPlacement, TheWindowReopensAsItWasClosed) {
    EnvOverride video("SDL_VIDEODRIVER", "dummy");
    EnvOverride audio("SDL_AUDIODRIVER", "dummy");
    TempDir dir;
    const std::string file = dir.file("window.conf");
    std::string error;
    WindowPlacement closedAt;
    {
        eng::SdlBackend backend(MERGEFALL_DEFAULT_ASSETS);
        backend.keepPlacementIn(file);
        if (!backend.open("placement test", &error)) GTEST_SKIP() << error;
        SDL_Window* window = openWindow();
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, 400, 700);
        SDL_SetWindowPosition(window, 30, 20);
        backend.pollEvents();
        SDL_GetWindowPosition(window, &closedAt.x, &closedAt.y);
        SDL_GetWindowSize(window, &closedAt.width, &closedAt.height);
    }
    ASSERT_EQ(wp::load(file), closedAt);
    {
        eng::SdlBackend backend(MERGEFALL_DEFAULT_ASSETS);
        backend.keepPlacementIn(file);
        ASSERT_TRUE(backend.open("placement test", &error)) << error;
        SDL_Window* window = openWindow();
        ASSERT_NE(window, nullptr);
        WindowPlacement now;
        SDL_GetWindowPosition(window, &now.x, &now.y);
        SDL_GetWindowSize(window, &now.width, &now.height);
        EXPECT_EQ(now, closedAt);
        backend.setFullscreen(true);
        ASSERT_TRUE(backend.fullscreen());
        backend.pollEvents();
    }
    std::optional<WindowPlacement> saved = wp::load(file);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->fullscreen);
    saved->fullscreen = false;
    EXPECT_EQ(saved, closedAt);  // the window's own size and place, not the screen's
    {
        eng::SdlBackend backend(MERGEFALL_DEFAULT_ASSETS);
        backend.keepPlacementIn(file);
        ASSERT_TRUE(backend.open("placement test", &error)) << error;
        EXPECT_TRUE(backend.fullscreen());
    }
}

}  // namespace
