#include "host/KeyboardPlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "host/ScreenLookup.h"
#include "play/PlayArea.h"
#include "shell/Globals.h"
#include "shell/ThemeTable.h"

using screen_lookup::findPicture;
using screen_lookup::findPictures;
using screen_lookup::playAreaOf;
using screen_lookup::worldBox;
using screen_lookup::worldCentre;

namespace {

using K = eng::PlayKey;

// Everything a player can press on the menu screens and the popups, by picture:
// the buttons, and a thumbnail per theme.
const std::vector<std::string> kButtons = [] {
    std::vector<std::string> buttons = {
        "play_button.png",        "more_game_button.png", "sound_on_button.png", "sound_off_button.png",
        "rateus_button.png",      "main_color_button.png", "g_home_button.png",  "g_sound_on_button.png",
        "g_sound_off_button.png", "btn_1.png",            "btn_2.png",           "btn_4.png",
        "color_button.png",       "info_button.png"};
    for (const themes::Row& theme : themes::kRows) buttons.push_back(eng::format("theme_%d.png", theme.number));
    for (const char* popup : {"yes_button.png", "no_button.png", "close_button.png"}) buttons.push_back(popup);
    return buttons;
}();
// While a popup's full-screen blank is up, only the popup's own buttons count.
const std::vector<std::string> kPopupButtons = {"yes_button.png", "no_button.png", "close_button.png"};
// The button the ring starts on, where the screen has one of these.
const std::vector<std::string> kFirstChoice = {"play_button.png", "btn_4.png", "btn_1.png", "yes_button.png"};

bool popupUp(const eng::Scene* scene) { return findPicture(scene, "bg_blank.png") != nullptr; }

// The screen's buttons in reading order: top row first, left to right.
std::vector<const eng::Node*> buttonsOf(const eng::Scene* scene) {
    std::vector<const eng::Node*> found = findPictures(scene, popupUp(scene) ? kPopupButtons : kButtons);
    std::stable_sort(found.begin(), found.end(), [](const eng::Node* a, const eng::Node* b) {
        const eng::Vec2 pa = worldCentre(a), pb = worldCentre(b);
        if (std::abs(pa.y - pb.y) > 30) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return found;
}

bool playScreenTakesKeys(const PlaySnapshot& play) {
    return play.popup == PlayPopup::None && !isPauseGameOver &&
           eng::Director::getInstance()->getEventDispatcher()->isEnabled();
}

eng::Scene* runningScene() {
    auto* director = eng::Director::getInstance();
    return director->inTransition() ? nullptr : director->getRunningScene();
}

}  // namespace

void KeyboardPlay::tap(eng::Vec2 at) {
    using E = eng::InputEvent::Kind;
    deliver_({E::Down, kTouchId, at});
    deliver_({E::Up, kTouchId, at});
}

void KeyboardPlay::sync(eng::Scene* scene, const PlaySnapshot* play) {
    const std::string name = scene ? scene->getName() : "";
    if (name != screen_) {
        screen_ = name;
        focus_ = nullptr;
        holding_ = false;
        column_ = -1;
        hammerColumn_ = -1;
    }
    // An overlay that came up ends the game's touches, and the drop may have
    // been refused: either way the brick is no longer held.
    if (holding_ && (!play || !play->dragging)) {
        holding_ = false;
        column_ = -1;
    }
    if (play && !play->hammerMode) hammerColumn_ = -1;
}

void KeyboardPlay::press(eng::PlayKey key) {
    eng::Scene* scene = runningScene();
    PlayArea* area = playAreaOf(scene);
    std::optional<PlaySnapshot> play;
    if (area) play = area->snapshot();
    sync(scene, play ? &*play : nullptr);
    if (!scene) return;
    ringShown_ = true;
    if (play && playScreenTakesKeys(*play))
        onPlayScreen(*area, key);
    else
        onButtons(scene, key);
}

void KeyboardPlay::hover(PlayArea& area, int column) {
    column = std::clamp(column, 0, PlaySnapshot::kColumns - 1);
    if (!area.aim(column)) return;
    holding_ = true;
    column_ = column;
}

void KeyboardPlay::letGo(PlayArea& area) {
    if (!holding_) return;
    holding_ = false;
    const int column = column_;
    column_ = -1;
    area.drop(column);
}

void KeyboardPlay::chooseHammerColumn(const PlaySnapshot& play, int step) {
    std::vector<int> filled;
    for (int c = 0; c < PlaySnapshot::kColumns; ++c)
        if (play.bricksIn(c) > 0) filled.push_back(c);
    if (filled.empty()) return;
    auto at = std::find(filled.begin(), filled.end(), hammerColumn_);
    if (at == filled.end()) {
        // The first choice: the outermost column on the side of the key.
        hammerColumn_ = step < 0 ? filled.back() : filled.front();
        return;
    }
    const auto i = std::clamp<std::ptrdiff_t>((at - filled.begin()) + step, 0,
                                              static_cast<std::ptrdiff_t>(filled.size()) - 1);
    hammerColumn_ = filled[static_cast<std::size_t>(i)];
}

void KeyboardPlay::onPlayScreen(PlayArea& area, eng::PlayKey key) {
    const PlaySnapshot play = area.snapshot();
    const int digit = key == K::Digit1 ? 0 : key == K::Digit2 ? 1 : key == K::Digit3 ? 2 : key == K::Digit4 ? 3 : -1;
    if (play.hammerMode) {
        if (key == K::Left || key == K::Right) {
            chooseHammerColumn(play, key == K::Left ? -1 : 1);
        } else if (digit >= 0) {
            if (play.bricksIn(digit) > 0) hammerColumn_ = digit;
        } else if (key == K::Enter || key == K::Space || key == K::Down) {
            if (hammerColumn_ < 0) chooseHammerColumn(play, 1);
            if (hammerColumn_ >= 0) area.hammer(hammerColumn_);
        } else if (key == K::H) {
            tap(play.hammerButtonAt);  // a second tap leaves hammer mode
        }
        return;
    }
    switch (key) {
    case K::Left:
    case K::Right: {
        // The brick waits between the two middle columns; the first press
        // takes it to the nearer one on that side.
        const int from = column_ >= 0 ? column_ : (key == K::Left ? 2 : 1);
        hover(area, from + (key == K::Left ? -1 : 1));
        break;
    }
    case K::Digit1:
    case K::Digit2:
    case K::Digit3:
    case K::Digit4: hover(area, digit); break;
    case K::Down:
    case K::Space:
    case K::Enter: letGo(area); break;
    case K::D:
        holding_ = false;
        column_ = -1;
        area.discard();
        break;
    case K::H:
        if (holding_) break;
        tap(play.hammerButtonAt);
        // In hammer mode the ring starts on the leftmost top brick.
        if (const PlaySnapshot after = area.snapshot(); after.hammerMode) chooseHammerColumn(after, 1);
        break;
    case K::P:
        if (!holding_) tap(play.pauseButtonAt);
        break;
    }
}

const eng::Node* KeyboardPlay::focusedButton(eng::Scene* scene) const {
    const std::vector<const eng::Node*> buttons = buttonsOf(scene);
    if (buttons.empty()) return nullptr;
    if (std::find(buttons.begin(), buttons.end(), focus_) != buttons.end()) return focus_;
    for (const std::string& first : kFirstChoice)
        for (const eng::Node* b : buttons)
            if (screen_lookup::pictureOf(b) == first) return b;
    return buttons.front();
}

void KeyboardPlay::onButtons(eng::Scene* scene, eng::PlayKey key) {
    const std::vector<const eng::Node*> buttons = buttonsOf(scene);
    const eng::Node* current = focusedButton(scene);
    if (!current) return;
    if (key == K::Left || key == K::Right) {
        const auto n = static_cast<std::ptrdiff_t>(buttons.size());
        const std::ptrdiff_t i = std::find(buttons.begin(), buttons.end(), current) - buttons.begin();
        focus_ = buttons[static_cast<std::size_t>((i + (key == K::Left ? n - 1 : 1)) % n)];
    } else if (key == K::Enter || key == K::Space) {
        focus_ = current;
        tap(worldCentre(current));
    } else if (key == K::P && scene->getName() == "PauseGame") {
        // P again goes back to the game, as the back key does.
        deliver_({eng::InputEvent::Kind::Back, 0, {}});
    } else {
        focus_ = current;
    }
}

std::optional<eng::Rect> KeyboardPlay::ring() const {
    if (!ringShown_) return std::nullopt;
    eng::Scene* scene = runningScene();
    if (!scene || scene->getName() != screen_) return std::nullopt;
    if (const PlayArea* area = playAreaOf(scene)) {
        const PlaySnapshot play = area->snapshot();
        if (playScreenTakesKeys(play)) {
            if (!play.hammerMode || hammerColumn_ < 0) return std::nullopt;
            const int top = area->hammerTarget(hammerColumn_);
            if (top < 0) return std::nullopt;
            return play.slotBox[hammerColumn_][top];
        }
    }
    const eng::Node* b = focusedButton(scene);
    if (!b) return std::nullopt;
    return worldBox(b);
}

void KeyboardPlay::draw(overlay::Canvas& out) const {
    if (std::optional<eng::Rect> r = ring()) overlay::focusRing(out, *r);
}
