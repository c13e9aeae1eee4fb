#pragma once
// The colour theme choice, pushed over the main menu or the pause screen. A
// choice is stored the moment its thumbnail is tapped; closing stores nothing.
#include <array>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/MenuScreen.h"
#include "shell/ThemeTable.h"

class Theme : public MenuScreen<Theme, "Theme"> {
public:
    static constexpr int kThemeCount = themes::kCount;

    static Pictures pictures();
    bool init();

private:
    void onTouch() override;
    void onBackKey() override;
    void choose(int theme);
    // The pop has been asked for.
    void leaving();
    // The glow marks the current theme's thumbnail; a theme number out of range
    // (a damaged record) has no thumbnail, so the glow is parked.
    void placeGlow();
    eng::Sprite* glow() const { return items_[0]; }

    // The panel and the title are built once and never change; the
    // background follows the theme and the close button answers taps.
    eng::Sprite* background_ = nullptr;
    eng::Sprite* closeButton_ = nullptr;
    // Element 0 is the glow, element n the thumbnail of theme n.
    std::array<eng::Sprite*, kThemeCount + 1> items_{};
    int index_ = 0;
};
