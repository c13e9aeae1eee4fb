/*
 * Checks how the director swaps, stacks and fades scenes, reading the result from the scene stack,
 * node positions and counters raised by timers and touches. The tests hand a scene to the
 * director, which takes ownership, and step time with frames(), sixty to the second. Replacing or
 * popping takes effect only as a frame runs, so a frame must pass before the stack is read again.
 * Raw node pointers from make() stay usable only while their scene lives.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Layer.h"

using namespace eng;

namespace {

class Screens : public EngineTest {
protected:
    // The scene owns the node, so the pointer written to content outlives the local variable but
    // not the scene.
    std::unique_ptr<Scene> make(const char* name, Node** content = nullptr) {
        auto s = Scene::create(name);
        Node* n = s->addChild(Node::create());
        if (content) *content = n;
        return s;
    }
    // Runs from the bottom of the stack to the top, so a pushed scene comes last.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (Scene* s : director()->stack()) out.push_back(s->getName());
        return out;
    }
};

TEST_F(Screens, ChangesHappenBetweenFrames) {
    director()->runWithScene(make("A"));
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    director()->replaceScene(make("B"));
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    frames(1);
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
}

TEST_F(Screens, ACoveredSceneIsFrozenAndResumesWhereItWas) {
    Node* a = nullptr;
    director()->runWithScene(make("A", &a));
    int timer = 0, touches = 0;
    a->runAction(MoveTo::create(1.0f, {600, 0}));
    a->scheduleOnce([&](float) { ++timer; }, 0.5f, "t");
    TouchListener l;
    l.onTouchBegan = [&](Touch*) { ++touches; return true; };
    director()->getEventDispatcher()->addTouchListener(std::move(l), a);
    frames(15);
    director()->pushScene(make("Pause"));
    // A hundred frames would finish both the move and the timer if the covered scene still ran.
    frames(100);
    director()->getEventDispatcher()->touchBegan(0, {1, 1});
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "Pause"}));
    // 15 of 60 frames cover a quarter of 600, which is 150. The tolerance of 10 is one frame's
    // step.
    EXPECT_NEAR(a->getPositionX(), 150, 10);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(touches, 0);
    director()->popScene();
    frames(1);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    // With the 15 frames before the pause this passes one second in total, enough for the move to
    // end exactly at 600 and the timer to fire once.
    frames(50);
    EXPECT_EQ(timer, 1);
    EXPECT_FLOAT_EQ(a->getPositionX(), 600);
    director()->getEventDispatcher()->touchBegan(0, {1, 1});
    EXPECT_EQ(touches, 1);
}

TEST_F(Screens, ReplaceStackLeavesNoStoppedScreenBehind) {
    director()->runWithScene(make("Play"));
    director()->pushScene(make("Pause"));
    frames(1);
    director()->replaceStack(make("Menu"));
    frames(1);
    EXPECT_EQ(names(), std::vector<std::string>{"Menu"});
}

TEST_F(Screens, FadeRunsOnlyTheNewScreenAndLeavesTheInputSwitchToTheScreens) {
    Node* a = nullptr;
    Node* b = nullptr;
    director()->runWithScene(make("A", &a));
    auto* events = director()->getEventDispatcher();
    int aTouches = 0, aTimer = 0, bTouches = 0;
    a->runAction(MoveTo::create(1.0f, {600, 0}));
    a->scheduleOnce([&](float) { ++aTimer; }, 0.2f, "t");
    TouchListener la;
    la.onTouchBegan = [&](Touch*) { ++aTouches; return true; };
    events->addTouchListener(std::move(la), a);
    frames(6);
    const float aAt = a->getPositionX();

    director()->replaceSceneWithFade(make("B", &b), 1.0f);
    TouchListener lb;
    lb.onTouchBegan = [&](Touch*) { ++bTouches; return true; };
    // make() filled in b before the replacement was requested, so its listener can be added before
    // the new scene has run a frame.
    events->addTouchListener(std::move(lb), b);
    frames(1);
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
    ASSERT_TRUE(director()->inTransition());
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(events->isEnabled());
    // The new screen takes touches at once; the old one gets nothing more.
    events->touchBegan(0, {1, 1});
    events->touchEnded(0, {1, 1});
    EXPECT_EQ(bTouches, 1);
    EXPECT_EQ(aTouches, 0);

    // A screen that switches input off during the fade keeps it off past the fade's end.
    frames(30);
    events->setEnabled(false);
    // 1 + 30 + 28 makes 59 of the fade's 60 frames. The old scene still exists here, so a may be
    // read for the last time; the next frame ends the fade.
    frames(28);
    ASSERT_TRUE(director()->inTransition());
    EXPECT_EQ(aTimer, 0);
    EXPECT_FLOAT_EQ(a->getPositionX(), aAt);
    frames(1);  // the old screen is freed here
    EXPECT_FALSE(director()->inTransition());
    EXPECT_FALSE(events->isEnabled());
}

TEST_F(Screens, PoppingTheLastSceneEndsTheRun) {
    director()->runWithScene(make("A"));
    director()->popScene();
    frames(1);
    EXPECT_TRUE(director()->hasEnded());
}

}  // namespace
