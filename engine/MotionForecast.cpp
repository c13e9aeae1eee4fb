#include "engine/MotionForecast.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace eng::motion {

std::vector<Affine> foresee(const Node& node, int frames) {
    if (frames <= 0) return {};
    // Declared before `copies`, so the clones that point at it are destroyed first.
    Node standIn;
    standIn.setPosition(node.getPosition());
    standIn.setAnchorPoint(node.getAnchorPoint());
    standIn.setIgnoreAnchorPointForPosition(node.isIgnoreAnchorPointForPosition());
    standIn.setScale(node.getScaleX(), node.getScaleY());
    standIn.setContentSize(node.getContentSize());
    standIn.setOpacity(node.getOpacity());
    standIn.setVisible(node.isVisible());

    std::vector<ActionPtr> copies;
    for (const Action* a : Director::getInstance()->getActionManager()->actionsOf(&node)) {
        copies.push_back(a->clone());
        if (!copies.back()) return {};
        copies.back()->retarget(&standIn);
    }
    std::vector<bool> done(copies.size(), false);
    std::vector<Affine> out;
    out.reserve(static_cast<size_t>(frames));
    out.push_back(standIn.nodeToParentTransform());
    for (int k = 1; k < frames; ++k) {
        for (size_t i = 0; i < copies.size(); ++i)
            if (!done[i] && copies[i]->step(kTicksPerFrame) >= 0) done[i] = true;
        if (standIn.getOpacity() != node.getOpacity() || standIn.isVisible() != node.isVisible()) return {};
        out.push_back(standIn.nodeToParentTransform());
    }
    return out;
}

std::vector<Affine> relative(const std::vector<Affine>& ahead, const Affine& parentWorld) {
    std::vector<Affine> out;
    if (ahead.empty()) return out;
    out.reserve(ahead.size());
    // Drawn commands already contain parentWorld * ahead[0], so that is undone before each
    // placement is applied. Under an identity parent, a slide from x = 10 to x = 14 gives a shift
    // of 4.
    const Affine undo = (parentWorld * ahead[0]).inverse();
    for (const Affine& local : ahead) out.push_back(parentWorld * local * undo);
    return out;
}

}  // namespace eng::motion
