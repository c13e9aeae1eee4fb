#pragma once
// Draws a frame's command list with an SDL renderer: the window's accelerated
// one, or a software renderer on a surface (captures without a display).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "engine/Presentation.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, std::string assetDir);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the frame in the game area of an outputW x outputH output (the
    // presentation's shape, centred); the bars around it continue the
    // screen's background. The caller presents.
    void draw(const FrameList& frame, int outputW, int outputH);
    void dropImages(const std::vector<std::string>& files);

    // Renders a frame with a software renderer into a PNG file. Needs no
    // display. Without a size the picture is the game area at one pixel per
    // design unit across.
    static bool renderToPng(const FrameList& frame, const std::string& assetDir, const std::string& path);
    static bool renderToPng(const FrameList& frame, const std::string& assetDir, const std::string& path,
                            int width, int height);

private:
    struct Mapping;
    void drawImage(const DrawCommand& cmd, const Mapping& m);
    void drawText(const DrawCommand& cmd, const Mapping& m);
    SDL_Texture* image(std::string_view file);
    // A white rendering of the text block at pixelSize; w,h its size in pixels.
    SDL_Texture* text(const DrawCommand& cmd, int pixelSize, int* w, int* h);
    TTF_Font* font(const std::string& file, int pixelSize);
    void evictTexts();
    void drawBars(const FrameList& frame, const presentation::Viewport& area);

    SDL_Renderer* renderer_;
    std::string assetDir_;
    std::map<std::string, SDL_Texture*, std::less<>> images_;  // null = could not be loaded
    struct TextEntry {
        SDL_Texture* texture;
        int w, h;
        int lastUsed;
    };
    std::map<std::string, TextEntry, std::less<>> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // null = could not be opened
    int frame_ = 0;
    bool ttfStarted_ = false;
    bool software_ = false;  // SDL's software renderer (captures, windows without acceleration)
    bool dense_ = false;     // pictures come from the folder painted at twice the design size
};

}  // namespace eng
