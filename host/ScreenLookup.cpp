/*
 * Searches the scene graph for drawn nodes by the picture they show and works out where nodes lie
 * in world coordinates. Both picture searches go depth first, a node before its children, and
 * start below `root`, so the root itself is never a result. They share the drawn test and
 * pictureOf(). The searches and the position functions need a non-null node; playAreaOf() accepts
 * a null scene.
 */
#include "host/ScreenLookup.h"

#include <algorithm>

#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play/PlayArea.h"

namespace screen_lookup {

namespace {
bool drawnOnScreen(const eng::Node* n) {
    // Climbs to the top of the graph, since one hidden or zero-scaled ancestor is enough to hide
    // the node.
    for (; n; n = n->getParent())
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    return true;
}
}  // namespace

std::string pictureOf(const eng::Node* n) {
    if (auto* s = dynamic_cast<const eng::Sprite*>(n)) return s->getTexture();
    if (auto* m = dynamic_cast<const eng::MenuItemImage*>(n)) return m->getNormalImage();
    return {};
}

const eng::Node* findPicture(const eng::Node* root, const std::string& picture) {
    for (const eng::Node* child : root->getChildren()) {
        if (drawnOnScreen(child) && pictureOf(child) == picture) return child;
        // An undrawn child is searched as well, but nothing below it can match, because the drawn
        // test looks at its ancestors too.
        if (const eng::Node* found = findPicture(child, picture)) return found;
    }
    return nullptr;
}

namespace {
// Appends to the caller's list, so the recursion fills one vector; a node is added once even if
// `pictures` repeats its name.
void collect(const eng::Node* root, const std::vector<std::string>& pictures, std::vector<const eng::Node*>& out) {
    for (const eng::Node* child : root->getChildren()) {
        if (drawnOnScreen(child) && std::find(pictures.begin(), pictures.end(), pictureOf(child)) != pictures.end())
            out.push_back(child);
        collect(child, pictures, out);
    }
}
}  // namespace

std::vector<const eng::Node*> findPictures(const eng::Node* root, const std::vector<std::string>& pictures) {
    std::vector<const eng::Node*> found;
    collect(root, pictures, found);
    return found;
}

// The middle is taken in the node's own space and then converted, so the transforms above it are
// accounted for.
eng::Vec2 worldCentre(const eng::Node* n) {
    const eng::Size cs = n->getContentSize();
    return n->convertToWorldSpace({cs.width / 2, cs.height / 2});
}

eng::Rect worldBox(const eng::Node* n) {
    const eng::Size cs = n->getContentSize();
    // All four corners are converted because under rotation or mirroring any of them can be the
    // outermost. The result is the upright box around them: a 10 x 4 node turned by 90 degrees
    // gives 4 x 10.
    const eng::Vec2 corners[4] = {n->convertToWorldSpace({0, 0}), n->convertToWorldSpace({cs.width, 0}),
                                  n->convertToWorldSpace({0, cs.height}),
                                  n->convertToWorldSpace({cs.width, cs.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

PlayArea* playAreaOf(const eng::Scene* scene) {
    if (!scene) return nullptr;
    // Looks at direct children only and returns the first match.
    for (eng::Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<PlayArea*>(child)) return p;
    return nullptr;
}

}  // namespace screen_lookup
