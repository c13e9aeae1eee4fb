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

namespace {
// Nobody may read a log (a desktop run): keep it bounded.
void logPlayed(std::vector<std::string>& log, const std::string& file) {
    if (log.size() >= 4096) log.erase(log.begin(), log.begin() + 2048);
    log.push_back(file);
}
}  // namespace

void Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    logPlayed(played_, file);
    if (auto* b = Director::getInstance()->backend()) b->playEffect(file, loop, pitch, pan, gain);
    if (watcher_) watcher_(file);
}

void Audio::playAccent(const std::string& file) {
    logPlayed(accents_, file);
    if (auto* b = Director::getInstance()->backend()) b->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

std::vector<std::string> Audio::takePlayedAccents() {
    std::vector<std::string> out;
    out.swap(accents_);
    return out;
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

void Audio::reset() {
    musicFile_.clear();
    musicLoop_ = false;
    musicVolume_ = 1;
    effectsVolume_ = 1;
    played_.clear();
    accents_.clear();
    watcher_ = nullptr;
    watchOwner_ = nullptr;
}

}  // namespace eng
