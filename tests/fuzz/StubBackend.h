#pragma once
// A backend for the fuzz targets: every picture exists and is 32 x 32, every
// text is 10 x 10, nothing is drawn or heard.
#include <string>
#include <vector>

#include "engine/Backend.h"

namespace fuzz {

class StubBackend : public eng::Backend {
public:
    eng::Size imageSize(const std::string&) override { return {32, 32}; }
    eng::Size textSize(const std::string&, float, const std::string&) override { return {10, 10}; }
    void releaseImages(const std::vector<std::string>&) override {}
    void present(const eng::FrameList&) override {}
    bool wantsFrames() const override { return false; }
    bool capture(const eng::FrameList&, const std::string&) override { return false; }
    void playMusic(const std::string&, bool) override {}
    void setMusicVolume(float) override {}
    void playEffect(const std::string&, bool, float, float, float) override {}
    void setEffectsVolume(float) override {}
    void stopAllEffects() override {}
};

}  // namespace fuzz
