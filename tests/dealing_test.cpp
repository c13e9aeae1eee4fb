// Dealing: the next brick moves down into the current one and a new next brick
// is drawn, a special one only within the level's limits.
#include <cmath>
#include <map>

#include "PlayFixture.h"

namespace {

struct DealState {
    bool hammerBlocked, wildBlocked, bombBlocked;  // "flgExtra1", "flgExtra2", "flgExtra3"
    int dealtInLevel;                              // "globleExtraCard"
    float progress;                                // the level bar's percentage
};

class Dealing : public PlayTest {
protected:
    void setState(const DealState& s) {
        store()->setBoolForKey("flgExtra1", s.hammerBlocked);
        store()->setBoolForKey("flgExtra2", s.wildBlocked);
        store()->setBoolForKey("flgExtra3", s.bombBlocked);
        store()->setIntegerForKey("globleExtraCard", s.dealtInLevel);
        store()->flush();
        in().setProgress(s.progress);
    }
    // One deal without letting its animation pile up.
    void deal() {
        in().cardGenrate();
        in().stopHandBricks();
        in().nextIsBomb = in().nextIsWild = in().nextIsHammer = false;
    }
    // The next brick the rules give for these draws; `used` counts the draws taken.
    static int expectedNext(const DealState& s, const std::vector<uint32_t>& draws, size_t& used) {
        struct Kind {
            bool blocked;
            int tag;
        } kinds[] = {{s.bombBlocked, PlayArea::kTagBomb}, {s.wildBlocked, PlayArea::kTagWild},
                     {s.hammerBlocked, PlayArea::kTagHammer}};
        for (const Kind& k : kinds) {
            if (draws[used++] % 8 != 0) continue;
            if (k.blocked || s.dealtInLevel > 1 || !(s.progress > 50)) continue;
            return k.tag;
        }
        return 1 + static_cast<int>(draws[used++] % 6);
    }
};

TEST_F(Dealing, DrawsInTheOrderBombWildHammerThenPlain) {
    start();
    int specials = 0;
    // The bits of the seed also choose the state. Seed 43 blocks hammer and wild but not the bomb,
    // has (43 >> 3) % 3 = 2 specials dealt and a bar at 50.
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        // Every combination of blocks, counts and both sides of the half-full bar.
        DealState s{(seed & 1) != 0, (seed & 2) != 0, (seed & 4) != 0, static_cast<int>((seed >> 3) % 3),
                    (seed & 32) ? 50.0f : 75.0f};
        setState(s);
        game_random::seed(seed);
        std::vector<uint32_t> draws;
        // A deal takes at most four draws and the check afterwards looks at one more, so eight are
        // plenty.
        for (int i = 0; i < 8; ++i) draws.push_back(game_random::next());
        // Seeding again gives the deal the very numbers that were just listed.
        game_random::seed(seed);
        size_t used = 0;
        int expected = expectedNext(s, draws, used);
        deal();
        SCOPED_TRACE(seed);
        ASSERT_EQ(play_->nextBrick()->getTag(), expected);
        // The deal took exactly the draws the rules name, no more.
        EXPECT_EQ(game_random::next(), draws[used]);
        if (expected >= 100) ++specials;
    }
    // Guards the test itself: if the seeds gave hardly any specials, the order of their draws
    // would go unchecked.
    EXPECT_GT(specials, 5);
}

TEST_F(Dealing, HalfFullBarGivesNoSpecialJustAboveItCan) {
    start();
    struct Case {
        float progress;
        bool specialsSeen;
    } cases[] = {{50.0f, false}, {50.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        int specials = 0;
        for (int i = 0; i < 1500; ++i) {
            // Set again before each deal, because a dealt special blocks its own kind and raises
            // the count, which would soon stop all others.
            setState({false, false, false, 0, c.progress});
            deal();
            if (play_->nextBrick()->getTag() >= 100) ++specials;
        }
        EXPECT_EQ(specials > 0, c.specialsSeen);
    }
}

TEST_F(Dealing, AtMostTwoSpecialsPerLevel) {
    start();
    // Set once only, so the blocks and the count build up in the record over the 400 deals.
    setState({false, false, false, 0, 80});
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) {
        deal();
        ++seen[play_->nextBrick()->getTag()];
    }
    int specials = seen[PlayArea::kTagBomb] + seen[PlayArea::kTagWild] + seen[PlayArea::kTagHammer];
    EXPECT_EQ(specials, 2);
    EXPECT_EQ(store()->getIntegerForKey("globleExtraCard"), 2);
    // The bools add up as 0 or 1. Each special blocks its own kind when dealt, so two specials
    // mean two different kinds and two blocks.
    int blocked = store()->getBoolForKey("flgExtra1") + store()->getBoolForKey("flgExtra2") +
                  store()->getBoolForKey("flgExtra3");
    EXPECT_EQ(blocked, 2);
    for (int kind : {PlayArea::kTagBomb, PlayArea::kTagWild, PlayArea::kTagHammer}) EXPECT_LE(seen[kind], 1);
}

