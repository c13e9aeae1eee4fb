#pragma once
// What every menu screen has in common: it is the one layer of a scene named
// after it, its buttons click alike, touches anywhere on it reach its onTouch,
// and only the back key, of all keys, does anything on it.
#include <memory>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "screens/MenuConventions.h"

template <class Screen>
class MenuScreen : public eng::Layer {
public:
    // The screen in a scene of its own, named Screen::kName.
    static std::unique_ptr<eng::Scene> createScene() { return menu::sceneWith<Screen>(Screen::kName); }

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
