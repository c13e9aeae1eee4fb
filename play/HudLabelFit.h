#pragma once
// How far a HUD label must shrink so that it keeps clear of its neighbours.
// A pure decision: the label keeps its anchor point and its text, and shrinks
// evenly in both directions, so it never looks stretched.
#include <vector>

#include "engine/Geometry.h"

namespace hud_fit {

// Space kept between a label and a neighbour, in design units.
inline constexpr float kGap = 6;

// `box` is the label's rectangle at full size, `anchorX` the x it shrinks
// towards. Returns the factor (at most 1) that keeps it `kGap` clear of every
// neighbour it shares rows with.
float shrinkToClear(const eng::Rect& box, float anchorX, const std::vector<eng::Rect>& neighbours);

}  // namespace hud_fit
