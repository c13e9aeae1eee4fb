/*
 * Pins the engine's actions to whole frames of 1/60 s: when they end and in what state they leave
 * their node. The tests put actions on nodes of a running scene and step the clock with frames(n).
 * Timing is read from markers that record the frame they fired in, or from the node's state and
 * its count of running actions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace eng;

namespace {

class ActionTiming : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = scene->addChild(Node::create());
    }
    // Frame numbers (1-based) at which each marker callback fired.
    std::vector<uint64_t> fired;
    ActionPtr mark() {
        // While a callback runs, the director's counter still holds the finished frames only, so
        // the frame under way is one more.
        return CallFunc::create([this] { fired.push_back(director()->frames() + 1); });
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// A delay ends on the first frame that reaches it: 0.02 s is 1.2 frames, so frame 2, and even 0
// needs frame 1. As a float, 0.6f lies slightly above 0.6 and must still end on frame 36, not 37.
TEST_F(ActionTiming, DelaysEndOnTheExactFrame) {
    struct Case {
        float delay;
        uint64_t frame;
    } cases[] = {{0.6f, 36}, {0.1f, 6}, {1.0f, 60}, {0.15f, 9}, {0.0f, 1}, {1.0f / 60, 1}, {0.02f, 2}};
    for (auto c : cases) {
        fired.clear();
        node->runAction(Sequence::create(DelayTime::create(c.delay), mark()));
        frames(70);
        ASSERT_EQ(fired.size(), 1u) << c.delay;
        // The counter runs on across the cases, so its value from before these 70 frames is taken
        // off.
        EXPECT_EQ(fired[0] - (director()->frames() - 70), c.frame) << "delay " << c.delay;
    }
}

TEST_F(ActionTiming, LeftOverTimeCarriesIntoTheNextMember) {
    // 100 steps of 0.03 s (1.8 frames each) must end exactly at 3.0 s, not drift.
    std::vector<ActionPtr> steps;
    // If each step were rounded up to 2 whole frames, the chain would take 200 frames instead of
    // 180.
    for (int i = 0; i < 100; ++i) steps.push_back(DelayTime::create(0.03f));
    steps.push_back(mark());
    node->runAction(Sequence::create(std::move(steps)));
    frames(179);
    EXPECT_TRUE(fired.empty());
    frames(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], 180u);
}

TEST_F(ActionTiming, ZeroLengthMembersCompleteInTheSameStep) {
    node->runAction(Sequence::create(Place::create({5, 5}), ScaleTo::create(0, 2.0f), mark(), DelayTime::create(0.1f),
                                     FadeTo::create(0, 254), mark()));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    ASSERT_EQ(fired.size(), 1u);
    // The delay began with frame 1, not after it, so five more frames complete its six.
    frames(5);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], 6u);
    EXPECT_EQ(node->getOpacity(), 254);
}

// Actions on one node run side by side: the first ends on frame 6 and the second on frame 12, each
// leaving the count in that very step.
TEST_F(ActionTiming, NodeIsBusyFromRunUntilTheStepItsLastActionEnds) {
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->runAction(DelayTime::create(0.1f));
    node->runAction(DelayTime::create(0.2f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);  // busy at once, before any frame
    frames(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->runAction(RepeatForever::create(DelayTime::create(0.1f)));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, RepeatCountsAndTheHugeRepeatRunsOn) {
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    frames(17);
    EXPECT_EQ(calls, 2);
    frames(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    calls = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })),
                                   4294967295u));
    // 600 frames are 10 s, or 20 rounds of 0.5 s. The repeat count is the largest 32-bit unsigned
    // value and must not wrap or end the action early.
    frames(600);
    EXPECT_EQ(calls, 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

// The parts take 30, 12, 18 and 12 frames, each starting where the one before ended.
TEST_F(ActionTiming, MovesScalesAndJumpsEndWhereTheySay) {
    node->setPosition(10, 10);
    node->runAction(Sequence::create(MoveTo::create(0.5f, {100, 200}), MoveBy::create(0.2f, {-10, 5}),
                                     JumpBy::create(0.3f, {0, 0}, 5, 1), ScaleTo::create(0.2f, 0.5f, 2.0f)));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 200));
    frames(12);
    EXPECT_FLOAT_EQ(node->getPositionX(), 90);
    EXPECT_FLOAT_EQ(node->getPositionY(), 205);
    frames(8);
    EXPECT_GT(node->getPositionY(), 205);  // in the air
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 205);
    frames(12);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
}

// A jump that kept working from its first start point would pull the node back towards (0, 0).
TEST_F(ActionTiming, AJumpFollowsANodeMovedWhileItRuns) {
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(Sequence::create(JumpBy::create(0.5f, {0, 0}, 5, 1), DelayTime::create(0.2f))));
    frames(10);
    // Moving a bobbing node shifts the whole bob; it lands relative to the new place.
    node->setPosition(node->getPosition() + Vec2(300, 400));
    frames(32);  // the jump has landed, the delay runs
    EXPECT_FLOAT_EQ(node->getPositionX(), 300);
    EXPECT_NEAR(node->getPositionY(), 400, 1e-3);
}

// Each picture lasts 3 frames. Looking after 1, 4 and 7 frames keeps clear of the changes at 3 and
// 6.
TEST_F(ActionTiming, FrameAnimationShowsEachFrameForItsDelay) {
    auto sprite = Sprite::create("a.png");
    Sprite* s = scene->addChild(std::move(sprite));
    s->runAction(Animate::create(Animation{{"f1.png", "f2.png", "f3.png"}, 0.05f}));
    frames(1);
    EXPECT_EQ(s->getTexture(), "f1.png");
    frames(3);
    EXPECT_EQ(s->getTexture(), "f2.png");
    frames(3);
    EXPECT_EQ(s->getTexture(), "f3.png");
    frames(2);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, EasedSequenceStillEndsInPlace) {
    node->setPosition(50, 50);
    node->runAction(EaseBounceInOut::create(Sequence::create(DelayTime::create(3.0f), JumpBy::create(5.0f, {0, 0}, 5, 2))));
    // 3 s and 5 s make 480 frames. The bounce runs the sequence's time back and forth, so the jump
    // must come out at its start height even after backward steps.
    frames(480);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    EXPECT_FLOAT_EQ(EaseBounceInOut::ease(0), 0);
    EXPECT_FLOAT_EQ(EaseBounceInOut::ease(1), 1);
}

// The node goes away while its own sequence is being stepped, and the frames after that must cope.
// Whether the second callback still runs is left open.
TEST_F(ActionTiming, ACallbackMayRemoveItsOwnNode) {
    Node* doomed = scene->addChild(Node::create());
    bool after = false;
    doomed->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                       CallFunc::create([&] { after = true; })));
    frames(3);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only `node` is left
    (void)after;
}

}  // namespace
