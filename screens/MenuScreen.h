#pragma once
// What every menu screen has in common: it is the one layer of a scene named
// after it, its buttons click alike, touches anywhere on it reach its onTouch,
// and only the back key, of all keys, does anything on it. A screen that
// shows pictures as it opens lists them (static Pictures pictures()), so
// that they can be decoded ahead of it.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "screens/MenuConventions.h"

// A screen's name, given where the screen is declared: class Pause : public MenuScreen<Pause, "Pause">.
template <std::size_t N>
struct ScreenName {
    // Not explicit: the string literal in the base's argument list becomes the name.
    constexpr ScreenName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

template <class Screen, ScreenName Name>
class MenuScreen : public eng::Layer {
public:
    static constexpr const char* kName = Name.text;
    using Pictures = std::vector<std::string>;

    // The screen in a scene of its own, named kName.
    static std::unique_ptr<eng::Scene> createScene() { return menu::sceneWith<Screen>(kName); }

    void clickedSound() { menu::clickedSound(); }
    void onKeyReleased(int keyCode) override {
        if (keyCode == eng::kKeyBack) onBackKey();
    }

protected:
    // From now on a touch that begins anywhere on the screen reaches onTouch.
    void listenForTouches() { menu::listenForTouches(this, [this] { onTouch(); }); }
    virtual void onTouch() {}
    virtual void onBackKey() {}
};
