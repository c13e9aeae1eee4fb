// The desktop loop's clock on a pretend clock: every step of wall time is run
// exactly once, sleeping (to the next step, or through steps with nothing to
// do) loses none, and steps slept through run before input is handled.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/FramePacing.h"

namespace {

struct PretendClock {
    double t = 100;
    double inputAt = -1;  // input arrives at this time (< 0: never)
    std::vector<double> waits;
};

class FramePacingTest : public ::testing::Test {
protected:
    PretendClock clock_;
    FramePacing pacing_{[this] { return clock_.t; },
                        [this](double s) {
                            clock_.waits.push_back(s);
                            if (clock_.inputAt >= clock_.t && clock_.inputAt < clock_.t + s) {
                                clock_.t = clock_.inputAt;
                                return true;
                            }
                            clock_.t += s;
                            return false;
                        }};
    int steps_ = 0;
    std::vector<std::string> log_;

    // One pass of the desktop loop: late idle steps, input, due steps, sleep.
    void pass(uint64_t idle) {
        pacing_.catchUpIdle([this] { ++steps_; });
        if (clock_.inputAt >= 0 && clock_.t >= clock_.inputAt) {
            log_.push_back("input after step " + std::to_string(steps_));
            clock_.inputAt = -1;
        }
        pacing_.runDue([this] { ++steps_; });
        pacing_.waitForNext(idle);
    }
};

TEST_F(FramePacingTest, SleepsToEachStepAndRunsItOnce) {
    // No vsync: drawing takes no time, so only the sleep paces the loop.
    for (int i = 0; i < 600; ++i) pass(0);
    // 600 passes, each one step: ten seconds of play, none twice, none skipped.
    EXPECT_NEAR(steps_, 600, 1);
    for (double w : clock_.waits) EXPECT_LE(w, FramePacing::kStep + 1e-9);
}

TEST_F(FramePacingTest, IdleStepsAreSleptThroughAndRunBeforeInput) {
    // Nothing is due for 30 steps: one sleep covers them and the due step.
    pass(30);
    ASSERT_FALSE(clock_.waits.empty());
    EXPECT_NEAR(clock_.waits.back(), 31 * FramePacing::kStep, 1e-6);
    pass(0);
    EXPECT_EQ(steps_, 31);

    // Input 0.1 s into an idle sleep: the six steps that went by run first
    // (after the one the last sleep waited for).
    const int before = steps_ + 1;
    clock_.inputAt = clock_.t + 0.1 + 1e-6;
    pass(100);
    pass(0);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "input after step " + std::to_string(before + 6));
}

TEST_F(FramePacingTest, NoTimeIsLostOverAMixOfBusyAndIdleStretches) {
    const double start = clock_.t;
    const uint64_t pattern[] = {0, 0, 5, 0, 200, 0, 0, 12, 1, 0};
    for (int i = 0; i < 400; ++i) pass(pattern[i % 10]);
    const double elapsed = clock_.t - start;
    EXPECT_NEAR(steps_, std::floor(elapsed / FramePacing::kStep), 1.0);
}

TEST_F(FramePacingTest, AfterAStallOnlyAFewStepsAreCaughtUp) {
    pass(0);
    const int before = steps_;
    clock_.t += 2.0;  // the window was dragged for two seconds
    pass(0);
    EXPECT_EQ(steps_ - before, FramePacing::kMostCatchUpSteps);
}

}  // namespace
