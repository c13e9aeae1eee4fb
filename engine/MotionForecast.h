#pragma once
// What a node's actions will do to it over the coming frames, worked out on
// a stand-in with copies of the actions, so that neither the node nor the
// game is touched. The copies step as the action manager steps the
// originals, so each transform foreseen is the one the node will have, to
// the bit, as long as nothing but its actions moves it.
#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
}

namespace eng::motion {

// The node's own transform (to its parent) now and after each of the next
// frames: `frames` values, the first one now. Empty when one of its actions
// cannot be played ahead, or when its opacity or visibility would change
// (only its placement is foreseen).
std::vector<Affine> foresee(const Node& node, int frames);

// The transforms a node's own ones make of what it and its children draw,
// in its parent's world: where a command drawn at `ahead[0]` is at each of
// the later frames.
std::vector<Affine> relative(const std::vector<Affine>& ahead, const Affine& parentWorld);

}  // namespace eng::motion
