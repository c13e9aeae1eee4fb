#include "play/PopupWidget.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "shell/Globals.h"

namespace {

void keysOn(eng::Node* screen, bool on) {
    if (auto* layer = dynamic_cast<eng::Layer*>(screen)) layer->setKeypadEnabled(on);
}

}  // namespace

void PopupWidget::open(eng::Node* screen, PlayPopup kind, int blankZ, std::function<void()> onBlank) {
    screen_ = screen;
    kind_ = kind;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto blank = onBlank ? eng::MenuItemImage::create("bg_blank.png", "bg_blank.png",
                                                      [onBlank](eng::Node*) { onBlank(); })
                         : eng::MenuItemImage::create("bg_blank.png", "bg_blank.png");
    blank->setPosition(win.width / 2, win.height / 2);
    blank->setScale(design::sx(), design::sy());
    auto menu = eng::Menu::create(std::move(blank));
    menu->setPosition(0, 0);
    blank_ = screen->addChild(std::move(menu), blankZ);
    keysOn(screen, false);
}

eng::Sprite* PopupWidget::addPicture(const std::string& file, eng::Vec2 at, eng::Vec2 scale, int z) {
    picture_ = screen_->addChild(eng::Sprite::create(file), z);
    picture_->setPosition(at);
    picture_->setScale(scale.x, scale.y);
    return picture_;
}

eng::Label* PopupWidget::addText(int line, const std::string& text, float size, eng::Color3B colour, eng::Vec2 at,
                                 int z) {
    auto* l = screen_->addChild(eng::Label::createWithTTF(text, "GOTHICB.TTF", size, eng::TextAlign::Center), z);
    l->setColor(colour);
    l->setPosition(at);
    l->setScale(design::sx(), design::stdScaleY());
    text_[line] = l;
    return l;
}

std::vector<eng::MenuItemImage*> PopupWidget::addButtons(std::vector<Button> buttons, int z) {
    std::vector<std::unique_ptr<eng::MenuItemImage>> items;
    std::vector<eng::MenuItemImage*> out;
    for (Button& b : buttons) {
        auto item = eng::MenuItemImage::create(b.picture, b.picture, [tap = std::move(b.onTap)](eng::Node*) { tap(); });
        item->setPosition(b.at);
        item->setScale(b.scale.x, b.scale.y);
        out.push_back(item.get());
        items.push_back(std::move(item));
    }
    auto menu = eng::Menu::create(std::move(items));
    menu->setPosition(0, 0);
    buttons_ = screen_->addChild(std::move(menu), z);
    return out;
}

void PopupWidget::close(bool keysBack) {
    if (blank_) blank_->removeFromParent();
    if (picture_) picture_->removeFromParent();
    for (eng::Label*& l : text_) {
        if (l) l->removeFromParent();
        l = nullptr;
    }
    if (buttons_) buttons_->removeFromParent();
    blank_ = nullptr;
    picture_ = nullptr;
    buttons_ = nullptr;
    kind_ = PlayPopup::None;
    if (keysBack && screen_) keysOn(screen_, true);
}
