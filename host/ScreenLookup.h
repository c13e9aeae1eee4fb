#pragma once
// Finding things on the running screen the way a player sees them: a button by
// its picture, the centre of a node on the screen, the play screen's layer.
#include <string>
#include <vector>

#include "engine/Geometry.h"

class PlayArea;
namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace screen_lookup {

// The first node drawn on screen showing `picture` (a sprite or a menu item).
const eng::Node* findPicture(const eng::Node* root, const std::string& picture);
// Every node drawn on screen showing one of `pictures`, in scene-graph order.
std::vector<const eng::Node*> findPictures(const eng::Node* root, const std::vector<std::string>& pictures);
// The picture a node shows ("" for a node without one).
std::string pictureOf(const eng::Node* node);
// The node's centre in screen (world) coordinates.
eng::Vec2 worldCentre(const eng::Node* node);
// The node's content rectangle in screen (world) coordinates.
eng::Rect worldBox(const eng::Node* node);
// The play screen's layer in `scene`, or nullptr.
PlayArea* playAreaOf(const eng::Scene* scene);

}  // namespace screen_lookup
