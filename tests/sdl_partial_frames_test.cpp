// The window draws a frame only where it changed, over the picture it keeps;
// what it then shows must be, pixel for pixel, the frame drawn whole. Played
// through every screen: the splash, a merge, a popup growing in, the pause
// and game over screens, a theme chosen on the menu and the window resized
// (with bars, then without), each way the window keeps its picture; on SDL's
// dummy video driver, so no display is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/backend/render/FrameRenderer.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "screens/GameOver.h"
#include "screens/MainScreen.h"
#include "screens/PauseGame.h"
#include "screens/SplaceScreen.h"
#include "screens/Theme.h"
#include "tests/PlayFixture.h"

namespace {

using Keeping = eng::SdlBackend::Keeping;

const char* keepingName(Keeping k) { return k == Keeping::Texture ? "Texture" : "WindowPixels"; }

class PartialFrames : public PlayTest, public ::testing::WithParamInterface<Keeping> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        window_ = std::make_unique<eng::SdlBackend>(MERGEFALL_DEFAULT_ASSETS);
        std::string error;
        if (!window_->open("partial frames test", &error)) GTEST_SKIP() << error;
        ASSERT_TRUE(window_->keepIn(GetParam())) << keepingName(GetParam());
        director()->setBackend(window_.get());
    }
    void TearDown() override {
        PlayTest::TearDown();
        wholeDrawer_.reset();
        if (wholeRenderer_) SDL_DestroyRenderer(wholeRenderer_);
        if (whole_) SDL_FreeSurface(whole_);
        window_.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }

    // Game steps, each shown as the desktop loop shows it; every `every`th
    // shown frame is compared with the same frame drawn whole.
    void show(int n, const std::string& moment, int every = 5) {
        for (int i = 0; i < n; ++i) {
            director()->mainLoop();
            window_->pollEvents();
            if (window_->display() && ++shown_ % every == 0) expectDrawnWhole(moment);
            if (HasFatalFailure()) return;
        }
        expectDrawnWhole(moment + ", at its end");
    }

    void expectDrawnWhole(const std::string& moment) {
        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(window_->readShown(&shown, &w, &h)) << moment;
        // The reference is drawn in the format the window keeps, as blending
        // rounds differently from one format to another.
        const Uint32 format = GetParam() == Keeping::Texture
                                  ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)
                                  : SDL_GetWindowSurface(window_->window())->format->format;
        if (!whole_ || whole_->w != w || whole_->h != h || whole_->format->format != format) {
            wholeDrawer_.reset();
            if (wholeRenderer_) SDL_DestroyRenderer(wholeRenderer_);
            if (whole_) SDL_FreeSurface(whole_);
            whole_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
            ASSERT_NE(whole_, nullptr);
            wholeRenderer_ = SDL_CreateSoftwareRenderer(whole_);
            ASSERT_NE(wholeRenderer_, nullptr);
            wholeDrawer_ = std::make_unique<eng::FrameRenderer>(wholeRenderer_, MERGEFALL_DEFAULT_ASSETS);
            wholeDrawer_->scaleAhead(true);
        }
        wholeDrawer_->draw(window_->shownFrame(), w, h);
        SDL_RenderFlush(wholeRenderer_);
        std::vector<uint32_t> drawn(static_cast<size_t>(w) * h);
        ASSERT_EQ(SDL_RenderReadPixels(wholeRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, drawn.data(), w * 4), 0);
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (((shown[i] ^ drawn[i]) & 0x00FFFFFFu) == 0) continue;
                if (differ++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(differ, 0) << moment << ": " << differ << " pixels of " << w << " x " << h
                             << " differ from the frame drawn whole, the first at (" << firstX << ", " << firstY << ")";
        ++compared_;
    }

    static void tap(eng::Vec2 p) {
        down(p);
        director()->mainLoop();
        up(p);
    }
    void resize(int w, int h) {
        SDL_SetWindowSize(window_->window(), w, h);
        window_->pollEvents();
    }

    std::unique_ptr<eng::SdlBackend> window_;
    SDL_Surface* whole_ = nullptr;
    SDL_Renderer* wholeRenderer_ = nullptr;
    std::unique_ptr<eng::FrameRenderer> wholeDrawer_;
    int shown_ = 0, compared_ = 0;
};

