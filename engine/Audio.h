#pragma once
// Background music and sound effects. Effects never interrupt the music.
// Every request is also kept in a log, which the automation dump reads.
// Accents are the game's own decoration over its effects (a rising tone on a
// merge): played alike, logged apart, so the effects' log stays the rules'.
#include <functional>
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
    void playAccent(const std::string& file);
    std::vector<std::string> takePlayedAccents();
    // Told the file name of every effect as it is played. One watcher at a
    // time, known by its owner: a newer one takes over, and an owner's end of
    // the watch leaves a newer owner's alone.
    void watchEffects(const void* owner, std::function<void(const std::string&)> watcher) {
        watchOwner_ = owner;
        watcher_ = std::move(watcher);
    }
    void unwatchEffects(const void* owner) {
        if (owner != watchOwner_) return;
        watchOwner_ = nullptr;
        watcher_ = nullptr;
    }
    void reset();

private:
    std::string musicFile_;
    bool musicLoop_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::vector<std::string> played_;
    std::vector<std::string> accents_;
    std::function<void(const std::string&)> watcher_;
    const void* watchOwner_ = nullptr;
};

}  // namespace eng
