/*
 * Sizes a new scene from the Director's window size, which must therefore be set before the scene
 * is made.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

std::unique_ptr<Scene> Scene::create(std::string name) { return std::make_unique<Scene>(std::move(name)); }

Scene::Scene(std::string name) : name_(std::move(name)) {
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

}  // namespace eng
