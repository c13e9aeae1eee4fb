// The end of a game: the second look a second after the board seemed stuck,
// and the closing sequence that leads to the game-over screen.
#include <map>

#include "PlayFixture.h"
#include "services/ServiceBridge.h"

namespace {

class EndOfGame : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ServiceBridge::ShowBannerAds();
    }
    // Four full columns without equal neighbours; the top row holds 128..1024,
    // which no dealt brick equals.
    static void fullBoard() {
        for (int c = 0; c < PlayArea::kColumns; ++c) setColumn(c, {4, 5, 4, 5, 4, 5, 4, 7 + c});
    }
    static void tap(eng::Vec2 p) {
        down(p);
        frames(1);
        up(p);
    }
    // Builds the screen on a stuck board; the first frame finds it stuck and asks
    // for the second look 1.0 s later.
    void buildStuck() {
        fullBoard();
        build();
        effects();
    }
    // Runs frames until the closing sequence has begun (at most `seconds`);
    // false when it never did.
    bool waitForEnding(double seconds) {
        for (int i = 0; i < std::lround(seconds * 60); ++i) {
            frames(1);
            if (count(effects(), "finish.mp3") > 0) return true;
        }
        return false;
    }
};

// ---- the second look -----------------------------------------------------------

struct RetestCase {
    const char* name;
    int current;  // tag given to the current brick while the game waits
    bool ends;
};
void PrintTo(const RetestCase& k, std::ostream* os) { *os << k.name; }

class SecondLook : public EndOfGame, public ::testing::WithParamInterface<RetestCase> {};

