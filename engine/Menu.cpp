/*
 * Draws picture buttons and turns touches into their callbacks. Each Menu registers one swallowing
 * touch listener, looks up the item under the finger and keeps it in selectedItem_ while the touch
 * lasts; the items register no listeners of their own. The selection follows the finger, so the
 * item that fires is the one under it at release, which need not be the one first pressed.
 */
#include "engine/Menu.h"

#include "engine/Director.h"

namespace eng {

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                                     Callback cb) {
    return std::make_unique<MenuItemImage>(normal, selected, std::move(cb));
}

MenuItemImage::MenuItemImage(const std::string& normal, const std::string& selected, Callback cb)
    : normal_(normal), selectedImage_(selected.empty() ? normal : selected), callback_(std::move(cb)) {
    setAnchorPoint({0.5f, 0.5f});
    Backend* b = Director::getInstance()->backend();
    // The size comes from the normal picture, and draw uses it for both, so a selected picture of
    // another size is drawn at the normal one's size.
    setContentSize(b ? b->imageSize(normal_) : Size{});
}

void MenuItemImage::selected() { selected_ = true; }
void MenuItemImage::unselected() { selected_ = false; }

void MenuItemImage::activate() {
    if (enabled_ && callback_) {
        auto cb = callback_;  // the callback may remove this item
        cb(this);
    }
}

void MenuItemImage::draw(FrameList& out, const Affine& world, float opacity) const {
    const std::string& file = selected_ ? selectedImage_ : normal_;
    if (file.empty() || opacity <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.file = file;
    c.width = getContentSize().width;
    c.height = getContentSize().height;
    c.opacity = opacity;
    c.color = getColor();
    c.transform = world;
    out.commands.push_back(std::move(c));
}

std::unique_ptr<Menu> Menu::create(std::vector<std::unique_ptr<MenuItemImage>> items) {
    auto menu = std::make_unique<Menu>();
    int i = 0;
    // The position in the list becomes the z order, so later items lie above earlier ones.
    for (auto& item : items) menu->addChild(std::move(item), i++);
    return menu;
}

Menu::Menu() {
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    TouchListener l;
    l.swallowTouches = true;
    l.onTouchBegan = [this](Touch* t) {
        // Returning false here or below leaves the touch unclaimed, and the dispatcher goes on to
        // offer it to nodes further down.
        if (!enabled_ || !ancestorsVisible()) return false;
        selectedItem_ = itemAt(t->getLocation());
        if (!selectedItem_) return false;
        selectedItem_->selected();
        return true;
    };
    l.onTouchMoved = [this](Touch* t) {
        // This is null when the finger is off all items. The menu still holds the claim then, so
        // sliding back onto an item selects it again.
        MenuItemImage* now = itemAt(t->getLocation());
        if (now == selectedItem_) return;
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = now;
        if (selectedItem_) selectedItem_->selected();
    };
    l.onTouchEnded = [this](Touch* t) {
        MenuItemImage* item = selectedItem_;
        // Cleared before the callback runs, because the callback may remove the item or the whole
        // menu. For the same reason activate comes last and no member is used after it.
        selectedItem_ = nullptr;
        if (!item) return;
        item->unselected();
        // Looking the item up again also stops one that was hidden or disabled during the touch
        // from firing.
        if (itemAt(t->getLocation()) == item) item->activate();
    };
    listener_ = Director::getInstance()->getEventDispatcher()->addTouchListener(std::move(l), this);
}

Menu::~Menu() = default;

void Menu::onEnter() { Node::onEnter(); }

bool Menu::ancestorsVisible() const {
    // Starts at the menu itself and climbs to the root, since a hidden parent does not change the
    // menu's own flag.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    // Item boxes are compared in the menu's own space, so the touch point is converted once,
    // before the loop.
    Vec2 local = convertToNodeSpace(world);
    const auto& kids = getChildren();
    // Goes from the last child to the first, so where items overlap the one drawn on top wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        // Skipping instead of stopping means that a hidden or disabled item does not shield an
        // enabled one beneath it.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

}  // namespace eng
