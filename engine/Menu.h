/*
 * Declares a picture button and the menu that operates it. The menu does the touch handling and
 * drives its items through selected, unselected and activate, while an item keeps its pictures,
 * its state and its callback. Items are built first and then moved into Menu::create, which makes
 * them children of the menu.
 */
#pragma once
// Menus of picture items. A menu claims and swallows a touch that begins on one
// of its enabled, visible items; the item's callback fires when the touch ends
// on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node*)>;
    static std::unique_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                                 Callback cb = nullptr);
    MenuItemImage(const std::string& normal, const std::string& selected, Callback cb);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // May be called from within the running callback, since activate calls a copy.
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // Changes only which picture is drawn; the callback runs from activate alone.
    void selected();
    void unselected();
    void activate();
    bool isSelected() const { return selected_; }
    const std::string& getNormalImage() const { return normal_; }
    void draw(FrameList& out, const Affine& world, float opacity) const override;

private:
    std::string normal_, selectedImage_;
    Callback callback_;
    // Checked both in the menu's hit test and in activate, so a direct call to activate on a
    // disabled item does nothing either.
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
public:
    static std::unique_ptr<Menu> create(std::vector<std::unique_ptr<MenuItemImage>> items);
    // Takes the items as separate arguments, each a unique_ptr passed as an rvalue, and collects
    // them in order, the first ending up lowest.
    template <class... I>
    static std::unique_ptr<Menu> create(std::unique_ptr<MenuItemImage> first, I&&... rest) {
        std::vector<std::unique_ptr<MenuItemImage>> v;
        v.push_back(std::move(first));
        (v.push_back(std::forward<I>(rest)), ...);
        return create(std::move(v));
    }
    Menu();
    ~Menu() override;
    void onEnter() override;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    MenuItemImage* itemAt(Vec2 world) const;
    bool ancestorsVisible() const;
    uint64_t listener_ = 0;
    bool enabled_ = true;
    // Not owned. Null between touches and while the finger is off the items.
    MenuItemImage* selectedItem_ = nullptr;
};

}  // namespace eng
