/*
 * Records the requested music, volumes and effect names, then forwards each request to the
 * Director's backend if there is one. Recording comes first, so the getters and the effect log
 * work without a backend.
 */
#include "engine/Audio.h"

#include "engine/Director.h"

namespace eng {

Audio* Audio::get() {
    static Audio* audio = new Audio();
    return audio;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoop_ = loop;
    if (auto* b = Director::getInstance()->backend()) b->playMusic(file, loop);
}

void Audio::setBackgroundMusicVolume(float v) {
    musicVolume_ = v;
    if (auto* b = Director::getInstance()->backend()) b->setMusicVolume(v);
}

void Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // Nobody may read the log (a desktop run): keep it bounded.
    if (played_.size() >= 4096) played_.erase(played_.begin(), played_.begin() + 2048);
    played_.push_back(file);
    if (auto* b = Director::getInstance()->backend()) b->playEffect(file, loop, pitch, pan, gain);
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = v;
    if (auto* b = Director::getInstance()->backend()) b->setEffectsVolume(v);
}

void Audio::stopAllEffects() {
    if (auto* b = Director::getInstance()->backend()) b->stopAllEffects();
}

std::vector<std::string> Audio::takePlayedEffects() {
    std::vector<std::string> out;
    // Swapping empties the log, so each entry is handed out once.
    out.swap(played_);
    return out;
}

// Only the remembered state returns to its defaults; the backend is not told.
void Audio::reset() {
    musicFile_.clear();
    musicLoop_ = false;
    musicVolume_ = 1;
    effectsVolume_ = 1;
    played_.clear();
}

}  // namespace eng
