#pragma once
// Background music and sound effects. Effects never interrupt the music.
// Every request is also kept in a log, which the automation dump reads.
#include <string>
#include <vector>

namespace eng {

class Audio {
public:
    static Audio* get();
    void playBackgroundMusic(const std::string& file, bool loop);
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    const std::string& musicFile() const { return musicFile_; }
    bool musicLoops() const { return musicLoop_; }
    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);
    void setEffectsVolume(float v);
    float getEffectsVolume() const { return effectsVolume_; }
    void stopAllEffects();
    // Effects played since the last call.
    std::vector<std::string> takePlayedEffects();
    void reset();

private:
    std::string musicFile_;
    bool musicLoop_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::vector<std::string> played_;
};

}  // namespace eng
