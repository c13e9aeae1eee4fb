#include "screens/SplaceScreen.h"

#include "engine/Director.h"
#include "shell/Globals.h"
#include "shell/ScreenFlow.h"

std::vector<std::string> SplaceScreen::pictures() {
    return {"portrait-splash-screen.png", "portrait_splash_screen.png"};
}

bool SplaceScreen::init() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 centre{win.width * 0.5f, win.height * 0.5f};
    const float sx = design::sx();
    const float sy = design::sy();

    // Two different files: a hyphenated back picture and an underscored front one.
    const std::vector<std::string> files = pictures();
    back_ = addChild(eng::Sprite::create(files[0]));
    back_->setPosition(centre);
    back_->setScale(sx, sy);
    front_ = addChild(eng::Sprite::create(files[1]));
    front_->setPosition(centre);
    front_->setScale(sx, sy);

    scheduleOnce([this](float) { newGame(); }, kShowSeconds, "newGame");

    // The layer scales about the window centre: lift it and squeeze it, and
    // stretch the back picture so it still fills the squeezed layer.
    setPosition(getPositionX(), getPositionY() + 113 * sy);
    setScaleY(getScaleY() * 0.76f);
    back_->setScaleY(back_->getScaleY() * 1.35f);
    return true;
}

void SplaceScreen::newGame() { flow::mainMenu(); }
