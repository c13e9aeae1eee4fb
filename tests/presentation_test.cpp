// The game area on screens of every shape: how much of a phone it fills, that
// the grid keeps the shape that makes squeezed pictures round, and that a
// point on the screen maps back onto the design grid exactly.
#include <gtest/gtest.h>

#include "engine/Presentation.h"

namespace pr = eng::presentation;

TEST(Presentation, TheAreaHasTheGameShapeOnEveryScreen) {
    struct Case {
        const char* name;
        float w, h;
        float minWidthShare, minHeightShare;
    };
    const Case cases[] = {
        {"phone 9:19.5 (390 x 844)", 390, 844, 1.0f, 0.80f},
        {"phone 9:16 (1080 x 1920)", 1080, 1920, 0.98f, 0.98f},
        {"desktop 1920 x 1080", 1920, 1080, 0.0f, 1.0f},
        {"square window", 800, 800, 0.0f, 1.0f},
        {"very tall window", 300, 2000, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const pr::Viewport v = pr::fit(c.w, c.h);
        ASSERT_FALSE(v.empty()) << c.name;
        EXPECT_NEAR(v.h / v.w, pr::kAspect, 2.0f / v.w) << c.name;
        EXPECT_GE(v.w / c.w, c.minWidthShare - 1e-6f) << c.name;
        EXPECT_GE(v.h / c.h, c.minHeightShare - 1e-6f) << c.name;
        EXPECT_TRUE(v.w <= c.w && v.h <= c.h && v.x >= 0 && v.y >= 0) << c.name;
        // Centred within a pixel.
        EXPECT_NEAR(v.x, c.w - v.x - v.w, 1.0f) << c.name;
        EXPECT_NEAR(v.y, c.h - v.y - v.h, 1.0f) << c.name;
        // A picture at the layout's usual squeeze keeps its proportions: a
        // 100 x 100 picture shown at (1, 0.76) is as tall as it is wide.
        EXPECT_NEAR(100 * v.scaleX(), 100 * pr::kLayoutSqueeze * v.scaleY(), 0.01f * 100 * v.scaleX()) << c.name;
    }
}

TEST(Presentation, ScreenPointsMapOntoTheDesignGrid) {
    const pr::Viewport v = pr::fit(1920, 1080);
    for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{768, 1024}, eng::Vec2{384, 420}, eng::Vec2{114.5f, 215.25f}}) {
        const eng::Vec2 back = v.toDesign(v.toOutput(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // The area's corners are the grid's corners; a point in the bars is off the grid.
    EXPECT_NEAR(v.toDesign({v.x, v.y}).y, 1024, 1e-3f);
    EXPECT_NEAR(v.toDesign({v.x + v.w, v.y + v.h}).x, 768, 1e-3f);
    EXPECT_LT(v.toDesign({v.x - 10, 500}).x, 0);
    EXPECT_TRUE(v.hasBars());
    EXPECT_FALSE(pr::fit(v.w, v.h).hasBars());
}

TEST(Presentation, DenseArtFromOneAndAHalfPixelsPerUnit) {
    // Screen pixels per design unit decide: a phone at DPR 3 has 1.52, at
    // DPR 2 about 1 (the plain pictures are already pixel for pixel there).
    EXPECT_TRUE(pr::wantsDenseArt(pr::fit(390 * 3, 844 * 3)));
    EXPECT_FALSE(pr::wantsDenseArt(pr::fit(390 * 2, 844 * 2)));
    EXPECT_TRUE(pr::wantsDenseArt(pr::fit(3840, 2160)));   // a 4K desktop screen
    EXPECT_FALSE(pr::wantsDenseArt(pr::fit(1920, 1080)));  // desktop at DPR 1
}
