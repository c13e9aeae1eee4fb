#include "host/ScreenLookup.h"

#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play/PlayArea.h"

namespace screen_lookup {

namespace {
bool drawnOnScreen(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    return true;
}
}  // namespace

const eng::Node* findPicture(const eng::Node* root, const std::string& picture) {
    for (const eng::Node* child : root->getChildren()) {
        const std::string* shown = nullptr;
        if (auto* s = dynamic_cast<const eng::Sprite*>(child)) shown = &s->getTexture();
        if (auto* m = dynamic_cast<const eng::MenuItemImage*>(child)) shown = &m->getNormalImage();
        if (shown && *shown == picture && drawnOnScreen(child)) return child;
        if (const eng::Node* found = findPicture(child, picture)) return found;
    }
    return nullptr;
}

eng::Vec2 worldCentre(const eng::Node* n) {
    const eng::Size cs = n->getContentSize();
    return n->convertToWorldSpace({cs.width / 2, cs.height / 2});
}

PlayArea* playAreaOf(const eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<PlayArea*>(child)) return p;
    return nullptr;
}

}  // namespace screen_lookup
