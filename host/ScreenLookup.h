#pragma once
// Finding things on the running screen the way a player sees them: a button by
// its picture, the centre of a node on the screen, the play screen's layer.
#include <string>

#include "engine/Geometry.h"

class PlayArea;
namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace screen_lookup {

// The first node drawn on screen showing `picture` (a sprite or a menu item).
const eng::Node* findPicture(const eng::Node* root, const std::string& picture);
// The node's centre in screen (world) coordinates.
eng::Vec2 worldCentre(const eng::Node* node);
// The play screen's layer in `scene`, or nullptr.
PlayArea* playAreaOf(const eng::Scene* scene);

}  // namespace screen_lookup
