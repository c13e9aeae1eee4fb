#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Presentation.h"
#include "engine/backend/render/FrameRenderer.h"
#include "engine/backend/render/PictureLoader.h"
#include "engine/backend/sdl/QuietStderr.h"

#include <SDL_image.h>

namespace eng {

namespace {

// Share of the screen's usable height the window opens at.
constexpr float kScreenShare = 0.9f;
// Main-thread time per pass of the loop spent making textures of pictures
// decoded ahead of their first draw.
constexpr double kUploadBudgetMs = 3.0;
// Worker threads decoding pictures.
constexpr int kDecoders = 2;

std::optional<PlayKey> playKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_LEFT: return PlayKey::Left;
    case SDLK_RIGHT: return PlayKey::Right;
    case SDLK_DOWN: return PlayKey::Down;
    case SDLK_SPACE: return PlayKey::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return PlayKey::Enter;
    case SDLK_1:
    case SDLK_KP_1: return PlayKey::Digit1;
    case SDLK_2:
    case SDLK_KP_2: return PlayKey::Digit2;
    case SDLK_3:
    case SDLK_KP_3: return PlayKey::Digit3;
    case SDLK_4:
    case SDLK_KP_4: return PlayKey::Digit4;
    case SDLK_h: return PlayKey::H;
    case SDLK_d: return PlayKey::D;
    case SDLK_p: return PlayKey::P;
    default: return std::nullopt;
    }
}

// Whether the machine may have a graphics card at all. On Linux one shows as
// a device file; without any, OpenGL could only draw with the processor, and
// finding that out by making a context costs the launch tens of milliseconds.
bool mayHaveGraphicsCard() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/dri", ec) && !std::filesystem::is_empty("/dev/dri", ec)) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

// Whether the renderer's drawing is done by the processor: SDL's software
// renderer, or OpenGL on a software rasteriser (Mesa's and its kin).
bool drawsWithProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    if (!info.name || SDL_strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (SDL_strstr(name, soft)) return true;
    return false;
}

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlBackend::SdlBackend(std::string assetDir) : metrics_(assetDir), assetDir_(std::move(assetDir)) {}

