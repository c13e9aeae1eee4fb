#pragma once
// The backend inside a web page: pictures are drawn on the page's canvas (2D
// context), in the game area of the viewport (engine/Presentation.h) with the
// screen's background continued in the bars; text with canvas fonts, sound
// through the Web Audio API. The page knows every asset's size before the
// program starts (asset_preload.js); the pictures and sounds the splash does
// not need arrive while it shows, and are drawn or played once they are in.
// Particle descriptions are files in the program's own file system under
// kAssetRoot.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Backend.h"
#include "engine/LastFrame.h"
#include "engine/Presentation.h"
#include "engine/RepaintRegion.h"

namespace eng {

class BrowserBackend : public Backend {
public:
    static constexpr const char* kAssetRoot = "/assets";

    Size imageSize(const std::string& file) override;
    Size textSize(const std::string& font, float size, const std::string& text) override;
    void releaseImages(const std::vector<std::string>& files) override;
    void prefetchImages(const std::vector<std::string>& files) override;
    void present(const FrameList& frame) override;
    bool wantsFrames() const override { return drawing_; }
    bool playsMotion() const override { return true; }
    bool isPlaying(uint64_t node) const override;
    bool capture(const FrameList& frame, const std::string& pngPath) override;
    void playMusic(const std::string& file, bool loop) override;
    void setMusicVolume(float v) override;
    void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float v) override;
    void stopAllEffects() override;
    std::string resolvePath(const std::string& file) override;
    std::vector<std::string> missingFiles() const override;

    // When several frames run before the page repaints, only the last one
    // needs drawing (or even building); the host turns drawing off for the others.
    void setDrawing(bool on) { drawing_ = on; }
    // Drawn over every frame, in design units (the host's ads and prompts);
    // the commands must outlive the next present.
    void setOverlay(const std::vector<DrawCommand>* commands) { overlay_ = commands; }
    // An output point (pixels of the page's canvas, y down) on the design grid.
    Vec2 toDesign(float outputX, float outputY) const;
    // Frames drawn on the page's canvas: a frame equal to the one it shows is not drawn again.
    uint64_t drawnFrames() const { return drawn_; }
    // Of those, the frames that repainted only the part that changed.
    uint64_t partialFrames() const { return partial_; }
    // Moving nodes shown now on layers of their own, which the page moves by itself.
    size_t layersShown() const { return layers_.size(); }
    // Game time fell behind the page's clock: the layers' motion starts again from where the game is.
    void restartLayers();
    // A picture a sprite was made of is still on its way to the page.
    bool picturesAwaited() const;
    // The page's own loading screen still covers the game (no screen drawn whole yet).
    bool loadingShown() const;
    // How far the game is, for the order the page fetches its files in
    // (mf_loading_stage): 1 launched with `theme` drawn with pictures number
    // `picture`, 2 a game has started.
    void loadingStage(int stage, int theme, int picture);

private:
    int nameId(std::string_view name);
    bool exists(std::string_view file);
    void draw(int target, const FrameList& frame);
    // Repaints on the page's canvas only what differs from the frame it
    // shows; false when the frame is to be painted whole instead.
    bool drawChanges(const FrameList& frame, const std::vector<DrawCommand>& overlay);
    // Whether the bars on the page's canvas are the ones this frame shows.
    bool barsShow(const FrameList& frame, float outW, float outH) const;
    void drawCommand(const DrawCommand& c);

    // A moving node the page shows above the canvas, moved by a compositor
    // animation made from its foreseen transforms; it stays as long as the
    // node goes where it was foreseen to go and draws what it drew.
    struct Layer {
        uint64_t id = 0;
        uint64_t from = 0;           // the frame its animation starts at
        std::vector<Affine> ahead;   // the node's own transforms from then on
        std::vector<Affine> moves;   // what they make of its commands, in design units
        Affine parentWorld;
        LastFrame look;              // its commands at `from`
        repaint::PixelRect swept;
        repaint::PixelRect box;      // what it covers at `from`
        bool onPage = false;         // false: it never reaches the game area
        bool element = false;        // the page shows it
        bool renewed = false;        // its motion was foreseen anew for this frame
        uint64_t shownFrom = 0;      // the frame its animation on the page starts at
        size_t first = 0, count = 0; // its commands in the frame being presented
    };
    // Larger than this (output pixels across or down), a node stays on the canvas.
    static constexpr int kLayerMost = 4096;
    static constexpr int kLayerFrames = 600;
    // Frames before the end of a layer's animation at which a new one is made.
    static constexpr int kLayerMargin = 90;
    // Sorts the frame's moving nodes onto layers, keeping those that still
    // hold, and returns what the canvas paints beneath them.
    FrameList placeLayers(const FrameList& frame, const std::vector<DrawCommand>& overlay, bool stale);
    // Whether the node still goes where its layer was foreseen to go and draws
    // what it drew; Expiring when the layer's motion is about to run out.
    enum class Fit { Holds, Expiring, Lost };
    Fit fits(const Layer& layer, const Motion& m, const FrameList& frame) const;
    // The page's test: the canvas and its layers against the whole frame painted on the canvas.
    void checkLayers(const FrameList& whole);
    // Puts the layer on the page, its motion from `at` frames after `from` on.
    void showLayer(const Layer& layer, const presentation::Viewport& area, size_t at);
    // Gives the layer on the page that motion, in place of the one it had.
    void sendMotion(const Layer& layer, const presentation::Viewport& area, size_t at);
    std::vector<Layer> layers_;
    // Foreseen but left on the canvas (something there covers them): kept while they hold.
    std::vector<Layer> waiting_;

    std::map<std::string, int, std::less<>> ids_;
    std::map<std::string, Size, std::less<>> sizes_;
    std::map<std::string, bool, std::less<>> exists_;
    std::set<std::string> missing_;
    LastFrame shown_;
    LastFrame shownOverlay_;
    // What the bars on the page's canvas show now.
    struct Bars {
        bool drawn = false;
        float w = 0, h = 0;
        Color3B clear;
        bool hasBackdrop = false;
        DrawCommand backdrop;  // its file is `file`
        std::string file;
        void remember(const DrawCommand* back, Color3B clearColour, float outW, float outH);
    } bars_;
    bool drawing_ = true;
    const std::vector<DrawCommand>* overlay_ = nullptr;
    uint64_t drawn_ = 0;
    uint64_t partial_ = 0;
};

}  // namespace eng
