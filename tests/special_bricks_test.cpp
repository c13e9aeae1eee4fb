// The wild card, bomb and hammer bricks dropped on a column, through touches and
// frames; and a bomb killed halfway through clearing its column.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <numeric>

#include "PlayFixture.h"
#include "tests/TempDir.h"

namespace {

struct WildCase {
    const char* name;
    std::vector<int> column;
    std::vector<int> settled;  // the record once the cascade is over
    float score;
    int made2048;
};

class WildCard : public PlayTest, public ::testing::WithParamInterface<WildCase> {};

TEST_P(WildCard, RaisesTheTopBrick) {
    const WildCase& c = GetParam();
    setColumn(1, c.column);
    start();
    giveCurrent(PlayArea::kTagWild);
    dropOn(1);
    EXPECT_EQ(count(effects(), "push.mp3"), 1);
    EXPECT_FALSE(in().dragging);
    wait(2.5);
    EXPECT_EQ(savedColumn(1), pad(c.settled));
    EXPECT_EQ(SCORE, c.score);
    EXPECT_EQ(store()->getIntegerForKey("globle2048Count"), c.made2048);
    EXPECT_FALSE(in().boardBusy[1]);
    const std::vector<int> settled = pad(c.settled);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(in().slot[1][r]->getScaleX() != 0, settled[r] != 0) << r;
}

const std::vector<int> kSevenBelow1024 = {1, 2, 3, 4, 5, 6, 7, 10};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, WildCard,
    ::testing::Values(WildCase{"emptyColumnGetsATwo", {}, {1}, 0, 0},
                      // 8 -> 16 (+16), then the 16s merge into a 32 (+32).
                      WildCase{"raisedBrickMergesBelow", {4, 3}, {5}, 16 + 32, 0},
                      // 1024 -> 2048: cleared (+2048) and the emptied slot adds 1.
                      WildCase{"topOf1024Cleared", {3, 10}, {3}, 2048 + 1, 1},
                      WildCase{"fullColumnTopOf1024Cleared", kSevenBelow1024, {1, 2, 3, 4, 5, 6, 7}, 2048 + 1, 1},
                      WildCase{"fullColumnTopRaised", {1, 2, 3, 4, 5, 6, 8, 7}, {1, 2, 3, 4, 5, 6, 9}, 256 + 512, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using SpecialBricks = PlayTest;

TEST_F(SpecialBricks, WildCardIsTakenByAFullColumnThoughTheOutlineHides) {
    setColumn(2, {1, 2, 3, 4, 5, 6, 7, 3});
    start();
    giveCurrent(PlayArea::kTagWild);
    hold(in().slotPos[2][7]);
    EXPECT_EQ(in().targetColumn, 2);
    EXPECT_FALSE(in().dropOutline->isVisible());
    up(fingerFor(in().slotPos[2][7]));
    EXPECT_EQ(tags(2)[7], 4);
    EXPECT_EQ(card(2, 7), 4);
    // The full column stays open while its cascade runs.
    EXPECT_FALSE(in().boardBusy[2]);
    EXPECT_TRUE(play_->isScheduled("cardCalculation2"));
}

TEST_F(SpecialBricks, ABrickHeldOverAFullColumnDoesNotCutItsCascade) {
    // The wild card makes the 8 on top a 16; the cascade then merges four times
    // down to a 256. Its column stays open, so the next brick may hover over it.
    setColumn(0, {4, 8, 5, 7, 6, 5, 4, 3});
    start();
    giveCurrent(PlayArea::kTagWild);
    dragTo(in().slotPos[0][7]);
    ASSERT_EQ(card(0, 7), 4);
    wait(0.9);
    // Held over the top slot from before the second merge until after the third.
    const eng::Vec2 over = in().slotPos[0][7];
    down(play_->currentBrick()->getPosition());
    frames(1);
    move(fingerFor(over));
    bool targeted = false, outlined = false;
    for (int i = 0; i < 66; ++i) {
        frames(1);
        targeted = targeted || in().targetColumn == 0;
        outlined = outlined || (in().targetColumn == 0 && in().dropOutline->isVisible());
    }
    EXPECT_TRUE(targeted) << "the held brick never found the column";
    // The cascade owns the merge row, so a release there is refused: no outline promises otherwise.
    EXPECT_FALSE(outlined);
    up(fingerFor(over));
    wait(2.5);
    EXPECT_EQ(savedColumn(0), pad({4, 8, 5, 8}));
    for (int r = 0; r < 8; ++r) EXPECT_EQ(shown(0)[r], r < 4) << r;
    EXPECT_FALSE(play_->isScheduled("cardCalculation"));
}

TEST_F(SpecialBricks, WildCard2048ShowsTheCounterOnlyWhenTheFlightLands) {
    setColumn(0, {10});
    start();
    giveCurrent(PlayArea::kTagWild);
    dropOn(0);
    EXPECT_EQ(store()->getIntegerForKey("globle2048Count"), 1);
    EXPECT_EQ(in().counterLabel->getString(), "x0");
    EXPECT_EQ(in().counterBox->getScaleX(), 0);
    wait(4.1);
    EXPECT_EQ(in().counterLabel->getString(), "x1");
    EXPECT_EQ(in().counterBox->getScaleX(), design::sx());
}

TEST_F(SpecialBricks, BombClearsItsColumnFromTheTopDown) {
    struct Case {
        std::vector<int> below;
    } cases[] = {{{}}, {{2, 5, 3}}, {{1, 2, 3, 4, 5, 6, 7}}};
    for (const Case& c : cases) {
        const int k = static_cast<int>(c.below.size());
        SCOPED_TRACE(k);
        store()->setFloatForKey("globleScore", 0);
        store()->flush();
        setColumn(3, pad(c.below));
        start();
        giveCurrent(PlayArea::kTagBomb);
        dropOn(3);
        float sum = 1;  // the bomb's own slot
        for (int v : c.below) sum += static_cast<float>(1 << v);
        EXPECT_EQ(SCORE, sum);
        EXPECT_EQ(savedColumn(3), pad({}));
        EXPECT_FALSE(in().boardBusy[3]);
        EXPECT_FALSE(play_->isScheduled("cardCalculation3"));
        EXPECT_EQ(in().slot[3][k]->getTexture(), "big_bomb_bricks.png");
        // Rows 5 and up go at once, each row below 0.1 s after the one above it.
        frames(7);
        for (int r = 0; r <= k; ++r)
            EXPECT_EQ(in().slot[3][r]->getScaleX() == 0, r >= 5) << "row " << r << " after 0.12 s";
        // Rows 4 and up have burst, each with its sound.
        const int burst = std::max(0, k - 3);
        EXPECT_EQ(count(effects(), "bomb.mp3"), burst);
        wait(0.6);
        for (int r = 0; r <= k; ++r) EXPECT_EQ(in().slot[3][r]->getScaleX(), 0) << r;
        EXPECT_EQ(count(effects(), "bomb.mp3"), k + 1 - burst);
        // Tags below stay until landing scans clear them; the slots stay busy a little longer.
        for (int r = 0; r < k; ++r) EXPECT_EQ(in().slot[3][r]->getTag(), c.below[r]);
        wait(0.6);
        giveCurrent(2);
        dropOn(3);
        EXPECT_EQ(tags(3)[0], 2);
        EXPECT_EQ(savedColumn(3), pad({2}));
    }
}

// The bomb's landing and its column's clearing (each row's write and the
// score's) reach the record file together: a kill after any of its writes
// leaves the record as it was before the drop, and a kill once the drop is
// over finds all of it.
class BombKill : public PlayTest, public ::testing::WithParamInterface<int> {
protected:
    using Record = std::map<std::string, std::pair<eng::StoreType, double>>;
    static Record recordOf(const eng::SettingsStore& s) {
        Record out;
        for (const auto& [k, v] : s.entries()) out[k] = {v.type, v.value};
        return out;
    }
    // A game on the given store up to the bomb held over a column of seven
    // bricks. In a child process the backend made before the fork is let be:
    // the thread it would wait for on its way out is not in the child.
    void upToTheDrop(std::unique_ptr<eng::SettingsStore> record, bool inChild = false) {
        if (inChild)
            (void)backend_.release();
        else
            PlayTest::TearDown();
        PlayTest::SetUp();
        eng::SettingsStore::install(std::move(record));
        GameRecord::initFirstLaunch();
        GameRecord::tutorialDone.set(true);
        GameRecord::score.set(3000);
        GameRecord::bestScore.set(3100);
        setColumn(3, {1, 2, 3, 4, 5, 6, 7});
        start();
        giveCurrent(PlayArea::kTagBomb);
    }
};

TEST_P(BombKill, LeavesTheRecordAsBeforeTheDropOrWithAllOfIt) {
    const int killAfterWrite = GetParam();  // 0: once the drop is over
    upToTheDrop(eng::SettingsStore::inMemory());
    const Record before = recordOf(*store());
    int writes = 0;
    GameRecord::setWriteObserver([&](const std::string&) { ++writes; });
    dropOn(3);
    GameRecord::setWriteObserver(nullptr);
    const Record after = recordOf(*store());
    ASSERT_GT(writes, killAfterWrite) << "the drop makes fewer writes than the kill waits for";
    ASSERT_EQ(store()->getIntegerForKey(GameRecord::cardKey(3, 6)), 0);

    TempDir dir;
    const std::string path = dir.file("record.sqlite");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        upToTheDrop(eng::SettingsStore::openFile(path), true);
        int written = 0;
        GameRecord::setWriteObserver([&](const std::string&) {
            if (++written == killAfterWrite) raise(SIGKILL);
        });
        dropOn(3);
        if (killAfterWrite == 0) raise(SIGKILL);
        _exit(3);  // the kill point was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not die where planned";
    eng::SettingsStore::install(eng::SettingsStore::inMemory());
    EXPECT_EQ(recordOf(*eng::SettingsStore::openFile(path)), killAfterWrite == 0 ? after : before);
}

INSTANTIATE_TEST_SUITE_P(SpecialBricks, BombKill, ::testing::Values(1, 3, 12, 0),
                         [](const auto& info) {
                             return info.param == 0 ? std::string("OnceTheDropIsOver")
                                                    : "AfterWrite" + std::to_string(info.param);
                         });

TEST_F(SpecialBricks, HammerBrickBecomesOneMoreHammer) {
    store()->setIntegerForKey("globleHammer", 0);
    store()->flush();
    setColumn(1, {4, 6});
    start();
    ASSERT_EQ(in().hammerVideoBadge->getScaleX(), 1);
    giveCurrent(PlayArea::kTagHammer);
    dropOn(1);
    EXPECT_EQ(effects(), std::vector<std::string>{"push.mp3"});
    EXPECT_EQ(store()->getIntegerForKey("globleHammer"), 1);
    EXPECT_EQ(card(1, 2), 0);
    EXPECT_EQ(SCORE, 0);
    EXPECT_FALSE(in().boardBusy[1]);
    auto* landed = in().slot[1][2];
    EXPECT_EQ(landed->getTexture(), "big_hammer_bricks.png");
    EXPECT_EQ(landed->getScaleX(), design::sx());
    EXPECT_EQ(landed->getTag(), 0);
    wait(0.65);
    EXPECT_EQ(landed->getScaleX(), design::sx()) << "shown for 0.7 s";
    wait(0.1);
    EXPECT_EQ(landed->getScaleX(), 0);
    // The reward hammer is on its way to the button; the count changes on arrival.
    EXPECT_NE(in().rewardHammer->getPosition(), design::pos(10000, 10000));
    EXPECT_EQ(in().hammerVideoBadge->getScaleX(), 1);
    wait(0.5);
    EXPECT_EQ(in().rewardHammer->getPosition(), design::pos(10000, 10000));
    EXPECT_EQ(in().hammerCountLabel->getString(), "1");
    EXPECT_EQ(in().hammerCountLabel->getScaleX(), 1);
    EXPECT_EQ(in().hammerVideoBadge->getScaleX(), 0);
    EXPECT_EQ(tags(1), pad({4, 6}));
    EXPECT_EQ(savedColumn(1), pad({4, 6}));
}

}  // namespace
