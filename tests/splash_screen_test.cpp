// The splash screen: its two pictures in the squeezed, lifted layer, and the
// change to the main menu 1.5 s after it starts.
#include "engine/Sprite.h"
#include "screens/SplaceScreen.h"
#include "app/AppDelegate.h"
#include "tests/ShellFixture.h"

namespace {

class SplashScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AppDelegate::setDeviceProfile();
        GameRecord::initFirstLaunch();
        flgBg = flgBgOld = 1;
        flgProgress = 1;
    }
};

TEST_F(SplashScreenTest, ShowsBothPicturesOverEachOtherAboutTheCentre) {
    auto scene = SplaceScreen::createScene();
    EXPECT_EQ(scene->getName(), "SplaceScreen");
    // The child counts are asserts because front() and the index lookups below need them: a wrong
    // count ends the test before a read past the list.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<SplaceScreen*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    // Squeezed about its centre and lifted by 113, the layer shows y 512 at 512 + 113 = 625; the
    // back picture's height comes out at 1.35 * 0.76 = 1.026.
    EXPECT_FLOAT_EQ(layer->getPositionY(), 113);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.76f);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1);

    ASSERT_EQ(layer->getChildrenCount(), 2u);
    auto* back = dynamic_cast<eng::Sprite*>(layer->getChildren()[0]);
    auto* front = dynamic_cast<eng::Sprite*>(layer->getChildren()[1]);
    ASSERT_TRUE(back && front);
    EXPECT_EQ(back->getTexture(), "portrait-splash-screen.png");
    EXPECT_EQ(front->getTexture(), "portrait_splash_screen.png");
    for (const eng::Sprite* s : {back, front}) EXPECT_EQ(s->getPosition(), eng::Vec2(384, 512));
    EXPECT_FLOAT_EQ(back->getScaleX(), 1);
    EXPECT_FLOAT_EQ(back->getScaleY(), 1.35f);
    EXPECT_FLOAT_EQ(front->getScaleX(), 1);
    EXPECT_FLOAT_EQ(front->getScaleY(), 1);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(backend_->missingFiles().empty()) << backend_->missingFiles().front();
}

TEST_F(SplashScreenTest, GivesWayToTheMainMenuAfterOneAndAHalfSecondsWithoutAFade) {
    director()->runWithScene(SplaceScreen::createScene());
    // At 60 frames a second the change is due at frame 90; looking after 89 and after 91 leaves
    // one frame of slack on each side.
    frames(89);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"SplaceScreen"});
    frames(2);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"MainScreen"});
    EXPECT_FALSE(director()->inTransition());
}

TEST_F(SplashScreenTest, TakesNoTouches) {
    director()->runWithScene(SplaceScreen::createScene());
    frames(1);
    auto* events = director()->getEventDispatcher();
    events->touchBegan(0, {384, 512});
    events->touchEnded(0, {384, 512});
    // With the frame above this makes 31 frames, about half a second, so a main menu here could
    // only come from the touch and not from the timer.
    frames(30);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"SplaceScreen"});
    EXPECT_TRUE(eng::Audio::get()->takePlayedEffects().empty());
}

}  // namespace
