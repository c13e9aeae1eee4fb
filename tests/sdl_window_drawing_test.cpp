// What the window draws: a frame equal to the one it shows is neither drawn
// nor presented again, so a still screen costs nothing; anything that changes
// the picture (a node, the overlay, the window being uncovered or resized)
// shows once. On SDL's dummy video driver: no display is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace {

class SdlWindowDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend_ = std::make_unique<eng::SdlBackend>(MERGEFALL_DEFAULT_ASSETS);
        std::string error;
        if (!backend_->open("drawing test", &error)) GTEST_SKIP() << error;
        director()->reset();
        director()->setBackend(backend_.get());
        auto scene = eng::Scene::create("Still");
        brick_ = scene->addChild(eng::Sprite::create("big_bricks_3.png"));
        brick_->setPosition(200, 300);
        director()->runWithScene(std::move(scene));
    }
    void TearDown() override {
        director()->reset();
        director()->setBackend(nullptr);
        backend_.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    // Game steps, each followed by the window's display, as the desktop loop does.
    void steps(int n, const std::vector<eng::DrawCommand>& overlay = {}) {
        for (int i = 0; i < n; ++i) {
            director()->mainLoop();
            backend_->display(overlay);
        }
    }

    std::unique_ptr<eng::SdlBackend> backend_;
    eng::Sprite* brick_ = nullptr;
};

TEST_F(SdlWindowDrawing, AStillScreenIsShownOnceAndEveryChangeOnceMore) {
    steps(30);
    EXPECT_EQ(backend_->shownFrames(), 1u) << "a still screen is shown once";

    brick_->setPosition(220, 300);
    steps(10);
    EXPECT_EQ(backend_->shownFrames(), 2u) << "a node moved";

    eng::DrawCommand veil;
    veil.width = 768;
    veil.height = 1024;
    veil.opacity = 0.5f;
    steps(10, {veil});
    EXPECT_EQ(backend_->shownFrames(), 3u) << "an overlay came up";
    steps(10);
    EXPECT_EQ(backend_->shownFrames(), 4u) << "the overlay went";

    for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
        backend_->pollEvents();
        const uint64_t before = backend_->shownFrames();
        steps(5);
        EXPECT_EQ(backend_->shownFrames(), before + 1) << "the window lost its picture (event " << int(event) << ")";
    }
}

TEST_F(SdlWindowDrawing, NothingDueMeansIdleFramesAndAnActionOrTimerEndsThem) {
    steps(2);
    EXPECT_EQ(director()->idleFrames(), UINT64_MAX) << "nothing scheduled at all";
    brick_->scheduleOnce([](float) {}, 0.5f, "later");
    // Due in 30 frames: the 29 before it have nothing to do.
    EXPECT_EQ(director()->idleFrames(), 29u);
    steps(10);
    EXPECT_EQ(director()->idleFrames(), 19u);
    brick_->runAction(eng::DelayTime::create(1.0f));
    EXPECT_EQ(director()->idleFrames(), 0u) << "a running action is work every frame";
    const uint64_t shown = backend_->shownFrames();
    steps(5);
    EXPECT_EQ(backend_->shownFrames(), shown) << "an action that moves nothing changes no picture";
}

}  // namespace
