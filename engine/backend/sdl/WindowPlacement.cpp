#include "engine/backend/sdl/WindowPlacement.h"

#include <SDL.h>

#include "engine/UserFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace eng {

namespace {

namespace fs = std::filesystem;

// The window's smallest size (as SdlBackend sets it) and a bound no screen
// reaches: a size outside them is a damaged file, not a window.
constexpr int kMinWidth = 96, kMinHeight = 168, kLargest = 32768;

long long overlap(const WindowPlacement& w, const ScreenArea& s) {
    const long long across = std::min(w.x + w.width, s.x + s.width) - std::max(w.x, s.x);
    const long long down = std::min(w.y + w.height, s.y + s.height) - std::max(w.y, s.y);
    return across > 0 && down > 0 ? across * down : 0;
}

}  // namespace

namespace window_placement {

std::string defaultPath() {
    return (user_folders::base("XDG_CONFIG_HOME", ".config") / "mergefall" / "window.conf").string();
}

std::optional<WindowPlacement> load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::map<std::string, long long> values;
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        char* end = nullptr;
        const std::string text = line.substr(eq + 1);
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0') continue;
        values[line.substr(0, eq)] = v;
    }
    for (const char* key : {"x", "y", "width", "height", "fullscreen"})
        if (!values.count(key)) return std::nullopt;
    auto within = [](long long v) { return v > -kLargest && v < kLargest; };
    if (!within(values["x"]) || !within(values["y"]) || !within(values["width"]) || !within(values["height"]))
        return std::nullopt;
    WindowPlacement p;
    p.x = static_cast<int>(values["x"]);
    p.y = static_cast<int>(values["y"]);
    p.width = static_cast<int>(values["width"]);
    p.height = static_cast<int>(values["height"]);
    p.fullscreen = values["fullscreen"] != 0;
    return p;
}

bool save(const std::string& path, const WindowPlacement& p) {
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "# The game window's size, place and full-screen state when it was last closed.\n"
            << "x=" << p.x << "\ny=" << p.y << "\nwidth=" << p.width << "\nheight=" << p.height
            << "\nfullscreen=" << (p.fullscreen ? 1 : 0) << "\n";
        out.flush();
        if (!out) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}

std::optional<WindowPlacement> fit(const WindowPlacement& saved, const std::vector<ScreenArea>& screens) {
    if (screens.empty() || saved.width < kMinWidth || saved.height < kMinHeight || saved.width > kLargest ||
        saved.height > kLargest)
        return std::nullopt;
    const ScreenArea* best = &screens.front();
    long long shown = 0;
    for (const ScreenArea& s : screens) {
        if (const long long o = overlap(saved, s); o > shown) {
            shown = o;
            best = &s;
        }
    }
    WindowPlacement p = saved;
    p.width = std::max(std::min(p.width, best->width), std::min(kMinWidth, best->width));
    p.height = std::max(std::min(p.height, best->height), std::min(kMinHeight, best->height));
    if (shown == 0) {
        // On no screen now: the first screen's middle.
        p.x = best->x + (best->width - p.width) / 2;
        p.y = best->y + (best->height - p.height) / 2;
    } else {
        p.x = std::clamp(p.x, best->x, best->x + best->width - p.width);
        p.y = std::clamp(p.y, best->y, best->y + best->height - p.height);
    }
    return p;
}

}  // namespace window_placement

std::optional<WindowPlacement> PlacementKeeper::restore() const {
    if (path_.empty()) return std::nullopt;
    const std::optional<WindowPlacement> saved = window_placement::load(path_);
    if (!saved) return std::nullopt;
    std::vector<ScreenArea> screens;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (r.w > 0 && r.h > 0) screens.push_back({r.x, r.y, r.w, r.h});
    }
    return window_placement::fit(*saved, screens);
}

void PlacementKeeper::opened(SDL_Window* window) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.width, &windowed_.height);
}

void PlacementKeeper::windowEvent(const SDL_Event& e, bool fullscreen) {
    // Filling the screen moves and sizes the window too: the window's own
    // place is what it had before.
    if (e.type != SDL_WINDOWEVENT || fullscreen) return;
    if (e.window.event == SDL_WINDOWEVENT_MOVED) {
        windowed_.x = e.window.data1;
        windowed_.y = e.window.data2;
    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        windowed_.width = e.window.data1;
        windowed_.height = e.window.data2;
    }
}

void PlacementKeeper::closing(SDL_Window* window, bool fullscreen) {
    if (path_.empty() || !window) return;
    // A window is asked where it is now, whatever events came or not.
    if (!fullscreen) opened(window);
    WindowPlacement p = windowed_;
    p.fullscreen = fullscreen;
    if (!window_placement::save(path_, p))
        std::fprintf(stderr, "mergefall: the window's place could not be saved in %s\n", path_.c_str());
}

}  // namespace eng
