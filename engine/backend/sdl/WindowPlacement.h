#pragma once
// Where the window was closed: its size, its place and whether it filled the
// screen, kept in a small settings file apart from the game's record
// ($XDG_CONFIG_HOME/mergefall/window.conf), so that it reopens as it was.
// What the file says is fitted to the screens there are at the next start: a
// screen unplugged or made smaller since never leaves the window out of reach.
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

struct WindowPlacement {
    int x = 0, y = 0;           // the window's top left corner on the desktop
    int width = 0, height = 0;  // its size out of the whole screen
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// A screen's usable area on the desktop, as SDL gives it.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

namespace window_placement {

// The settings file: under $XDG_CONFIG_HOME when that is an absolute path,
// else under ~/.config.
std::string defaultPath();
// What the file holds; nothing when it is missing or says nothing whole.
std::optional<WindowPlacement> load(const std::string& path);
// Writes the file whole (a new file renamed over the old one), making its
// folder when needed. False when it cannot be written.
bool save(const std::string& path, const WindowPlacement& placement);
// The placement made to fit the screens there are now: on the screen that
// shows most of it (the first screen when none shows any), no larger than that
// screen's usable area and wholly inside it. Nothing for a placement of no
// sensible size or with no screen at all.
std::optional<WindowPlacement> fit(const WindowPlacement& saved, const std::vector<ScreenArea>& screens);

}  // namespace window_placement

// The window's side of it: what the file says at the start, the size and the
// place while it is a window (not while it fills the screen), written back
// when it closes. Does nothing until it is given a file.
class PlacementKeeper {
public:
    void keepIn(std::string path) { path_ = std::move(path); }
    // Where the window should open, from the file and the screens SDL finds.
    std::optional<WindowPlacement> restore() const;
    // The window as it opened.
    void opened(SDL_Window* window);
    // A window event: its moves and size changes while it is a window.
    void windowEvent(const SDL_Event& e, bool fullscreen);
    // The window is closing: its placement goes to the file.
    void closing(SDL_Window* window, bool fullscreen);

private:
    std::string path_;
    WindowPlacement windowed_;
};

}  // namespace eng
