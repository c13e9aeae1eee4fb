#pragma once
// The backend for tests and scripts: no window and no sound. Picture sizes are
// read from the asset files and text sizes from the font's glyph metrics;
// captures are rendered in software. It notes every file asked for that is
// missing from the asset folder.
#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/Backend.h"

namespace eng {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(std::string assetDir);
    ~HeadlessBackend() override;
    Size imageSize(const std::string& file) override;
    Size textSize(const std::string& font, float size, const std::string& text) override;
    void releaseImages(const std::vector<std::string>& files) override;
    void present(const FrameList& frame) override;
    bool wantsFrames() const override { return false; }
    bool capture(const FrameList& frame, const std::string& pngPath) override;
    void playMusic(const std::string& file, bool loop) override;
    void setMusicVolume(float) override {}
    void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float) override {}
    void stopAllEffects() override {}
    std::vector<std::string> missingFiles() const override;
    std::string resolvePath(const std::string& file) override;
    const std::string& assetDir() const { return assetDir_; }
    uint64_t presentedFrames() const { return presented_; }
    // Texts whose sizes are kept, at most.
    static constexpr std::size_t kMeasuredTexts = 256;
    std::size_t measuredTexts() const { return measured_.size(); }

private:
    bool exists(const std::string& file);
    std::string assetDir_;
    std::map<std::string, Size> sizes_;
    // A picture as its file was found: its size, or what is wrong with it.
    struct Picture {
        Size size;
        std::string problem;  // "" for a whole PNG
    };
    Picture readPicture(const std::string& file) const;
    // The asset folder's pictures, read one by one on measurer_ from the
    // backend's making on; imageSize takes what it finds here.
    void measureAhead(const std::vector<std::string>& pictures);
    std::thread measurer_;
    std::atomic<bool> stopMeasuring_{false};
    std::condition_variable stopWaiting_;
    std::mutex measuredMutex_;
    std::map<std::string, Picture> measuredAhead_;
    std::map<std::string, bool> exists_;
    std::set<std::string> missing_;
    std::map<std::string, void*> fonts_;  // one open face per font file
    // Shaping a text is the dearest part of building a screen, and screens
    // show the same few texts (brick numbers, button captions) again and again.
    // Others come once (every score reached): the least recently asked go
    // past kMeasuredTexts.
    using TextKey = std::tuple<std::string, int, std::string>;
    struct Measured {
        Size size;
        std::list<const TextKey*>::iterator age;
    };
    std::map<TextKey, Measured> measured_;
    std::list<const TextKey*> measuredAge_;  // most recently asked first
    uint64_t presented_ = 0;
};

}  // namespace eng
