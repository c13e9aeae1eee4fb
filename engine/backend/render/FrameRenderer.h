#pragma once
// Draws a frame's command list with an SDL renderer: the window's (on a
// graphics card, or SDL's software renderer on the window's own pixels), or a
// software renderer on a surface (captures without a display); whole, or only
// inside the rectangles that changed.
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "engine/Presentation.h"
#include "engine/RepaintRegion.h"
#include "engine/backend/render/PictureLoader.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Color;
struct SDL_Rect;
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
    // Draws the frame only inside `rects` (output pixels, within the game
    // area), over what the output holds: the rest keeps the frame drawn there
    // before, which must have been drawn at the same size.
    void drawInside(const FrameList& frame, int outputW, int outputH, const std::vector<repaint::PixelRect>& rects);
    // Scaled pictures and texts are copied from smoothed copies made at their
    // drawn size, kept for a while. For a window on SDL's software renderer,
    // which draws a frame in parts: its own scaled copy cut by a clip samples
    // the picture differently from a whole one, so a part drawn anew would
    // not match the pixels around it. The copies look as its whole ones do.
    void scaleAhead(bool on) { scaleAhead_ = on && software_; }
    void dropImages(const std::vector<std::string>& files);

    // Decodes pictures on worker threads from now on: prefetch() starts one
    // ahead of its first draw, uploadPrefetched() turns decoded ones into
    // textures for a while each frame, so that no frame decodes many at once.
    void startPrefetching(std::unique_ptr<PictureLoader> loader);
    void prefetch(std::string_view file);
    void uploadPrefetched(double budgetMs);

    // How the last frame's pictures and texts were drawn: most are rectangles
    // on the output, copied straight; only the rest (radial sweeps, sheared
    // shapes) go through triangles, which cost the software renderer dearly.
    struct DrawCounts {
        int copies = 0;        // upright, unmirrored
        int turnedCopies = 0;  // turned or mirrored
        int fills = 0;         // plain rectangles without a picture
        int geometry = 0;
    };
    const DrawCounts& lastFrameCounts() const { return counts_; }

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
    // Draws the command as one copy of `part` of the texture (or a fill when
    // there is none) if it is a rectangle on the output; false when it is not.
    bool copyRectangle(SDL_Texture* tex, int texW, int texH, const DrawCommand& cmd, float w, float h,
                       const Rect& part, SDL_Color color, const Mapping& m);
    // Draws rows [top, top + rows) of an outputW x outputH output, on an output rows high.
    void drawRows(const FrameList& frame, int outputW, int outputH, int top, int rows);
    // The area's mapping onto the rows being drawn.
    Mapping mappingOf(const presentation::Viewport& area, float enlarge = 1) const;
    SDL_Texture* image(std::string_view file);
    SDL_Texture* textureOf(SDL_Surface* picture);
    // A white rendering of the text block at pixelSize; w,h its size in pixels.
    SDL_Texture* text(const DrawCommand& cmd, int pixelSize, int* w, int* h);
    TTF_Font* font(const std::string& file, int pixelSize);
    void evictTexts();
    void drawBars(const FrameList& frame, const presentation::Viewport& area);
    void drawCommand(const DrawCommand& cmd, const Mapping& m);
    // Picks the pictures' density for the area (the other's go).
    void chooseDensity(const presentation::Viewport& area);
    // Texts of the frame that stay on the output undrawn are still in use.
    void keepTexts(const FrameList& frame, const Mapping& m);
    std::string textKey(const DrawCommand& cmd, int pixelSize) const;
    int textPixelSize(const DrawCommand& cmd, const Mapping& m) const;
    // The part `src` of a picture scaled to w x h, smoothed (see scaleAhead):
    // the one kept, or when `make`, a new one. Uncut, SDL's own smoothed copy
    // gives the same pixels, so a frame drawn whole makes one for a picture
    // wholly on the output only the second time: a new screen's first frame
    // is not held up making copies of all its pictures.
    SDL_Texture* scaledCopy(SDL_Texture* tex, const SDL_Rect& src, int w, int h, bool make);
    void drawParts(const FrameList& frame, int outputW, int outputH, const std::vector<repaint::PixelRect>& rects);
    void forgetScaled(SDL_Texture* tex);
    void destroyPicture(SDL_Texture* tex);
    // The file to read for a picture: its dense version where one is wanted and exists.
    std::string sourceOf(std::string_view file) const;

    SDL_Renderer* renderer_;
    std::string assetDir_;
    std::map<std::string, SDL_Texture*, std::less<>> images_;  // null = could not be loaded
    std::unique_ptr<PictureLoader> loader_;
    std::set<SDL_Texture*> opaque_;  // pictures without a transparent pixel
    double uploadMsPerPixel_ = 2e-6;  // learnt from the uploads so far
    struct TextEntry {
        SDL_Texture* texture;
        int w, h;
        int lastUsed;
    };
    std::map<std::string, TextEntry, std::less<>> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // null = could not be opened
    bool scaleAhead_ = false;
    bool inParts_ = false;  // drawing a frame in parts
    // With scaleAhead: each picture's and text's pixels, and the scaled copies
    // made of them, the least recently drawn going first past a budget.
    std::map<SDL_Texture*, SDL_Surface*> pixels_;
    struct ScaledKey {
        SDL_Texture* tex;
        int x, y, w, h, outW, outH;
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct Scaled {
        SDL_Texture* texture;
        int lastUsed;
        std::list<const ScaledKey*>::iterator age;
    };
    std::map<ScaledKey, Scaled> scaled_;
    std::list<const ScaledKey*> scaledAge_;  // most recently drawn first
    std::set<ScaledKey> seenWhole_;
    long long scaledPixels_ = 0;
    int frame_ = 0;
    DrawCounts counts_;
    bool ttfStarted_ = false;
    bool software_ = false;  // SDL's software renderer (captures, windows without acceleration)
    bool dense_ = false;     // pictures come from the folder painted at twice the design size
    int supersample_ = 1;    // output pixels drawn per pixel finally shown (captures draw larger)
    // The output's rows being drawn: all of them, or a band of a capture.
    int bandTop_ = 0, bandRows_ = 0;
};

}  // namespace eng
