#pragma once
// The backend inside a web page: pictures are drawn on the page's canvas (2D
// context), text with canvas fonts, sound through the Web Audio API. Every
// asset was fetched before the program started (asset_preload.js), so sizes
// are known at once. Particle descriptions are files in the program's own
// file system under kAssetRoot.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Backend.h"
#include "engine/LastFrame.h"

namespace eng {

class BrowserBackend : public Backend {
public:
    static constexpr const char* kAssetRoot = "/assets";

    Size imageSize(const std::string& file) override;
    Size textSize(const std::string& font, float size, const std::string& text) override;
    void releaseImages(const std::vector<std::string>& files) override;
    void present(const FrameList& frame) override;
    bool wantsFrames() const override { return drawing_; }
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
    // Frames drawn on the page's canvas: a frame equal to the one it shows is not drawn again.
    uint64_t drawnFrames() const { return drawn_; }

private:
    int nameId(std::string_view name);
    bool exists(std::string_view file);
    void draw(int target, const FrameList& frame);

    std::map<std::string, int, std::less<>> ids_;
    std::map<std::string, Size, std::less<>> sizes_;
    std::map<std::string, bool, std::less<>> exists_;
    std::set<std::string> missing_;
    LastFrame shown_;
    bool drawing_ = true;
    uint64_t drawn_ = 0;
};

}  // namespace eng