TEST_F(Dealing, ChancesOfTheDrawsOverManyDeals) {
    start();
    struct Case {
        const char* name;
        DealState state;
        // Each kind is hit once in eight draws, but only if the ones before it gave nothing: 1/8 =
        // 64/512, then 7/8 of that, 56/512, then 49/512. A blocked kind takes no share, so with
        // the wild card blocked the hammer moves up to 56/512.
        double bomb, wild, hammer;
    } cases[] = {
        {"allAllowed", {false, false, false, 0, 60}, 64.0 / 512, 56.0 / 512, 49.0 / 512},
        // The kinds still allowed take 1/8, 7/64, 49/512 in the order bomb, wild, hammer.
        {"wildBlocked", {false, true, false, 1, 60}, 64.0 / 512, 0, 56.0 / 512},
        {"bombAndHammerBlocked", {true, false, true, 1, 60}, 0, 64.0 / 512, 0},
    };
    const int n = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, int> seen;
        for (int i = 0; i < n; ++i) {
            setState(c.state);
            deal();
            ++seen[play_->nextBrick()->getTag()];
        }
        const double plainEach = (1 - c.bomb - c.wild - c.hammer) / 6;
        auto within = [&](int tag, double p) {
            // The allowed error is 4.5 standard errors, about 0.0105 for p = 1/8 and 20000 deals.
            // The floor of 1e-9 keeps the root above 0 for p = 0, yet the limit stays so small
            // that a single blocked special fails the test.
            const double se = std::sqrt(std::max(p * (1 - p), 1e-9) / n);
            EXPECT_NEAR(static_cast<double>(seen[tag]) / n, p, 4.5 * se + 1e-9) << "tag " << tag;
        };
        within(PlayArea::kTagBomb, c.bomb);
        within(PlayArea::kTagWild, c.wild);
        within(PlayArea::kTagHammer, c.hammer);
        for (int tag = 1; tag <= 6; ++tag) within(tag, plainEach);
        int total = 0;
        for (auto& [tag, k] : seen) total += k;
        EXPECT_EQ(total, n) << "only plain 1..6 and the three specials are dealt";
    }
}

TEST_F(Dealing, NextBrickMovesDownIntoTheCurrentOne) {
    start();
    struct Case {
        bool& (*flag)(const PlayAreaAccess&);
        int nextTag, currentTag;
        const char* picture;
    } cases[] = {
        {[](const PlayAreaAccess& a) -> bool& { return a.nextIsHammer; }, PlayArea::kTagHammer, PlayArea::kTagHammer, "big_hammer_bricks.png"},
        {[](const PlayAreaAccess& a) -> bool& { return a.nextIsWild; }, PlayArea::kTagWild, PlayArea::kTagWild, "big_wild_card.png"},
        {[](const PlayAreaAccess& a) -> bool& { return a.nextIsBomb; }, PlayArea::kTagBomb, PlayArea::kTagBomb, "big_bomb_bricks.png"},
        {nullptr, 5, 5, "big_bricks_5.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        setState({false, false, false, 2, 10});
        give(play_->nextBrick(), c.nextTag);
        if (c.flag) c.flag(in()) = true;
        const float score = SCORE;
        in().cardGenrate();
        EXPECT_EQ(play_->currentBrick()->getTag(), c.currentTag);
        EXPECT_EQ(play_->currentBrick()->getTexture(), c.picture);
        EXPECT_FALSE(in().nextIsHammer || in().nextIsWild || in().nextIsBomb);
        EXPECT_LE(play_->nextBrick()->getTag(), 6);
        EXPECT_EQ(SCORE, score);
        EXPECT_EQ(store()->getIntegerForKey("globleflgAdsCnt"), 0);
        for (int col = 0; col < 4; ++col) EXPECT_EQ(tags(col), std::vector<int>(8, 0));
        wait(0.5);
    }
}

TEST_F(Dealing, DealtBricksSettleIntoTheirHomesAndCannotBeTakenMeanwhile) {
    start();
    dropOn(2);
    frames(1);
    auto* current = play_->currentBrick();
    EXPECT_GT(current->getPositionY(), in().homePos[0].y + 50);
    EXPECT_GT(play_->nextBrick()->getPositionY(), in().homePos[1].y + 50);
    EXPECT_GT(current->getNumberOfRunningActions(), 0);
    // A touch on the settling brick does not pick it up.
    down(current->getPosition());
    frames(1);
    EXPECT_FALSE(in().dragging);
    up(current->getPosition());
    wait(0.4);
    EXPECT_EQ(current->getPosition(), in().homePos[0]);
    EXPECT_EQ(play_->nextBrick()->getPosition(), in().homePos[1]);
    EXPECT_EQ(current->getNumberOfRunningActions(), 0);
}

TEST_F(Dealing, FirstPlayHintEndsAfterTwoDeals) {
    firstPlay();
    start();
    auto* hand = in().handHint;
    // The drop leads to a deal, and that deal moves the hint on to its second stage. The hand is
    // parked at once and comes back a moment later.
    dropOn(0);
    EXPECT_EQ(hand->getOpacity(), PlayArea::kHintSecond);
    EXPECT_EQ(hand->getPosition(), design::pos(10000, 10000));
    EXPECT_EQ(in().openColumns, 1);
    wait(0.35);
    EXPECT_NE(hand->getPosition(), design::pos(10000, 10000));
    // The second 4 of the hint lands on the first and they merge.
    wait(0.5);
    EXPECT_EQ(play_->currentBrick()->getTag(), 2);
    dropOn(0);
    EXPECT_EQ(hand->getOpacity(), PlayArea::kHintEnded);
    EXPECT_EQ(hand->getPosition(), design::pos(10000, 10000));
    EXPECT_EQ(in().openColumns, 4);
    // The end of the hint is kept in the record under this key.
    EXPECT_TRUE(store()->getBoolForKey("FirstTimeLaunchHand"));
    wait(1);
    // Two bricks of tag 2 became one of tag 3: 4 + 4 = 8.
    EXPECT_EQ(tags(0)[0], 3);
}

}  // namespace
