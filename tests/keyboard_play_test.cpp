// Playing with the keyboard: the keys give the play screen's commands, so the
// brick hovers exactly where a drag holds it, the drop outline shows, and every
// rule sees the move a finger makes. On the menus a focus ring walks the
// buttons and Enter presses the one it is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayFixture.h"
#include "host/InputRouter.h"
#include "host/ScreenLookup.h"

namespace {

using eng::PlayKey;

class KeyboardPlayTest : public PlayTest {
protected:
    void keys(const std::vector<PlayKey>& ks) {
        for (PlayKey k : ks) {
            eng::InputEvent e{eng::InputEvent::Kind::Key, 0, {}};
            e.key = k;
            router_.deliver(e);
            frames(1);
        }
    }
    static eng::Vec2 centreOf(const eng::Rect& r) { return {r.midX(), r.midY()}; }

    InputRouter router_{nullptr, nullptr};
};

TEST_F(KeyboardPlayTest, ArrowsAndDigitsHoldTheBrickOverAColumnAndEnterLetsGo) {
    struct Case {
        const char* name;
        std::vector<PlayKey> hover;
        PlayKey letGo;
        int column;
    };
    const Case cases[] = {
        {"Right starts on the right middle column", {PlayKey::Right}, PlayKey::Enter, 2},
        {"Left starts on the left middle column", {PlayKey::Left}, PlayKey::Down, 1},
        {"Left stops at the first column", {PlayKey::Left, PlayKey::Left, PlayKey::Left}, PlayKey::Space, 0},
        {"Right stops at the last column", {PlayKey::Right, PlayKey::Right, PlayKey::Right}, PlayKey::Enter, 3},
        {"a digit picks its column", {PlayKey::Digit4}, PlayKey::Enter, 3},
        {"a digit, then an arrow", {PlayKey::Digit1, PlayKey::Right}, PlayKey::Enter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int column = 0; column < PlayArea::kColumns; ++column) setColumn(column, std::vector<int>(indexLast, 0));
        start();
        const int brick = play_->currentBrick()->getTag();
        keys(c.hover);
        ASSERT_TRUE(in().dragging);
        // Where a finger dragging it there holds it, and the outline marks the landing slot.
        const eng::Vec2 slotAt = in().slotPos[c.column][0];
        EXPECT_EQ(play_->currentBrick()->getPosition(), slotAt);
        EXPECT_TRUE(in().dropOutline->isVisible());
        EXPECT_EQ(in().dropOutline->getPosition(), slotAt);
        keys({c.letGo});
        EXPECT_FALSE(in().dragging);
        EXPECT_EQ(card(c.column, 0), brick);
        EXPECT_EQ(count(effects(), "push.mp3"), 1);
    }
}

TEST_F(KeyboardPlayTest, HoverFollowsTheLandingRowOfAFilledColumn) {
    setColumn(1, {3, 4, 5});
    start();
    keys({PlayKey::Digit2});
    EXPECT_EQ(play_->currentBrick()->getPosition(), in().slotPos[1][3]);
    EXPECT_EQ(in().dropOutline->getPosition(), in().slotPos[1][3]);
}

TEST_F(KeyboardPlayTest, HammerKeysChooseATopBrickAndEnterCrushesIt) {
    setColumn(1, {2, 3});
    setColumn(3, {4});
    start();
    const int hammers = store()->getIntegerForKey("globleHammer");
    keys({PlayKey::H});
    ASSERT_TRUE(in().hammerMode);
    // The ring starts on the leftmost top brick; Right goes to the next column with bricks.
    KeyboardPlay const& keyboard = router_.keyboard();
    ASSERT_TRUE(keyboard.ring().has_value());
    EXPECT_EQ(centreOf(*keyboard.ring()), screen_lookup::worldCentre(in().slot[1][1]));
    keys({PlayKey::Right});
    EXPECT_EQ(centreOf(*keyboard.ring()), screen_lookup::worldCentre(in().slot[3][0]));
    keys({PlayKey::Right});  // no column further right has bricks
    EXPECT_EQ(centreOf(*keyboard.ring()), screen_lookup::worldCentre(in().slot[3][0]));
    keys({PlayKey::Enter});
    wait(3);
    EXPECT_FALSE(in().hammerMode);
    EXPECT_EQ(card(3, 0), 0);
    EXPECT_EQ(savedColumn(1)[1], 3);
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), hammers - 1);

    // H again is the way out, once the button has played its press (1.4 s).
    keys({PlayKey::H});
    ASSERT_TRUE(in().hammerMode);
    wait(1.5);
    keys({PlayKey::H});
    EXPECT_FALSE(in().hammerMode);
}

TEST_F(KeyboardPlayTest, DDiscardsAndPPauses) {
    start();
    keys({PlayKey::Right, PlayKey::D});  // from a hover too
    EXPECT_FALSE(in().dragging);
    EXPECT_EQ(store()->getIntegerForKey("globleflgAdsCnt"), 1);
    wait(1.5);
    keys({PlayKey::P});
    wait(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "PauseGame");
}

TEST_F(KeyboardPlayTest, FocusRingWalksTheMenuButtonsAndEnterPressesTheFocusedOne) {
    start();
    keys({PlayKey::P});
    wait(1);
    ASSERT_EQ(director()->getRunningScene()->getName(), "PauseGame");
    const KeyboardPlay& keyboard = router_.keyboard();
    eng::Scene* pause = director()->getRunningScene();
    auto ringOn = [&](const char* picture) {
        const eng::Node* b = screen_lookup::findPicture(pause, picture);
        return b && keyboard.ring() && centreOf(*keyboard.ring()) == screen_lookup::worldCentre(b);
    };
    // It starts on resume; Left goes back along the reading order to the sound button.
    keys({PlayKey::Left});
    EXPECT_TRUE(ringOn("g_sound_on_button.png"));
    ASSERT_TRUE(SFX);
    keys({PlayKey::Enter});
    wait(1);
    EXPECT_FALSE(SFX);
    // The mouse hides the ring until the next key.
    router_.deliver({eng::InputEvent::Kind::Move, 0, {10, 10}});
    EXPECT_FALSE(keyboard.ring().has_value());
    keys({PlayKey::Right, PlayKey::Right});
    EXPECT_TRUE(ringOn("color_button.png"));
    // Around the row and back to the start.
    keys({PlayKey::Right, PlayKey::Right, PlayKey::Right, PlayKey::Right, PlayKey::Right});
    EXPECT_TRUE(ringOn("btn_4.png"));
    keys({PlayKey::Enter});
    wait(2);
    EXPECT_EQ(director()->getRunningScene()->getName(), "PlayArea");
}

}  // namespace