SdlBackend::~SdlBackend() {
    joinAudioOpener();
    audioReady();
    if (audioOpen_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_) Mix_FreeMusic(music_);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    if (audioOpen_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    drawer_.reset();
    loader_.reset();
    pads_.stop();
    placement_.closing(window_, fullscreen_);
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL_Quit, not only the subsystems: it also lets go of the session bus
    // and the other helpers SDL brought up for the window.
    if (videoStarted_) SDL_Quit();
}

bool SdlBackend::open(const std::string& title, std::string* error) {
    // Touches come as touches; SDL's copies of them as mouse events would
    // deliver every finger twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    int started = 0;
    {
        QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (started != 0) {
        *error = std::string("no window can be opened: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    pads_.start();  // without pads the game plays on as before
    // Without any display SDL settles for its offscreen driver: a window would
    // open where nobody can see it and the game would play on unseen. Only
    // asked for by name (SDL_VIDEODRIVER) is that a window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        *error = "no window can be opened: no display was found";
        return false;
    }

    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // The game area's own shape; smaller screens still get a usable window.
    const Size fits = presentation::windowFor(std::max(192.0f, usable.w * kScreenShare),
                                              std::max(336.0f, usable.h * kScreenShare));
    const int w = static_cast<int>(fits.width), h = static_cast<int>(fits.height);
    // Where the window was closed last, when that still fits the screens.
    const std::optional<WindowPlacement> last = placement_.restore();
    window_ = SDL_CreateWindow(title.c_str(), last ? last->x : SDL_WINDOWPOS_CENTERED,
                               last ? last->y : SDL_WINDOWPOS_CENTERED, last ? last->width : w,
                               last ? last->height : h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        *error = std::string("no window can be opened: ") + SDL_GetError();
        return false;
    }
    placement_.opened(window_);
    if (last && last->fullscreen) setFullscreen(true);
    SDL_SetWindowMinimumSize(window_, 96, 168);
    if (SDL_Surface* icon = IMG_Load(metrics_.resolvePath("window_icon.png").c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    // SDL would otherwise keep the software renderer's pixels in an OpenGL
    // texture and send all of them through it at every update.
    auto directPixels = [] { SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT); };
    const char* askedRenderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool rendererAsked = askedRenderer && *askedRenderer;
    if (rendererAsked && SDL_strcasecmp(askedRenderer, "software") == 0) directPixels();
    if (rendererAsked || mayHaveGraphicsCard())
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a graphics card, OpenGL draws every frame's whole window with
    // the processor; SDL's software renderer sends only the changed pixels.
    if (renderer_ && !rendererAsked && drawsWithProcessor(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        directPixels();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    // A display that lends no window pixels of its own still gets a picture.
    if (!renderer_ && !rendererAsked)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        *error = std::string("no renderer for the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    keeping_ = Keeping::None;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        if ((info.flags & SDL_RENDERER_SOFTWARE) != 0)
            keeping_ = Keeping::WindowPixels;
        else if ((info.flags & SDL_RENDERER_TARGETTEXTURE) != 0)
            keeping_ = Keeping::Texture;
    }
    drawer_ = std::make_unique<FrameRenderer>(renderer_, assetDir_);
    drawer_->scaleAhead(true);
    drawer_->startPrefetching(loader_ ? std::move(loader_) : std::make_unique<PictureLoader>(assetDir_, kDecoders));
    openAudio();
    return true;
}

void SdlBackend::openAudio() {
    auto open = [](void* data) -> int {
        auto* outcome = static_cast<std::atomic<int>*>(data);
        // What the sound libraries say while they look for a device (ALSA
        // names every device it tries) is dropped; the outcome is one line.
        std::string reason;
        {
            QuietStderr quiet;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                reason = SDL_GetError();
            } else {
                Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
                if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                    reason = Mix_GetError();
                    Mix_Quit();
                    SDL_QuitSubSystem(SDL_INIT_AUDIO);
                }
            }
        }
        if (!reason.empty()) {
            std::fprintf(stderr, "mergefall: playing without sound (no sound device: %s)\n", reason.c_str());
            *outcome = -1;
            return 0;
        }
        *outcome = 1;
        return 0;
    };
    audioOpener_ = SDL_CreateThread(open, "sound set-up", &audioOutcome_);
    if (!audioOpener_) audioOutcome_ = -1;
}

void SdlBackend::joinAudioOpener() {
    if (audioOpener_) SDL_WaitThread(audioOpener_, nullptr);
    audioOpener_ = nullptr;
}

bool SdlBackend::audioReady() {
    if (audioOpen_) return true;
    const int outcome = audioOutcome_.load();
    if (outcome == 0) return false;
    joinAudioOpener();
    if (outcome < 0) return false;
    audioOpen_ = true;
    Mix_AllocateChannels(16);
    Mix_Volume(-1, mixVolume(effectsVolume_));
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (!pendingMusic_.empty()) {
        const std::string file = std::move(pendingMusic_);
        pendingMusic_.clear();
        playMusic(file, pendingMusicLoop_);
    }
    return true;
}

Size SdlBackend::imageSize(const std::string& file) {
    if (drawer_) drawer_->prefetch(file);
    return metrics_.imageSize(file);
}

void SdlBackend::prefetchImages(const std::vector<std::string>& files) {
    // Asked before the window opens (the first screen's pictures), the
    // decoding starts at once, alongside the window's own set-up.
    if (!drawer_ && !loader_) loader_ = std::make_unique<PictureLoader>(assetDir_, kDecoders);
    for (const auto& f : files) {
        if (metrics_.imageSize(f).width <= 0) continue;
        if (drawer_)
            drawer_->prefetch(f);
        else
            loader_->request(f);
    }
}

void SdlBackend::setFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // The desktop's own resolution, with no mode change: the frame is laid
    // out in it as in a window of that size.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void SdlBackend::pauseSound(bool paused) {
    if (paused == soundPaused_) return;
    soundPaused_ = paused;
    if (!audioOpen_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void SdlBackend::releaseImages(const std::vector<std::string>& files) {
    metrics_.releaseImages(files);
    if (drawer_) drawer_->dropImages(files);
}

bool SdlBackend::capture(const FrameList& frame, const std::string& pngPath) {
    // Captures are the design size whatever the window's size, the same
    // pictures the headless runner makes.
    return FrameRenderer::renderToPng(frame, assetDir_, pngPath);
}

void SdlBackend::present(const FrameList& frame) {
    if (!frame_.differs(frame)) return;
    // The frame the window holds stays, for the next display to draw the
    // changes against: it moves over rather than being copied each frame.
    if (heldIsFrame_) {
        std::swap(held_, frame_);
        heldIsFrame_ = false;
    }
    frame_.keep(frame);
    ++changed_;
}

bool SdlBackend::display(const std::vector<DrawCommand>& overlay) {
    // Nothing is shown before the game's first frame (a blank window would
    // pass for a launched game).
    if (!renderer_ || !drawer_ || frame_.empty()) return false;
    audioReady();
    // Pictures decoded meanwhile become textures, a few milliseconds' worth per pass.
    drawer_->uploadPrefetched(kUploadBudgetMs);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    FrameList top;
    top.commands = overlay;
    const bool same = !stale_ && changed_ == drawnGeneration_ && w == drawnW_ &&
                      h == drawnH_ && !drawnOverlay_.differs(top);
    if (same) return false;
    FrameList withOverlay;
    if (!overlay.empty()) {
        withOverlay = frame_.frame();
        withOverlay.commands.insert(withOverlay.commands.end(), overlay.begin(), overlay.end());
    }
    const FrameList& next = overlay.empty() ? frame_.frame() : withOverlay;
    if (keeping_ == Keeping::Texture && (!canvas_ || canvasW_ != w || canvasH_ != h)) {
        if (canvas_) SDL_DestroyTexture(canvas_);
        canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        canvasW_ = w;
        canvasH_ = h;
        stale_ = true;
        if (canvas_) SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    }
    std::vector<repaint::PixelRect> rects;
    const bool partial = keeping_ != Keeping::None && (keeping_ != Keeping::Texture || canvas_) &&
                         changedParts(next, w, h, &rects);
    if (keeping_ == Keeping::Texture && canvas_) SDL_SetRenderTarget(renderer_, canvas_);
    if (partial)
        drawer_->drawInside(next, w, h, rects);
    else
        drawer_->draw(next, w, h);
    if (keeping_ == Keeping::Texture && canvas_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    }
    if (partial && keeping_ == Keeping::WindowPixels) {
        // The window's pixels outside the rectangles are those shown already.
        SDL_RenderFlush(renderer_);
        std::vector<SDL_Rect> sent;
        for (const repaint::PixelRect& r : rects) sent.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    } else {
        SDL_RenderPresent(renderer_);
    }
    if (partial) {
        ++partial_;
        for (const repaint::PixelRect& r : rects) partialPixels_ += static_cast<uint64_t>(r.area());
    }
    heldIsFrame_ = overlay.empty();
    if (!heldIsFrame_) held_.keep(next);
    drawnGeneration_ = changed_;
    drawnOverlay_.keep(top);
    drawnW_ = w;
    drawnH_ = h;
    stale_ = false;
    ++shown_;
    return true;
}

bool SdlBackend::keepIn(Keeping how) {
    if (!renderer_) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return false;
    if (how == Keeping::WindowPixels && (info.flags & SDL_RENDERER_SOFTWARE) == 0) return false;
    if (how == Keeping::Texture && (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) return false;
    keeping_ = how;
    stale_ = true;
    return true;
}

bool SdlBackend::readShown(std::vector<uint32_t>* pixels, int* w, int* h) {
    if (!renderer_ || stale_) return false;
    SDL_GetRendererOutputSize(renderer_, w, h);
    if (*w <= 0 || *h <= 0) return false;
    pixels->assign(static_cast<size_t>(*w) * *h, 0);
    // The window's back buffer is undefined after a present: what is kept is read.
    if (keeping_ == Keeping::Texture && canvas_) SDL_SetRenderTarget(renderer_, canvas_);
    const bool ok = keeping_ != Keeping::None &&
                    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), *w * 4) == 0;
    if (keeping_ == Keeping::Texture && canvas_) SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

bool SdlBackend::changedParts(const FrameList& next, int w, int h, std::vector<repaint::PixelRect>* rects) const {
    // A new size, a lost picture, another clear colour or other bars are drawn whole.
    if (stale_ || (!heldIsFrame_ && held_.empty()) || w != drawnW_ || h != drawnH_ || next.clear != shownFrame().clear)
        return false;
    const presentation::Viewport area = presentation::fit(static_cast<float>(w), static_cast<float>(h));
    if (area.empty()) return false;
    if (area.hasBars()) {
        const DrawCommand* before = presentation::backdrop(shownFrame());
        const DrawCommand* now = presentation::backdrop(next);
        if ((before == nullptr) != (now == nullptr) || (before && !(*before == *now))) return false;
    }
    repaint::Region changed;
    repaint::addChanges(shownFrame().commands, next.commands, area, changed);
    // Outside the game area only the bars are, and they stay.
    const repaint::PixelRect game = repaint::area(area);
    repaint::Region region;
    for (const repaint::PixelRect& r : changed.rects()) region.add(r.clippedTo(game));
    // Past half the area, drawing it all costs less than the parts.
    if (region.area() * 2 > game.area()) return false;
    *rects = region.rects();
    return true;
}

// Sound ---------------------------------------------------------------------

void SdlBackend::playMusic(const std::string& file, bool loop) {
    const std::string path = metrics_.resolvePath(file);
    if (!audioReady()) {
        // Started once the device is open.
        pendingMusic_ = file;
        pendingMusicLoop_ = loop;
        return;
    }
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(path.c_str());
    if (music_) Mix_PlayMusic(music_, loop ? -1 : 1);
    if (music_ && soundPaused_) Mix_PauseMusic();
}

void SdlBackend::setMusicVolume(float v) {
    musicVolume_ = v;
    if (audioReady()) Mix_VolumeMusic(mixVolume(v));
}

void SdlBackend::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    // Pitch is not changed: the game plays every effect at pitch 1.
    const std::string path = metrics_.resolvePath(file);
    // Effects of a window without the focus are not heard later.
    if (soundPaused_ || !audioReady()) return;
    auto it = chunks_.find(file);
    if (it == chunks_.end()) it = chunks_.emplace(file, Mix_LoadWAV(path.c_str())).first;
    if (!it->second) return;
    const int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0) return;
    Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p)));
    // Full volume on both sides also clears a pan left on the channel by an earlier effect.
    Mix_SetPanning(channel, left, right);
}

