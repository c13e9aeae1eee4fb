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
#include <atomic>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/LastFrame.h"
#include "engine/RepaintRegion.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/InputEvent.h"
#include "engine/backend/sdl/GamePads.h"
#include "engine/backend/sdl/WindowPlacement.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Thread;
union SDL_Event;
struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class FrameRenderer;
class PictureLoader;

class SdlBackend : public Backend {
public:
    explicit SdlBackend(std::string assetDir);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and the sound device. The window is portrait, as tall
    // as 90 % of the screen's usable height, or, on a screen too narrow for
    // that, as wide as 90 % of its usable width. False (with a reason) when there is no window to be had; a
    // missing sound device only silences the game.
    bool open(const std::string& title, std::string* error);
    // Before open(): the window reopens as the file says it was closed, and
    // its size, place and full-screen state go there when it closes.
    void keepPlacementIn(std::string path) { placement_.keepIn(std::move(path)); }

    // Backend ----------------------------------------------------------------
    // A picture a node names is decoded from then on, ahead of its first draw.
    Size imageSize(const std::string& file) override;
    void prefetchImages(const std::vector<std::string>& files) override;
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
    // Draws the last presented frame with `overlay` on top and shows it,
    // unless the window already shows exactly that: a still screen costs
    // neither drawing nor a present. True when it was drawn and shown.
    bool display(const std::vector<DrawCommand>& overlay = {});
    // Frames shown in the window so far.
    uint64_t shownFrames() const { return shown_; }
    // Frames the game presented that differed from the one before.
    uint64_t changedFrames() const { return changed_; }
    // Of the frames shown, those drawn only where they changed, and the
    // pixels drawn for them.
    uint64_t partialFrames() const { return partial_; }
    uint64_t partialPixels() const { return partialPixels_; }
    // How the window's picture is kept between frames. On a graphics card:
    // in a texture that the renderer draws the changes into and copies to
    // the window at each present. Where drawing is done by the processor
    // (SDL's software renderer, or OpenGL on a software rasteriser, which
    // the window then leaves for SDL's software renderer unless one was asked
    // for by SDL_RENDER_DRIVER): in the window's own pixels, of which only
    // the changed rectangles are sent to the screen.
    enum class Keeping { Texture, WindowPixels, None };
    Keeping keeping() const { return keeping_; }
    // Keeps the picture the other way, where the renderer can (a texture
    // needs render targets; the window's pixels, SDL's software renderer);
    // the next frame is drawn whole.
    bool keepIn(Keeping how);
    // The frame the window holds (with the overlay), and its pixels
    // (ARGB8888, row by row) as they are kept between frames.
    const FrameList& shownFrame() const { return heldIsFrame_ ? frame_.frame() : held_.frame(); }
    bool readShown(std::vector<uint32_t>* pixels, int* w, int* h);
    SDL_Window* window() const { return window_; }
    // False until the sound device is open (it opens in the background) and
    // on a machine without one.
    bool hasSound() { return audioReady(); }
    // The window is minimised (the game is in the background).
    bool minimised() const { return minimised_; }
    // F11 and Alt+Enter switch between the window and the whole screen.
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Music and effects hold while the window has lost the focus.
    bool soundPaused() const { return soundPaused_; }

    // Input --------------------------------------------------------------------
    // Sees every piece of input first; returning true keeps it from the game.
    void setInputFilter(std::function<bool(const InputEvent&)> filter) { filter_ = std::move(filter); }
    // Handles the waiting window events; false once the window was closed.
    bool pollEvents();
    // Window pixel position -> design units.
    Vec2 toDesign(float windowX, float windowY) const;
    // The game pads plugged in; their presses come through the input filter.
    const GamePads& pads() const { return pads_; }

private:
    void handle(const SDL_Event& e);
    // The rectangles of the w x h output that differ between what it shows
    // and `next`; false when it is to be drawn whole.
    bool changedParts(const FrameList& next, int w, int h, std::vector<repaint::PixelRect>* rects) const;
    void deliver(const InputEvent& in);
    // The sound device is opened on a thread of its own, so that the window's
    // first frame never waits for it (nor for its failure on a machine
    // without sound); what the game asks of the sound meanwhile is kept.
    void openAudio();
    void pauseSound(bool paused);
    bool audioReady();
    void joinAudioOpener();
    int fingerId(long long sdlFinger, bool create);

    HeadlessBackend metrics_;
    std::string assetDir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> drawer_;
    std::unique_ptr<PictureLoader> loader_;  // until the renderer takes it over
    bool videoStarted_ = false;
    // The last presented frame, and what the window shows: that frame (by the
    // count of frames presented), the overlay drawn over it and the size it
    // was drawn at.
    LastFrame frame_;
    uint64_t drawnGeneration_ = 0;
    LastFrame drawnOverlay_;
    // What the window holds: the last presented frame itself, or (with an
    // overlay, or once a newer frame came) a frame of its own.
    LastFrame held_;
    bool heldIsFrame_ = false;
    Keeping keeping_ = Keeping::None;
    SDL_Texture* canvas_ = nullptr;  // Keeping::Texture
    int canvasW_ = 0, canvasH_ = 0;
    uint64_t partial_ = 0, partialPixels_ = 0;
    int drawnW_ = 0, drawnH_ = 0;
    bool stale_ = true;  // the window's picture was lost or never drawn
    uint64_t shown_ = 0, changed_ = 0;

    bool audioOpen_ = false;
    SDL_Thread* audioOpener_ = nullptr;  // an SDL thread: SDL frees its per-thread state
    std::atomic<int> audioOutcome_{0};  // 0 opening (or not started), 1 open, -1 none
    std::string pendingMusic_;
    bool pendingMusicLoop_ = false;
    float musicVolume_ = 1;
    _Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;  // null = could not be loaded
    float effectsVolume_ = 1;

    std::function<bool(const InputEvent&)> filter_;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;
    GamePads pads_;
    PlacementKeeper placement_;
    bool minimised_ = false;
    bool fullscreen_ = false;
    bool soundPaused_ = false;
    bool quit_ = false;
};

}  // namespace eng