TEST_P(PartialFrames, LookAsTheFrameDrawnWholeOnEveryScreenThroughAMergeAPopupAThemeAndAResize) {
    director()->runWithScene(SplaceScreen::createScene());
    show(40, "the splash");

    store()->setIntegerForKey("globleHammer", 0);
    setColumn(0, {2});
    start();
    show(10, "the play screen");

    giveCurrent(2);
    dropOn(0);
    const uint64_t partialBefore = window_->partialFrames();
    show(90, "a merge");
    EXPECT_GT(window_->partialFrames(), partialBefore + 20) << "the merge is drawn in parts";
    EXPECT_EQ(tags(0)[0], 3) << "the two bricks merged into the next brick";

    // With no hammer left, the hammer button offers one in a popup that grows in.
    tap(in().hammerButton->getPosition());
    ASSERT_EQ(in().offerPopup, PlayArea::Popup::HammerOffer);
    show(50, "the hammer offer growing in");

    director()->pushScene(PauseGame::createScene());
    show(40, "the pause screen");
    director()->runWithScene(GameOver::createScene());
    show(40, "the game over screen");

    director()->runWithScene(MainScreen::createScene());
    show(30, "the main menu");
    director()->pushScene(Theme::createScene());
    show(40, "the theme selection");
    tap({564, 640});  // the second theme's thumbnail
    ASSERT_EQ(flgBg, 2);
    show(40, "the second theme chosen");

    director()->popScene();
    resize(700, 500);  // wider than the game's shape: bars beside it
    show(40, "a wide window with bars");
    const uint64_t partialWithBars = window_->partialFrames();
    show(40, "a wide window with bars, later");
    EXPECT_GT(window_->partialFrames(), partialWithBars) << "the menu's pulse is drawn in parts beside bars";
    resize(300, 520);
    show(40, "a narrow window");
    EXPECT_GT(compared_, 50);
}

TEST_P(PartialFrames, APictureCutByTheGameAreasEdgeLooksTheSameWhereAPartIsDrawnAnew) {
    // In a window with bars, bricks larger than life hang over the game
    // area's left and bottom edges, where the area's clip cuts them; a small
    // one passes over them, so that parts of them are drawn anew.
    resize(700, 500);
    auto scene = eng::Scene::create("Edges");
    scene->addChild(eng::Sprite::create("g_bg_1.png"))->setPosition(384, 512);
    for (eng::Vec2 at : {eng::Vec2{10, 500}, eng::Vec2{400, 15}}) {
        eng::Sprite* big = scene->addChild(eng::Sprite::create("big_bricks_5.png"));
        big->setPosition(at);
        big->setScale(1.7f, 1.3f);
    }
    eng::Sprite* small = scene->addChild(eng::Sprite::create("big_bricks_2.png"));
    small->setScale(0.6f);
    director()->runWithScene(std::move(scene));
    show(2, "the edges drawn whole");
    const uint64_t partialBefore = window_->partialFrames();
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i) / 39;
        small->setPosition(i < 20 ? eng::Vec2{10 + 300 * t, 520} : eng::Vec2{400, 30 + 500 * (t - 0.5f)});
        show(1, "a brick passing over the cut ones", 1);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(window_->partialFrames(), partialBefore + 30);
}

INSTANTIATE_TEST_SUITE_P(Window, PartialFrames, ::testing::Values(Keeping::WindowPixels, Keeping::Texture),
                         [](const auto& info) { return std::string(keepingName(info.param)); });

}  // namespace
