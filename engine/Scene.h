#pragma once
// A scene is the root of one screen; it covers the whole design area.
#include <memory>
#include <string>

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static std::unique_ptr<Scene> create(std::string name = {});
    explicit Scene(std::string name = {});
    // Class name of the screen it holds (shown by the automation dump).
    const std::string& getName() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

// A scene named `name` holding one new `Screen` layer, when the layer's own
// set-up (init) succeeds; an empty scene otherwise.
template <class Screen>
std::unique_ptr<Scene> sceneWith(const char* name) {
    auto scene = Scene::create(name);
    auto screen = std::make_unique<Screen>();
    if (screen->init()) scene->addChild(std::move(screen));
    return scene;
}

}  // namespace eng
