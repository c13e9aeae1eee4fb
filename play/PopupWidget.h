#pragma once
// The one popup every popup of the play screen is: a full-screen blank that
// takes every touch meant for what lies under it, a picture, up to three
// lines of text and a row of buttons, all children of the screen while open.
// The level-up popup and the offers (hammer, discard, gift) are built on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "play/PlaySnapshot.h"

class PopupWidget {
public:
    static constexpr int kTextLines = 3;

    // Opens it over `screen` (whose keys are off while it is open) with the
    // blank at `blankZ`; a tap on the blank runs `onBlank`, if there is one.
    void open(eng::Node* screen, PlayPopup kind, int blankZ, std::function<void()> onBlank);
    // Its parts, in the order they are added (the order of the screen's texts).
    eng::Sprite* addPicture(const std::string& file, eng::Vec2 at, eng::Vec2 scale, int z);
    eng::Label* addText(int line, const std::string& text, float size, eng::Color3B colour, eng::Vec2 at, int z);
    struct Button {
        const char* picture;
        eng::Vec2 at;
        eng::Vec2 scale;
        std::function<void()> onTap;
    };
    // One menu of buttons; returns them in the order given.
    std::vector<eng::MenuItemImage*> addButtons(std::vector<Button> buttons, int z);
    // Removes every part; the screen's keys come back on when `keysBack`.
    void close(bool keysBack);

    bool isOpen() const { return kind_ != PlayPopup::None; }
    PlayPopup kind() const { return kind_; }

private:
    friend struct PlayAreaAccess;

    eng::Node* screen_ = nullptr;
    PlayPopup kind_ = PlayPopup::None;
    eng::Menu* blank_ = nullptr;
    eng::Sprite* picture_ = nullptr;
    eng::Label* text_[kTextLines]{};
    eng::Menu* buttons_ = nullptr;
};
