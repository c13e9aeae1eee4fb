/*
 * Checks who receives touches and keys, and in what order, by letting listeners write what they
 * hear into a shared log. A test builds nodes with listenerNode(), sends events straight to the
 * dispatcher, usually through tap(), and compares the log or a callback counter. A full tap on a
 * claiming listener leaves three entries: began, moved and ended. The log grows until a test
 * clears it, so expected sizes count everything since the last clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

using namespace eng;

namespace {

class Input : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // The value of claim is what the began handler returns, and a listener that returns false
    // hears nothing more of that touch. The handlers write to the fixture's log through this,
    // while name and claim are copied because they outlive the call.
    Node* listenerNode(int z, bool swallow, bool claim, const std::string& name) {
        Node* n = scene->addChild(Node::create(), z);
        TouchListener l;
        l.swallowTouches = swallow;
        l.onTouchBegan = [this, claim, name](Touch*) { log.push_back(name + ".began"); return claim; };
        l.onTouchMoved = [this, name](Touch*) { log.push_back(name + ".moved"); };
        l.onTouchEnded = [this, name](Touch*) { log.push_back(name + ".ended"); };
        director()->getEventDispatcher()->addTouchListener(std::move(l), n);
        return n;
    }
    void tap(Vec2 p) {
        auto* d = director()->getEventDispatcher();
        d->touchBegan(0, p);
        d->touchMoved(0, p);
        d->touchEnded(0, p);
    }
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

// Swallowing takes effect only together with a claim. In the third case the top node would swallow
// but declines, so the node beneath gets the whole touch.
TEST_F(Input, TheNodeDrawnOnTopIsAskedFirst) {
    struct Case {
        bool topSwallows, topClaims;
        std::vector<std::string> expected;
    } cases[] = {
        {true, true, {"top.began", "top.moved", "top.ended"}},
        {false, true, {"top.began", "under.began", "top.moved", "under.moved", "top.ended", "under.ended"}},
        {true, false, {"top.began", "under.began", "under.moved", "under.ended"}},
    };
    for (auto& c : cases) {
        // Listeners, nodes and log all start afresh, or entries from the previous case would be
        // compared too.
        director()->getEventDispatcher()->clear();
        scene->removeAllChildren();
        log.clear();
        listenerNode(0, false, true, "under");
        listenerNode(5, c.topSwallows, c.topClaims, "top");
        tap({10, 10});
        EXPECT_EQ(log, c.expected);
    }
}

// The later of two equal nodes is drawn above the earlier, so it is asked first.
TEST_F(Input, EqualZFollowsTheOrderOfArrival) {
    listenerNode(1, true, true, "first");
    listenerNode(1, true, true, "second");
    tap({1, 1});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "second.began");
}

TEST_F(Input, TheDispatcherSwitchStopsEverything) {
    listenerNode(0, false, true, "n");
    auto* layer = scene->addChild(std::make_unique<Layer>());
    struct Keys : Layer {
        std::vector<int> codes;
        void onKeyReleased(int code) override { codes.push_back(code); }
    };
    auto* keys = scene->addChild(std::make_unique<Keys>());
    keys->setKeypadEnabled(true);
    (void)layer;
    director()->getEventDispatcher()->setEnabled(false);
    tap({1, 1});
    director()->getEventDispatcher()->keyReleased(kKeyBack);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(keys->codes.empty());
    director()->getEventDispatcher()->setEnabled(true);
    tap({1, 1});
    director()->getEventDispatcher()->keyReleased(kKeyBack);
    // Three entries come from the second tap alone; the one sent while the switch was off is
    // neither logged nor delivered late.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(keys->codes, std::vector<int>{kKeyBack});
    keys->setKeypadEnabled(false);
    director()->getEventDispatcher()->keyReleased(kKeyBack);
    EXPECT_EQ(keys->codes.size(), 1u);
}

TEST_F(Input, AMenuSwallowsTouchesOnItsItemsOnly) {
    listenerNode(0, false, true, "board");
    int pressed = 0;
    auto item = MenuItemImage::create("bg_blank.png", "bg_blank.png", [&](Node*) { ++pressed; });
    item->setContentSize({100, 100});  // independent of the generated picture
    item->setPosition(200, 200);
    // The menu takes ownership of the item, so the plain pointer has to be fetched before the
    // move.
    auto* itemRaw = item.get();
    auto menu = Menu::create(std::move(item));
    // With the menu at the origin, the item's position is also the point to touch.
    menu->setPosition(0, 0);
    scene->addChild(std::move(menu), 50);

    tap({200, 200});  // on the item
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(log.empty());

    tap({500, 500});  // beside it: the board gets it
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(log.size(), 3u);

    log.clear();
    auto* d = director()->getEventDispatcher();
    d->touchBegan(0, {200, 200});  // begins on the item, ends elsewhere: no callback
    d->touchMoved(0, {600, 600});
    d->touchEnded(0, {600, 600});
    EXPECT_EQ(pressed, 1);
    // The menu claimed the touch when it began, so the board hears nothing of it even though it
    // ends over the board.
    EXPECT_TRUE(log.empty());

    // A hidden item no longer counts as hit, so the same point now reaches the board.
    itemRaw->setVisible(false);
    tap({200, 200});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(log.size(), 3u);
}

// The menu is removed in the middle of handling the touch that pressed its item. The callback
// captures raw by reference because the menu does not exist until the item has been made.
TEST_F(Input, AMenuCallbackMayRemoveItsOwnMenu) {
    Menu* raw = nullptr;
    auto item = MenuItemImage::create("x.png", "x.png", [&](Node*) { raw->removeFromParent(); });
    item->setContentSize({50, 50});
    item->setPosition(100, 100);
    raw = scene->addChild(Menu::create(std::move(item)), 10);
    tap({100, 100});
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
