/*
 * Turns each input into a script line and then delivers it to the game. An input does nothing once
 * stopped_ is set; otherwise note() records its line before the call goes out. Frames are only
 * counted in pendingFrames_ and become one line when the next input or a reader needs them, so the
 * script keeps the order in which things happened. The hook's answer in frames() is what sets
 * stopped_.
 */
#include "tests/soak/ScriptedInput.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"

namespace soak {

namespace {

eng::EventDispatcher* events() { return eng::Director::getInstance()->getEventDispatcher(); }

// Coordinates go into the script with enough digits to land on the same float.
std::string point(const char* command, eng::Vec2 p) {
    return eng::format("%s %.9g %.9g", command, static_cast<double>(p.x), static_cast<double>(p.y));
}

const char* networkWord(plugin::Network n) {
    switch (n) {
        case plugin::Network::AdMob: return "admob";
        case plugin::Network::UnityAds: return "unity";
        case plugin::Network::Fyber: return "fyber";
    }
    return "admob";
}

}  // namespace

// Const because lines() and tail() call it, hence the mutable members. Zeroing the count keeps a
// second call from writing the same frames again. Reading in the middle of a stretch splits it,
// say into 3 and 2 frames, which add up to the same replay.
void ScriptedInput::flushFrames() const {
    if (pendingFrames_ == 0) return;
    lines_.push_back("frames " + std::to_string(pendingFrames_));
    pendingFrames_ = 0;
}

// The pending frames go in first: after 5 frames, a touch gives "frames 5" and then "down ...".
// The reverse order would replay the touch too early.
void ScriptedInput::note(std::string line) {
    ++inputs_;
    lastInput_ = line;
    flushFrames();
    lines_.push_back(std::move(line));
}

std::vector<std::string> ScriptedInput::lines() const {
    flushFrames();
    return lines_;
}

std::vector<std::string> ScriptedInput::tail(size_t n) const {
    flushFrames();
    // The sizes are unsigned, so a plain subtraction would wrap for a short script. With n = 40,
    // 50 lines start at 10 and 30 lines start at 0.
    const size_t from = lines_.size() > n ? lines_.size() - n : 0;
    return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

void ScriptedInput::storeInt(const std::string& key, int v) {
    if (stopped_) return;
    note("store " + key + " int " + std::to_string(v));
    eng::SettingsStore::get()->setIntegerForKey(key, v);
    // Flushed at once, so that a comparison of the file with memory after the next frame finds
    // this key in both.
    eng::SettingsStore::get()->flush();
}

void ScriptedInput::storeFloat(const std::string& key, float v) {
    if (stopped_) return;
    note(eng::format("store %s float %.9g", key.c_str(), static_cast<double>(v)));
    eng::SettingsStore::get()->setFloatForKey(key, v);
    eng::SettingsStore::get()->flush();
}

void ScriptedInput::storeBool(const std::string& key, bool v) {
    if (stopped_) return;
    note("store " + key + " bool " + (v ? "true" : "false"));
    eng::SettingsStore::get()->setBoolForKey(key, v);
    eng::SettingsStore::get()->flush();
}

void ScriptedInput::launch() {
    if (stopped_) return;
    note("launch");
    eng::Application* app = eng::Application::getInstance();
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

// The frame is counted before the hook runs, so a frame that breaks the run is part of the script
// and the replay reaches it. The loop condition then ends the rest of the n frames.
void ScriptedInput::frames(uint64_t n) {
    auto* director = eng::Director::getInstance();
    for (uint64_t i = 0; i < n && !stopped_; ++i) {
        director->mainLoop();
        ++frames_;
        ++pendingFrames_;
        if (!afterFrame_()) stopped_ = true;
    }
}

void ScriptedInput::down(eng::Vec2 p) {
    if (stopped_) return;
    note(point("down", p));
    events()->touchBegan(0, p);
}

void ScriptedInput::move(eng::Vec2 p) {
    if (stopped_) return;
    note(point("move", p));
    events()->touchMoved(0, p);
}

void ScriptedInput::up(eng::Vec2 p) {
    if (stopped_) return;
    note(point("up", p));
    events()->touchEnded(0, p);
}

// Written as three lines, not one. If the run stops in the middle frame, up() is ignored and the
// script ends with the touch still down.
void ScriptedInput::tap(eng::Vec2 p) {
    down(p);
    frames(1);
    up(p);
}

void ScriptedInput::backKey() {
    if (stopped_) return;
    note("key back");
    events()->keyReleased(eng::kKeyBack);
}

void ScriptedInput::background() {
    if (stopped_) return;
    note("background");
    eng::Application::getInstance()->applicationDidEnterBackground();
}

void ScriptedInput::foreground() {
    if (stopped_) return;
    note("foreground");
    eng::Application::getInstance()->applicationWillEnterForeground();
}

void ScriptedInput::serve(plugin::Network network, bool on) {
    if (stopped_) return;
    note(std::string("ads ") + networkWord(network) + (on ? " on" : " off"));
    plugin::Simulation::setServing(network, on);
}

void ScriptedInput::endAd(plugin::AdEnd how) {
    if (stopped_) return;
    note(how == plugin::AdEnd::Watched ? "ad complete" : how == plugin::AdEnd::Closed ? "ad close" : "ad fail");
    // This counts the frames already run, so the first frame after the ad's end has the number
    // adEndedAt_ + 1.
    adEndedAt_ = frames_;
    plugin::Simulation::end(how);
}

}  // namespace soak
