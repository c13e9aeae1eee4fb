#pragma once
// The backend of the windowed game: an SDL2 window showing the game area in
// its own shape (engine/Presentation.h), SDL_mixer sound, and mouse, touch
// and keys turned into the engine's touches and back key. Picture and text sizes come from the same code as the
// headless backend, so a layout is the same with and without a window.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/InputEvent.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class FrameRenderer;

class SdlBackend : public Backend {
public:
    explicit SdlBackend(std::string assetDir);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window (portrait, 90 % of the screen's height) and the sound
    // device. False (with a reason) when there is no window to be had; a
    // missing sound device only silences the game.
    bool open(const std::string& title, std::string* error);

    // Backend ----------------------------------------------------------------
    Size imageSize(const std::string& file) override { return metrics_.imageSize(file); }
    Size textSize(const std::string& font, float size, const std::string& text) override {
        return metrics_.textSize(font, size, text);
    }
    void releaseImages(const std::vector<std::string>& files) override;
    // Keeps the frame; the window shows it at the next display().
    void present(const FrameList& frame) override;
    bool capture(const FrameList& frame, const std::string& pngPath) override;
    void playMusic(const std::string& file, bool loop) override;
    void setMusicVolume(float v) override;
    void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float v) override;
    void stopAllEffects() override;
    std::string resolvePath(const std::string& file) override { return metrics_.resolvePath(file); }
    std::vector<std::string> missingFiles() const override { return metrics_.missingFiles(); }

    // Window -------------------------------------------------------------------
    // Draws the last presented frame with `overlay` on top and shows it.
    void display(const std::vector<DrawCommand>& overlay = {});
    bool hasSound() const { return audioOpen_; }
    // The window is minimised (the game is in the background).
    bool minimised() const { return minimised_; }

    // Input --------------------------------------------------------------------
    // Sees every piece of input first; returning true keeps it from the game.
    void setInputFilter(std::function<bool(const InputEvent&)> filter) { filter_ = std::move(filter); }
    // Handles the waiting window events; false once the window was closed.
    bool pollEvents();
    // Window pixel position -> design units.
    Vec2 toDesign(float windowX, float windowY) const;

private:
    void handle(const SDL_Event& e);
    void deliver(const InputEvent& in);
    void openAudio();
    int fingerId(long long sdlFinger, bool create);

    HeadlessBackend metrics_;
    std::string assetDir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> drawer_;
    bool videoStarted_ = false;
    // The last presented frame, with its own copies of the names and texts
    // (the nodes' strings may change before the window is drawn).
    FrameList frame_;
    std::set<std::string, std::less<>> names_;
    std::deque<std::string> texts_;

    bool audioOpen_ = false;
    _Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;  // null = could not be loaded
    float effectsVolume_ = 1;

    std::function<bool(const InputEvent&)> filter_;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;
    bool minimised_ = false;
    bool quit_ = false;
};

}  // namespace eng
