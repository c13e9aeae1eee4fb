#pragma once
// A headless engine with the game's globals and record at their start values,
// for driving the menu screens by taps and the back key as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Platform.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"
#include "app/AppDelegate.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

using SceneFactory = std::unique_ptr<eng::Scene> (*)();

// Remembers what the game asked of the host application.
class RecordingHost : public eng::HostPlatform {
public:
    bool callStaticVoidMethod(const std::string&, const std::string& method, const std::string&) override {
        calls.push_back(method);
        return true;
    }
    bool openURL(const std::string& url) override {
        calls.push_back("openURL:" + url);
        return true;
    }
    std::vector<std::string> calls;
};

class MenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        backend_ = std::make_unique<eng::HeadlessBackend>(MERGEFALL_DEFAULT_ASSETS);
        director()->setBackend(backend_.get());
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
        eng::Platform::setHost(&host_);
        // No network serves, so every interstitial request shows as a load request.
        plugin::Simulation::reset();
        plugin::CallLog::clear();
        resetGlobalsToLoadTime();
        AppDelegate::setDeviceProfile();
        GameRecord::initFirstLaunch();
        // As start-up leaves them after a first launch.
        flgProgress = 1;
        flgBg = flgBgOld = 1;
    }
    void TearDown() override {
        director()->reset();
        director()->setBackend(nullptr);
        eng::Platform::setHost(nullptr);
        plugin::Simulation::reset();
        plugin::CallLog::clear();
        SFX = true;
    }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::SettingsStore* store() { return eng::SettingsStore::get(); }
    static eng::EventDispatcher* events() { return director()->getEventDispatcher(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop();
    }
    static void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

    // The first screen runs at once; every further one is pushed over it.
    static void start(const std::vector<SceneFactory>& stack) {
        for (size_t i = 0; i < stack.size(); ++i) {
            if (i == 0)
                director()->runWithScene(stack[i]());
            else
                director()->pushScene(stack[i]());
            frames(1);
        }
    }

    static void touchDown(float x, float y) { events()->touchBegan(1, {x, y}); }
    static void touchUp(float x, float y) { events()->touchEnded(1, {x, y}); }
    static void tap(float x, float y) {
        touchDown(x, y);
        frames(1);
        touchUp(x, y);
    }
    static void backKey() { events()->keyReleased(eng::kKeyBack); }

    static std::vector<std::string> stackNames() {
        std::vector<std::string> out;
        for (eng::Scene* s : director()->stack()) out.push_back(s->getName());
        return out;
    }

    // The screen object of the scene on top.
    template <class T>
    static T* top() {
        eng::Scene* s = director()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front());
    }

    // Every node under root (root included), parents before children.
    static std::vector<eng::Node*> nodesUnder(eng::Node* root) {
        std::vector<eng::Node*> out;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            out.push_back(n);
            for (eng::Node* c : n->getChildren()) walk(c);
        };
        if (root) walk(root);
        return out;
    }
    static std::vector<eng::Node*> nodesOnTop() { return nodesUnder(director()->getRunningScene()); }

    static eng::Sprite* spriteUnder(eng::Node* root, const std::string& picture) {
        for (eng::Node* n : nodesUnder(root))
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getTexture() == picture) return s;
        return nullptr;
    }
    static eng::Sprite* spriteOnTop(const std::string& picture) {
        return spriteUnder(director()->getRunningScene(), picture);
    }
    // A sprite or a menu item showing the picture on the screen on top.
    static bool showsPicture(const std::string& picture) {
        for (eng::Node* n : nodesOnTop()) {
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getTexture() == picture) return true;
            if (auto* m = dynamic_cast<eng::MenuItemImage*>(n); m && m->getNormalImage() == picture) return true;
        }
        return false;
    }

    // Label texts of the screen on top, in the order the labels were made.
    // The screen's own texts, as the dump lists them (its decoration's apart).
    static std::vector<std::string> textsOnTop() {
        std::vector<eng::Label*> labels;
        for (eng::Node* n : nodesOnTop())
            if (auto* l = dynamic_cast<eng::Label*>(n); l && !l->isDecorative()) labels.push_back(l);
        std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
        std::vector<std::string> out;
        for (auto* l : labels) out.push_back(l->getString());
        return out;
    }

    static std::vector<std::string> effects() { return eng::Audio::get()->takePlayedEffects(); }
    static int count(const std::vector<std::string>& v, const std::string& what) {
        return static_cast<int>(std::count(v.begin(), v.end(), what));
    }

    // Interstitials asked for since the previous call (no network serving).
    static int interstitialRequests() { return count(plugin::CallLog::takeAds(), "admob.cache:gameover"); }
    static std::vector<std::string> prompts() { return plugin::CallLog::takeHost(); }

    std::unique_ptr<eng::HeadlessBackend> backend_;
    RecordingHost host_;
};