void SdlBackend::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (audioReady()) Mix_Volume(-1, mixVolume(effectsVolume_));
}

void SdlBackend::stopAllEffects() {
    if (audioReady()) Mix_HaltChannel(-1);
}

// Input ---------------------------------------------------------------------

Vec2 SdlBackend::toDesign(float windowX, float windowY) const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {};
    // Window points, not the renderer's pixels: the area has the same place in both.
    return presentation::fit(static_cast<float>(w), static_cast<float>(h)).toDesign({windowX, windowY});
}

int SdlBackend::fingerId(long long sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    for (;;) {
        bool taken = false;
        for (auto& [f, used] : fingers_) taken = taken || used == id;
        if (!taken) break;
        ++id;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void SdlBackend::deliver(const InputEvent& in) {
    if (filter_ && filter_(in)) return;
    Director::getInstance()->getEventDispatcher()->deliver(in);
}

void SdlBackend::handle(const SDL_Event& e) {
    using K = InputEvent::Kind;
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        mouseDown_ = true;
        deliver({K::Down, 0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        deliver({K::Move, 0, toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        deliver({K::Up, 0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 0, wh = 0;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        const Vec2 p = toDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        const int id = fingerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;  // a finger that was already down when the window appeared
        if (e.type == SDL_FINGERDOWN) {
            deliver({K::Down, id, p});
        } else if (e.type == SDL_FINGERMOTION) {
            deliver({K::Move, id, p});
        } else {
            fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            deliver({K::Up, id, p});
        }
        break;
    }
    case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
            if (!e.key.repeat) setFullscreen(!fullscreen_);
            break;
        }
        if (alt || (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0) break;
        std::optional<PlayKey> key = playKey(k);
        // Held arrows step on over the columns; other keys act once per press.
        if (key && (!e.key.repeat || *key == PlayKey::Left || *key == PlayKey::Right)) {
            InputEvent in{K::Key, 0, {}};
            in.key = *key;
            deliver(in);
        }
        break;
    }
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_AC_BACK)
            deliver({K::Back, 0, {}});
        break;
    case SDL_WINDOWEVENT:
        placement_.windowEvent(e, fullscreen_);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
            minimised_ = true;
            if (auto* app = Application::getInstance()) app->applicationDidEnterBackground();
        } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED) &&
                   minimised_) {
            minimised_ = false;
            if (auto* app = Application::getInstance()) app->applicationWillEnterForeground();
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pauseSound(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) pauseSound(false);
        // An uncovered, restored or resized window may have lost its picture:
        // the next display draws it anew, the game area found in the new size.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            stale_ = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        if (!minimised_) {
            minimised_ = true;
            if (auto* app = Application::getInstance()) app->applicationDidEnterBackground();
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        stale_ = true;
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        stale_ = true;
        if (minimised_) {
            minimised_ = false;
            if (auto* app = Application::getInstance()) app->applicationWillEnterForeground();
        }
        break;
    default:
        // Game pads: hot-plug, and their presses for the host to read.
        if (const std::optional<PadButton> button = pads_.handle(e)) {
            InputEvent in{K::Pad, 0, {}};
            in.pad = *button;
            deliver(in);
        }
        break;
    }
}

bool SdlBackend::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !quit_;
}

}  // namespace eng
