#include "screens/Theme.h"

#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "screens/MenuConventions.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

std::vector<std::string> Theme::pictures() {
    std::vector<std::string> files{eng::format("g_bg_%d.png", flgBg), "select_theme_pop.png", "close_button.png",
                                   "theme_select_glow.png"};
    for (int i = 1; i <= kThemeCount; ++i) files.push_back(eng::format("theme_%d.png", i));
    return files;
}

bool Theme::init() {
    setKeypadEnabled(true);
    menu::setInputEnabled(false);
    isPauseGameOver = true;

    auto place = [this](const char* file, float x, float y, int z) { return menu::placeSprite(this, file, x, y, z); };

    background_ = addChild(eng::Sprite::create(eng::format("g_bg_%d.png", flgBg)));
    background_->setPosition(design::pos(384, 512));
    menu::setFullScreenScale(background_);

    place("select_theme_pop.png", 384, 560, 0);
    closeButton_ = place("close_button.png", 710, 870, 100);

    eng::Label* title = addChild(eng::Label::createWithTTF("THEMES", menu::kFont, 100));
    title->setPosition(design::pos(384, 810));
    menu::setStandardScale(title);
    title->setColor(eng::Color3B{244, 207, 4});

    items_[0] = place("theme_select_glow.png", 0, 0, 1);
    for (index_ = 1; index_ <= kThemeCount; ++index_) {
        const themes::Row& t = themes::kRows[index_ - 1];
        items_[index_] = place(eng::format("theme_%d.png", t.number).c_str(), t.thumbX, t.thumbY, 0);
    }
    placeGlow();

    listenForTouches();
    menu::setInputEnabled(true);
    return true;
}

void Theme::placeGlow() {
    if (flgBg >= 1 && flgBg <= kThemeCount)
        glow()->setPosition(items_[flgBg]->getPosition());
    else
        glow()->setPosition(design::parkingPosition());
}

void Theme::onTouch() {
    if (menu::isHit(closeButton_) && menu::isIdle(closeButton_) && menu::isIdle(this)) {
        isPauseGameOver = false;
        clickedSound();
        // The screen is popped after 1.4 s. The closing delay keeps the button from being idle for
        // another second, which blocks both a second close and a late choice.
        closeButton_->runAction(menu::pressFeedback(1.0f, eng::CallFunc::create([this] {
                                                        leaving();
                                                        flow::back();
                                                    }),
                                                    eng::DelayTime::create(1.0f)));
    }

    // A running close feedback blocks the choice; running choice feedback does not.
    if (!menu::isIdle(this) || !menu::isIdle(closeButton_)) return;
    for (index_ = 1; index_ <= kThemeCount; ++index_) {
        // Tapping the current theme does nothing, not even a sound. With flgBg outside 1 to 3, all
        // three thumbnails can be chosen.
        if (index_ != flgBg && menu::isHit(items_[index_])) {
            choose(index_);
            return;
        }
    }
}

void Theme::choose(int theme) {
    clickedSound();
    items_[theme]->runAction(menu::pressFeedback(2.0f));
    glow()->runAction(menu::pressFeedback(2.0f));

    GameRecord::theme.set(theme);
    flgBg = GameRecord::theme();

    background_->setTexture(eng::format("g_bg_%d.png", flgBg));
    glow()->setPosition(items_[theme]->getPosition());
}

void Theme::leaving() {
    // The pop waits for the end of the frame; a back key before then must not
    // pop the screen beneath as well.
    setKeypadEnabled(false);
}

// Pops at once, without press feedback. A theme already chosen stays, since choose has stored it.
void Theme::onBackKey() {
    menu::stopForBackKey(this);
    leaving();
    flow::back();
}
