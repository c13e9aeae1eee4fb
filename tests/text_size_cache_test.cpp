// The text sizes the backend keeps: every score reached is a new text, so the
// cache keeps the most recently asked and lets the others go, and a size
// measured anew after it went is the size it had.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/HeadlessBackend.h"

namespace {

constexpr const char* kFont = "GOTHICB.TTF";

TEST(TextSizeCache, KeepsTheTextsAskedLatelyAndMeasuresTheOthersAlike) {
    eng::HeadlessBackend backend(MERGEFALL_DEFAULT_ASSETS);
    const eng::Size caption = backend.textSize(kFont, 40, "PLAY");
    const eng::Size first = backend.textSize(kFont, 40, "1");
    ASSERT_GT(caption.width, 0);
    const std::size_t many = eng::HeadlessBackend::kMeasuredTexts * 4;
    for (std::size_t score = 2; score < many; ++score) {
        backend.textSize(kFont, 40, std::to_string(score));
        // A caption on the screen all along is asked for at every build.
        if (score % 50 == 0) {
            EXPECT_EQ(backend.textSize(kFont, 40, "PLAY"), caption);
        }
        ASSERT_LE(backend.measuredTexts(), eng::HeadlessBackend::kMeasuredTexts);
    }
    EXPECT_EQ(backend.measuredTexts(), eng::HeadlessBackend::kMeasuredTexts);
    EXPECT_EQ(backend.textSize(kFont, 40, "1"), first) << "measured anew once it went";
    EXPECT_EQ(backend.textSize(kFont, 40, "PLAY"), caption);
}

}  // namespace