TEST_P(SecondLook, EndsOnlyWhenTheCurrentBrickStillFitsNowhere) {
    const RetestCase& k = GetParam();
    buildStuck();
    ASSERT_TRUE(play_->isScheduled("gameOver"));
    wait(0.5);
    if (k.current) giveCurrent(k.current);
    EXPECT_EQ(waitForEnding(0.6), k.ends);
    if (!k.ends) {
        // Play goes on: the per-frame update is back and keeps watching the board.
        EXPECT_TRUE(events()->isEnabled());
        EXPECT_TRUE(play_->isKeypadEnabled());
        EXPECT_FALSE(in().dragging);
        wait(3.0);
        EXPECT_EQ(director()->getRunningScene()->getName(), "PlayArea");
        EXPECT_EQ(count(effects(), "finish.mp3"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bricks, SecondLook,
    ::testing::Values(RetestCase{"nothingChanged", 0, true},
                      RetestCase{"matchesTheFirstColumn", 7, false},
                      RetestCase{"matchesTheLastColumn", 10, false},
                      RetestCase{"wildCard", PlayArea::kTagWild, false},
                      RetestCase{"bombBrick", PlayArea::kTagBomb, true},
                      RetestCase{"hammerBrick", PlayArea::kTagHammer, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndOfGame, TheSecondLookComesSixtyFramesAfterTheStuckTest) {
    buildStuck();  // the stuck test ran in the frame just run
    ASSERT_TRUE(play_->isScheduled("gameOver"));
    frames(59);
    EXPECT_EQ(count(effects(), "finish.mp3"), 0);
    EXPECT_TRUE(play_->isScheduled("gameOver"));
    frames(1);
    EXPECT_EQ(count(effects(), "finish.mp3"), 1);
}

TEST_F(EndOfGame, AHammerThatFreesAColumnInTimeSavesTheGame) {
    buildStuck();
    // Hammer mode, then the top brick of column 1: its slot is empty after the
    // 0.76 s swing, before the second look.
    tap(in().hammerButton->getPosition());
    ASSERT_TRUE(in().hammerMode);
    tap(in().slotPos[1][7]);
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), 1);
    EXPECT_FALSE(waitForEnding(1.0));
    EXPECT_FLOAT_EQ(in().slot[1][7]->getScaleX(), 0);
    // Stuck no more: the update runs and does not ask again.
    wait(2.0);
    EXPECT_FALSE(play_->isScheduled("gameOver"));
    EXPECT_EQ(director()->getRunningScene()->getName(), "PlayArea");
    EXPECT_TRUE(events()->isEnabled());
}

TEST_F(EndOfGame, AHammerStillInTheAirAtTheSecondLookIsTooLate) {
    buildStuck();
    wait(0.5);
    tap(in().hammerButton->getPosition());
    tap(in().slotPos[2][7]);
    // The brick is counted as crushed at once, but its slot still shows it.
    EXPECT_TRUE(waitForEnding(0.6));
}

// ---- the closing sequence ------------------------------------------------------

TEST_F(EndOfGame, EveryRowBurstsFromTheTopDown) {
    buildStuck();
    ASSERT_TRUE(waitForEnding(1.1));
    // Four bursts at each of 0.3 s, 0.4 s, ... 1.0 s after the start, and none in between.
    std::map<int, int> burstsAtFrame;
    for (int f = 1; f <= 90; ++f) {
        frames(1);
        const int n = count(effects(), "bomb.mp3");
        if (n) burstsAtFrame[f] = n;
    }
    std::map<int, int> expected;
    for (int row = 7; row >= 0; --row) expected[static_cast<int>(std::lround((1.0 - 0.1 * row) * 60))] = 4;
    EXPECT_EQ(burstsAtFrame, expected);
}

TEST_F(EndOfGame, TheBoardCollapsesAndTheGameOverScreenFollows) {
    buildStuck();
    ASSERT_TRUE(waitForEnding(1.1));
    EXPECT_TRUE(in().dragging);
    EXPECT_FALSE(events()->isEnabled());
    EXPECT_FALSE(play_->isKeypadEnabled());
    const float stdY = design::stdScaleY();

    wait(0.15);  // the current brick has started to collapse; the next one not yet
    EXPECT_LT(play_->currentBrick()->getScaleX(), design::sx());
    EXPECT_FLOAT_EQ(play_->nextBrick()->getScaleX(), design::sx());
    wait(0.2);
    EXPECT_FLOAT_EQ(play_->currentBrick()->getScaleX(), 0);
    EXPECT_FLOAT_EQ(play_->nextBrick()->getScaleX(), 0);
    EXPECT_FLOAT_EQ(play_->nextBrick()->getScaleY(), stdY);
    wait(0.15);
    // 0.5 s: the top row (0.3 s + 0.15 s) is gone, the row below (0.4 s + 0.15 s) is going.
    for (int c = 0; c < PlayArea::kColumns; ++c) {
        EXPECT_FLOAT_EQ(in().slot[c][7]->getScaleX(), 0) << c;
        EXPECT_GT(in().slot[c][6]->getScaleX(), 0) << c;
        EXPECT_FLOAT_EQ(in().slot[c][0]->getScaleX(), design::sx()) << c;
    }
    wait(0.7);
    for (int c = 0; c < PlayArea::kColumns; ++c) {
        EXPECT_EQ(shown(c), std::vector<bool>(8, false)) << c;
        EXPECT_FLOAT_EQ(in().slot[c][0]->getScaleY(), stdY);
    }
    // The record keeps the board; the game-over screen clears it.
    EXPECT_EQ(savedColumn(3), (std::vector<int>{4, 5, 4, 5, 4, 5, 4, 10}));

    wait(1.75);  // 2.95 s after the start
    EXPECT_EQ(director()->getRunningScene()->getName(), "PlayArea");
    wait(0.1);
    EXPECT_TRUE(director()->inTransition());
    wait(1.1);
    EXPECT_FALSE(director()->inTransition());
    ASSERT_EQ(director()->stack().size(), 1u);
    EXPECT_EQ(director()->getRunningScene()->getName(), "GameOver");
}

TEST_F(EndOfGame, NothingAnswersDuringTheEnding) {
    store()->setIntegerForKey("globleHammer", 0);
    store()->flush();
    buildStuck();
    ASSERT_TRUE(waitForEnding(1.1));
    effects();
    for (eng::Vec2 p : {in().hammerButton->getPosition(), in().giftBox->getPosition(),
                        in().pauseButton->getPosition(), in().homePos[0], in().slotPos[0][7]})
        tap(p);
    events()->keyReleased(eng::kKeyBack);
    wait(1.0);
    EXPECT_EQ(in().offerPopup, PlayArea::Popup::None);
    EXPECT_EQ(in().giftBox->getOpacity(), 255);
    EXPECT_FALSE(in().hammerMode);
    EXPECT_EQ(director()->stack().size(), 1u);
    EXPECT_EQ(director()->getRunningScene()->getName(), "PlayArea");
    for (const std::string& sound : effects()) EXPECT_EQ(sound, "bomb.mp3");
}

}  // namespace
