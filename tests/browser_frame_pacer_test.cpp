// The browser build's frame pacing: whatever the display's repaint rate, the
// game gets 60 frames of 1/60 s per second, one per repaint on a 60 Hz display
// even with jitter, and a stall is not made up in a burst.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "host/browser/FramePacer.h"

namespace {

TEST(BrowserFramePacer, SixtyFramesASecondAtEveryRepaintRate) {
    const struct {
        const char* name;
        double hz;
        double jitterMs;    // added and taken off on alternate repaints
        int minPerCall, maxPerCall;
    } cases[] = {
        {"60 Hz", 60, 0, 1, 1},
        {"60 Hz, uneven", 60, 2.5, 1, 1},
        {"59.94 Hz", 59.94, 0, 0, 1},
        {"75 Hz", 75, 0, 0, 1},
        {"90 Hz", 90, 0, 0, 1},
        {"120 Hz", 120, 0, 0, 1},
        {"144 Hz, uneven", 144, 1, 0, 1},
        {"30 Hz", 30, 0, 2, 2},
    };
    for (const auto& c : cases) {
        FramePacer pacer;
        const double period = 1000.0 / c.hz;
        const int calls = static_cast<int>(std::lround(10 * c.hz));  // ten seconds
        double t = 5000;
        int total = pacer.framesDue(t);
        int least = 1 << 20, most = 0;
        for (int k = 1; k <= calls; ++k) {
            const double now = t + k * period + (k % 2 ? c.jitterMs : -c.jitterMs);
            const int n = pacer.framesDue(now);
            least = std::min(least, n);
            most = std::max(most, n);
            total += n;
        }
        EXPECT_NEAR(total, 600, 1) << c.name;
        EXPECT_GE(least, c.minPerCall) << c.name;
        EXPECT_LE(most, c.maxPerCall) << c.name;
    }
}

TEST(BrowserFramePacer, AStallIsNotMadeUpInABurst) {
    FramePacer pacer;
    double t = 0;
    EXPECT_EQ(pacer.framesDue(t), 1);
    for (int k = 0; k < 10; ++k) pacer.framesDue(t += FramePacer::kFrameMs);
    EXPECT_FALSE(pacer.takeDropped()) << "steady repaints lose no time";
    // Two seconds without a repaint (a long garbage collection, a slow tab).
    EXPECT_EQ(pacer.framesDue(t += 2000), FramePacer::kMaxFramesPerCall);
    EXPECT_TRUE(pacer.takeDropped()) << "game time fell behind the page's clock";
    EXPECT_FALSE(pacer.takeDropped()) << "told once";
    EXPECT_EQ(pacer.framesDue(t += FramePacer::kFrameMs), 1);
    // A short hiccup of three frames is caught up at once.
    EXPECT_EQ(pacer.framesDue(t += 3 * FramePacer::kFrameMs), 3);
    EXPECT_FALSE(pacer.takeDropped()) << "caught up, nothing lost";
    EXPECT_EQ(pacer.framesDue(t += FramePacer::kFrameMs), 1);
}

TEST(BrowserFramePacer, FramesSleptThroughAllRunAndInputFindsThemRun) {
    FramePacer pacer;
    double t = 0;
    pacer.framesDue(t);
    // Nothing due for 30 frames: the page sleeps until the 31st.
    pacer.sleepThrough(30);
    EXPECT_EQ(pacer.framesDue(t += 31 * FramePacer::kFrameMs), 31) << "none lost";
    EXPECT_EQ(pacer.framesDue(t += FramePacer::kFrameMs), 1);
    // Woken by a touch 10 frames into a sleep of 40: those ten run first, then
    // the repaints go on as before.
    pacer.sleepThrough(40);
    EXPECT_EQ(pacer.catchUp(t += 10 * FramePacer::kFrameMs + 1), 10);
    EXPECT_EQ(pacer.catchUp(t), 0) << "once only";
    EXPECT_EQ(pacer.framesDue(t += FramePacer::kFrameMs), 1);
    // Without a sleep a stall stays capped.
    EXPECT_EQ(pacer.framesDue(t += 2000), FramePacer::kMaxFramesPerCall);
    EXPECT_EQ(pacer.catchUp(t += 100), 0);
}

TEST(BrowserFramePacer, RestartAndAClockGoingBack) {
    FramePacer pacer;
    double t = 100;
    pacer.framesDue(t);
    pacer.framesDue(t += FramePacer::kFrameMs);
    // The page was hidden for a minute: coming back runs one frame, not four.
    pacer.restart();
    EXPECT_TRUE(pacer.takeDropped()) << "the hidden minute is lost to the game";
    EXPECT_EQ(pacer.framesDue(t += 60000), 1);
    EXPECT_EQ(pacer.framesDue(t += FramePacer::kFrameMs), 1);
    // A clock that steps back gives no frame and breaks nothing after it.
    EXPECT_EQ(pacer.framesDue(t - 500), 0);
    EXPECT_EQ(pacer.framesDue(t - 500 + FramePacer::kFrameMs), 1);
}

// The automation's faster clock: the same 1/60 s frames, `rate` times as
// many; a stall stays capped in proportion, a sleep is as long in game time.
TEST(BrowserFramePacer, AFasterClockRunsMoreFramesOfTheSameLength) {
    const struct {
        int asked, rate;
    } cases[] = {{1, 1}, {8, 8}, {16, 16}, {0, 1}, {40, 16}};
    for (const auto& c : cases) {
        FramePacer pacer;
        pacer.setRate(c.asked);
        EXPECT_EQ(pacer.rate(), c.rate) << c.asked;
        double t = 1000;
        pacer.framesDue(t);
        int total = 0;
        for (int k = 0; k < 600; ++k) total += pacer.framesDue(t += FramePacer::kFrameMs);
        EXPECT_NEAR(total, 600 * c.rate, 1) << "ten seconds at rate " << c.rate;
        EXPECT_EQ(pacer.framesDue(t += 5000), FramePacer::kMaxFramesPerCall * c.rate) << c.rate;
        EXPECT_TRUE(pacer.takeDropped());
        EXPECT_DOUBLE_EQ(pacer.sleepMs(30), 30 * FramePacer::kFrameMs / c.rate) << c.rate;
    }
}

// The first screen's time counts from the page's start: the first call runs
// what has gone since, up to the limit, and the repaints then go on as usual.
TEST(BrowserFramePacer, TheClockCanStartWithThePage) {
    const struct {
        double firstCallMs;
        int most, frames;
        bool dropped;
    } cases[] = {
        {500, 120, 30, false},   // half a second after the page's start
        {0, 120, 0, false},      // at once
        {5000, 120, 120, true},  // a slow start: two seconds at the most
        {50, 120, 3, false},     // a few frames in, with the usual slack
    };
    for (const auto& c : cases) {
        FramePacer pacer;
        pacer.startFrom(0, c.most);
        EXPECT_EQ(pacer.framesDue(c.firstCallMs), c.frames) << c.firstCallMs;
        EXPECT_EQ(pacer.takeDropped(), c.dropped) << c.firstCallMs;
        EXPECT_EQ(pacer.framesDue(c.firstCallMs + FramePacer::kFrameMs), 1) << c.firstCallMs;
    }
}

}  // namespace
