#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Layer.h"

using namespace eng;

namespace {

class Timers : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = runScene()->addChild(Node::create());
    }
    uint64_t now() const { return director()->frames() + 1; }
    Node* node = nullptr;
};

TEST_F(Timers, OneShotFiresOnceAfterItsDelay) {
    std::vector<uint64_t> at;
    node->scheduleOnce([&](float) { at.push_back(now()); }, 0.6f, "step");
    EXPECT_TRUE(node->isScheduled("step"));
    frames(100);
    EXPECT_EQ(at, std::vector<uint64_t>{36});
    EXPECT_FALSE(node->isScheduled("step"));
}

TEST_F(Timers, AskingAgainForAPendingNameRestartsItsWait) {
    std::vector<uint64_t> at;
    node->scheduleOnce([&](float) { at.push_back(now()); }, 0.6f, "step");
    frames(20);
    node->scheduleOnce([&](float) { at.push_back(now()); }, 0.6f, "step");
    frames(100);
    EXPECT_EQ(at, std::vector<uint64_t>{56});
}

TEST_F(Timers, AStepThatAsksForItsNextStepWaitsTheWholeDelayAgain) {
    std::vector<uint64_t> at;
    std::function<void(float)> step = [&](float) {
        at.push_back(now());
        if (at.size() < 3) node->scheduleOnce(step, 0.6f, "cascade");
    };
    node->scheduleOnce(step, 0.6f, "cascade");
    frames(200);
    EXPECT_EQ(at, (std::vector<uint64_t>{36, 72, 108}));
}

TEST_F(Timers, EveryFrameCallbacksAndUpdatesRunUntilStopped) {
    int polls = 0;
    node->schedule([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60);
        ++polls;
    }, "poll");
    frames(10);
    node->unschedule("poll");
    frames(10);
    EXPECT_EQ(polls, 10);

    struct Counting : Node {
        int n = 0;
        void update(float) override { ++n; }
    };
    auto* c = runScene()->addChild(std::make_unique<Counting>());
    frames(1);  // the replaced scene takes over between frames
    c->scheduleUpdate();
    frames(5);
    c->unscheduleUpdate();
    frames(5);
    EXPECT_EQ(c->n, 5);
}

TEST_F(Timers, UnscheduleAllStopsTimersAndUpdate) {
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.1f, "a");
    node->schedule([&](float) { ++fired; }, "b");
    node->unscheduleAllCallbacks();
    frames(20);
    EXPECT_EQ(fired, 0);
}

TEST_F(Timers, WorkPostedToTheMainThreadRunsAtTheNextFrame) {
    int ran = 0;
    director()->getScheduler()->runOnMainThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(Timers, StoppedFrameLoopLosesAndReplaysNothing) {
    std::vector<uint64_t> at;
    node->scheduleOnce([&](float) { at.push_back(now()); }, 0.5f, "t");
    node->runAction(MoveTo::create(1.0f, {600, 0}));
    frames(15);
    director()->stopAnimation();
    frames(1000);
    EXPECT_TRUE(at.empty());
    EXPECT_FLOAT_EQ(node->getPositionX(), 150);
    director()->startAnimation();
    frames(15);
    EXPECT_EQ(at, std::vector<uint64_t>{30});
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 600);
}

}  // namespace
