#pragma once
// Finding what a player sees on the running screen: the nodes that show a
// given picture, where they are, and the play screen. The host's players (the
// demo player, the keyboard) press buttons by what they look like, as a
// person does.
#include <string>
#include <vector>

#include "engine/Geometry.h"

class PlayArea;
namespace eng {
class Node;
class Scene;
class Sprite;
}  // namespace eng

namespace screen_nodes {

// Drawn: visible and not scaled to nothing, up the whole parent chain.
bool drawnOnScreen(const eng::Node* n);
// The first drawn node showing `picture` (a sprite or a menu item).
const eng::Node* findPicture(const eng::Node* root, const std::string& picture);
// Every drawn node showing one of `pictures`, in the order of the scene graph.
std::vector<const eng::Node*> findPictures(const eng::Node* root, const std::vector<std::string>& pictures);
// The picture a node shows ("" for nodes without one).
std::string pictureOf(const eng::Node* n);
eng::Vec2 worldCentre(const eng::Node* n);
// The node's content rectangle in world (design) units.
eng::Rect worldBox(const eng::Node* n);
PlayArea* playAreaOf(eng::Scene* scene);
// A slot sprite showing a brick.
bool brickShown(const eng::Sprite* s);
// Bricks in a play-screen column (they stand on row 0 without gaps).
int bricksIn(const PlayArea* play, int column);

}  // namespace screen_nodes
