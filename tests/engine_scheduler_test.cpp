/*
 * Checks, in whole frames at 60 a second, when one-shot and repeating timers, per-frame updates
 * and posted work run. A test arms something on a node in a running scene, steps the loop with
 * frames(n), then compares the frame numbers its callbacks recorded with the expected ones. The
 * parameterised suite repeats the one-shot check from different points of a frame. Callbacks
 * capture test locals by reference, so they must not run after the test body ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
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
    // The number of the frame being run, for use inside callbacks: frames() does not yet count
    // that frame, hence the + 1.
    uint64_t now() const { return director()->frames() + 1; }
    Node* node = nullptr;
};

TEST_F(Timers, OneShotFiresOnceAfterItsDelay) {
    std::vector<uint64_t> at;
    node->scheduleOnce([&](float) { at.push_back(now()); }, 0.6f, "step");
    EXPECT_TRUE(node->isScheduled("step"));
    frames(100);
    // 0.6 s * 60 = 36 frames, counted from before the first frame.
    EXPECT_EQ(at, std::vector<uint64_t>{36});
    EXPECT_FALSE(node->isScheduled("step"));
}

TEST_F(Timers, AskingAgainForAPendingNameRestartsItsWait) {
    std::vector<uint64_t> at;
    node->scheduleOnce([&](float) { at.push_back(now()); }, 0.6f, "step");
    frames(20);
    node->scheduleOnce([&](float) { at.push_back(now()); }, 0.6f, "step");
    frames(100);
    // Armed again after frame 20, so 20 + 36 = 56; a single entry also shows that the first
    // request at 36 was replaced, not kept beside the new one.
    EXPECT_EQ(at, std::vector<uint64_t>{56});
}

TEST_F(Timers, AStepThatAsksForItsNextStepWaitsTheWholeDelayAgain) {
    std::vector<uint64_t> at;
    std::function<void(float)> step = [&](float) {
        at.push_back(now());
        // Re-arms its own name from inside its callback, so the firing timer must not swallow the
        // new request. The size check ends the chain after three steps.
        if (at.size() < 3) node->scheduleOnce(step, 0.6f, "cascade");
    };
    node->scheduleOnce(step, 0.6f, "cascade");
    frames(200);
    EXPECT_EQ(at, (std::vector<uint64_t>{36, 72, 108}));
}

// Where in a frame a timer is armed: between frames (where input arrives), in
// work posted to the main thread, in an action callback, in a per-frame update
// or in another timer's callback.
enum class Phase { Input, Posted, Action, Update, Timer };

struct ArmCase {
    const char* name;
    Phase phase;
    double seconds;
};
// GoogleTest finds this overload through ArmCase's namespace and prints the case name instead of
// raw bytes.
void PrintTo(const ArmCase& k, std::ostream* os) { *os << k.name; }

class ArmedIn : public Timers, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(ArmedIn, FiresExactlyTheDelayInFramesAfterTheFrameThatArmedIt) {
    const ArmCase& k = GetParam();
    uint64_t armedIn = 0;
    std::vector<uint64_t> at;
    // Inside a frame that frame counts; between frames the last frame run does.
    auto arm = [&](bool inFrame) {
        armedIn = director()->frames() + (inFrame ? 1 : 0);
        node->scheduleOnce([&](float) { at.push_back(now()); }, static_cast<float>(k.seconds), "t");
    };
    struct Updating : Node {
        std::function<void()> once;
        void update(float) override {
            // Emptied before the call, so later updates do not arm the timer again and move its
            // deadline.
            if (once) std::exchange(once, nullptr)();
        }
    };
    auto* updating = node->addChild(std::make_unique<Updating>());
    // Makes the frame count non-zero, so that even the Input case, which records the last frame
    // run, passes the armedIn check below.
    frames(3);
    switch (k.phase) {
        case Phase::Input: arm(false); break;
        case Phase::Posted: director()->getScheduler()->runOnMainThread([&] { arm(true); }); break;
        case Phase::Action: node->runAction(CallFunc::create([&] { arm(true); })); break;
        case Phase::Update:
            updating->once = [&] { arm(true); };
            updating->scheduleUpdate();
            break;
        // The first timer takes 3 frames, so "t" is armed in frame 6.
        case Phase::Timer: node->scheduleOnce([&](float) { arm(true); }, 0.05f, "first"); break;
    }
    frames(200);
    ASSERT_NE(armedIn, 0u);
    // Delays round to the nearest frame: 0.38 s is 22.8 frames, so 23; 0.02 s is 1.2, so 1; 0.01 s
    // is 0.6, also 1.
    EXPECT_EQ(at, std::vector<uint64_t>{armedIn + static_cast<uint64_t>(std::lround(k.seconds * 60))});
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    EveryPhase, ArmedIn,
    ::testing::Values(ArmCase{"inputOneSecond", Phase::Input, 1.0}, ArmCase{"postedOneSecond", Phase::Posted, 1.0},
                      ArmCase{"actionOneSecond", Phase::Action, 1.0}, ArmCase{"updateOneSecond", Phase::Update, 1.0},
                      ArmCase{"timerOneSecond", Phase::Timer, 1.0}, ArmCase{"updateCascadeStep", Phase::Update, 0.6},
                      ArmCase{"actionBlowSound", Phase::Action, 0.38}, ArmCase{"timerBlowSound", Phase::Timer, 0.38},
                      ArmCase{"updateOneFrameAndABit", Phase::Update, 0.02},
                      ArmCase{"inputUnderAFrame", Phase::Input, 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Timers, ARepeatingTimerKeepsItsLeftoverTime) {
    // One and a half frames apart: due at 1.5, 3, 4.5, 6, ... frames, each at its nearest frame.
    std::vector<uint64_t> at;
    director()->getScheduler()->schedule(node, "r", [&](float) { at.push_back(now()); }, 1500, false);
    frames(9);
    // Halves round up: 1.5 to 2, 4.5 to 5, 7.5 to 8. Counting anew from each firing would give 2,
    // 4, 6, 8 instead.
    EXPECT_EQ(at, (std::vector<uint64_t>{2, 3, 5, 6, 8, 9}));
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
    // Long enough for "a", due at frame 6, to show up if it had survived.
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
    // 15 frames before the stop and 15 after make the 30 of 0.5 s; the 1000 in between count
    // neither for the timer nor in now().
    EXPECT_EQ(at, std::vector<uint64_t>{30});
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 600);
}

}  // namespace
