// The part of the output a new frame changes: where a command may paint, how
// rectangles merge into a few, and that outside the region every pixel is
// painted by the same commands in the same order before and after, so a
// repaint of the region alone leaves the picture a full repaint gives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/RepaintRegion.h"

using eng::Affine;
using eng::DrawCommand;
using eng::repaint::PixelRect;
using eng::repaint::Region;
namespace pr = eng::presentation;

namespace {

// The transform starts as a plain move to (x, y), so a test can multiply a rotation or scale onto
// it; the kind stays at its default.
DrawCommand picture(float x, float y, float w, float h, std::string_view file = "brick.png") {
    DrawCommand c;
    c.file = file;
    c.width = w;
    c.height = h;
    c.transform = Affine::translate(x, y);
    return c;
}

// Edges count as inside, so a corner that lands exactly on x1 or y1 passes.
bool inside(const PixelRect& r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

}  // namespace

// A region can leave out a pixel only if these bounds never come out too small; too large merely
// costs extra painting, which is why the later checks ask for containment or the whole output.
TEST(RepaintRegion, BoundsHoldEverythingACommandPaints) {
    // 2 output pixels per design unit across and upwards: the grid on 1536 x 2048.
    pr::Viewport game;
    game.w = 1536, game.h = 2048, game.outW = 1536, game.outH = 2048;

    // An unrotated picture: its pixels, rounded outward, and one more for smoothing.
    const PixelRect flat = eng::repaint::bounds(picture(10.25f, 1000, 20, 10), game);
    // Across, 10.25 to 30.25 doubles to 20.5 to 60.5, rounds outward to 20 and 61, and grows by
    // one to 19 and 62. Output y runs downwards: the top edge 1010 lands at 2048 - 2020 = 28 and
    // the bottom edge 1000 at 48, which gives 27 and 49.
    EXPECT_EQ(flat, (PixelRect{19, 27, 62, 49}));

    // Rotated, scaled and flipped: every corner of the quad is inside.
    DrawCommand turned = picture(0, 0, 100, 40);
    const float k = std::cos(0.5f), s = std::sin(0.5f);
    // The negative x factor mirrors the quad, so the picture's left corners end up on the right
    // and bounds taken from two opposite corners in fixed order would fail.
    turned.transform = Affine::translate(300, 500) * Affine{k, s, -s, k, 0, 0} * Affine::scale(-1.5f, 0.7f);
    const PixelRect tb = eng::repaint::bounds(turned, game);
    for (auto [x, y] : {std::pair{0.f, 0.f}, {100.f, 0.f}, {0.f, 40.f}, {100.f, 40.f}}) {
        const eng::Vec2 p = game.toOutput(turned.transform.apply({x, y}));
        EXPECT_TRUE(inside(tb, p.x, p.y)) << x << "," << y;
    }

    // Text gets room for glyphs that reach past their box.
    DrawCommand text = picture(100, 100, 50, 20);
    text.kind = DrawCommand::Kind::Text;
    text.text = "Wg";
    text.fontSize = 20;
    const PixelRect tr = eng::repaint::bounds(text, game);
    // The margin asked for is half the font size, 10 units on each side: the box from 100 to 150
    // must reach at least from pixel 180 to 320.
    EXPECT_LE(tr.x0, 2 * (100 - 10));
    EXPECT_GE(tr.x1, 2 * (150 + 10));

    // Bounds that cannot be told cover the whole output.
    const PixelRect whole{0, 0, 1536, 2048};
    DrawCommand unsized = text;
    // Without a width there is no box to grow a margin from, so the text could reach anywhere.
    unsized.width = 0;
    EXPECT_EQ(eng::repaint::bounds(unsized, game), whole);
    DrawCommand wild = picture(0, 0, 10, 10);
    // Comparisons with NaN are false, so a plain minimum and maximum could silently yield a small
    // or empty rectangle.
    wild.transform.tx = std::nanf("");
    EXPECT_EQ(eng::repaint::bounds(wild, game), whole);
    // 1e30 is finite but far outside int, and converting such a float to int is undefined in C++,
    // so the range has to be checked before rounding.
    wild.transform = Affine::translate(1e30f, 0);
    EXPECT_EQ(eng::repaint::bounds(wild, game), whole);
}

TEST(RepaintRegion, RectanglesMergeIntoAFew) {
    struct Case {
        const char* name;
        std::vector<PixelRect> added;
        std::vector<PixelRect> expected;
    };
    // The order of the expected rectangles matters, as a merged one goes to the end. In the third
    // case {5, 0, 35, 5} joins the first to {0, 0, 35, 10}, which now overlaps the second as well.
    // In the last, a gap of 2 pixels keeps the first two apart until the third exceeds the limit.
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        {"a union that reaches a third", {{0, 0, 10, 10}, {30, 0, 40, 10}, {5, 0, 35, 5}}, {{0, 0, 40, 10}}},
        {"empty ones", {{5, 5, 5, 9}, {0, 0, 3, 3}}, {{0, 0, 3, 3}}},
        {"beyond the limit: the nearest two", {{0, 0, 10, 10}, {12, 0, 22, 10}, {200, 200, 210, 210}},
         {{200, 200, 210, 210}, {0, 0, 22, 10}}},
    };
    for (const Case& c : cases) {
        Region region(2);
        for (const PixelRect& r : c.added) region.add(r);
        EXPECT_EQ(region.rects(), c.expected) << c.name;
        for (const PixelRect& r : c.added) {
            // An empty rectangle covers no pixel, so the region has nothing to hold for it.
            if (!r.empty()) {
                EXPECT_TRUE(region.touches(r)) << c.name;
            }
        }
    }
}

TEST(RepaintRegion, OutsideTheRegionTheSameCommandsPaintEveryPixel) {
    const pr::Viewport game = pr::fit(120, 210);
    // The fixed seed repeats the same sequence of edits on each run with the same standard
    // library.
    std::mt19937 rng(15);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto any = [&]() {
        // The ranges let pictures hang over the edges of the 768 x 1024 grid, so clipped bounds
        // are tried too.
        DrawCommand c = picture(uniform(-50, 700), uniform(-50, 1000), uniform(10, 200), uniform(10, 200));
        if (uniform(0, 1) < 0.3f) {
            const float a = uniform(0, 6.3f);
            c.transform = c.transform * Affine{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
        }
        c.opacity = uniform(0.2f, 1);
        return c;
    };
    // What the region of each edit must hold, pixel by pixel.
    const std::vector<std::string> edits = {"nothing", "move one", "fade one", "insert", "remove", "swap two",
                                            "change several", "replace all"};
    for (int round = 0; round < 12; ++round) {
        for (const std::string& edit : edits) {
            std::vector<DrawCommand> before;
            for (int i = 0; i < 12; ++i) before.push_back(any());
            std::vector<DrawCommand> after = before;
            const auto at = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
            if (edit == "move one") {
                after[at(12)].transform.tx += uniform(-30, 30);
            } else if (edit == "fade one") {
                after[at(12)].opacity *= 0.5f;
            } else if (edit == "insert") {
                // Twelve commands have 13 places for a new one, the end included.
                after.insert(after.begin() + static_cast<std::ptrdiff_t>(at(13)), any());
            } else if (edit == "remove") {
                after.erase(after.begin() + static_cast<std::ptrdiff_t>(at(12)));
            } else if (edit == "swap two") {
                // Both picks may be the same index, which leaves the list as it was; hence the
                // comparison of the lists below instead of a test on the edit's name.
                std::swap(after[at(12)], after[at(12)]);
            } else if (edit == "change several") {
                for (int i = 0; i < 4; ++i) after[at(12)] = any();
            } else if (edit == "replace all") {
                after.clear();
                for (int i = 0; i < 9; ++i) after.push_back(any());
            }
            // The limit of 3 forces merging when many commands change, and merging may only
            // enlarge the region.
            Region region(3);
            eng::repaint::addChanges(before, after, game, region);
            if (before == after) {
                EXPECT_TRUE(region.empty()) << edit;
            }
            const auto boundsOf = [&](const std::vector<DrawCommand>& list) {
                std::vector<PixelRect> out;
                for (const DrawCommand& c : list) out.push_back(eng::repaint::bounds(c, game));
                return out;
            };
            const std::vector<PixelRect> bb = boundsOf(before), ab = boundsOf(after);
            // Indices come out in list order, which is the painting order, so comparing two
            // results compares the order as well as the members.
            const auto painters = [&](const std::vector<PixelRect>& list, const PixelRect& px) {
                std::vector<std::size_t> out;
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (list[i].touches(px)) out.push_back(i);
                return out;
            };
            for (int y = 0; y < 210; ++y)
                for (int x = 0; x < 120; ++x) {
                    const PixelRect px{x, y, x + 1, y + 1};
                    if (region.touches(px)) continue;
                    const auto b = painters(bb, px), a = painters(ab, px);
                    bool same = a.size() == b.size();
                    // The commands are compared, not their indices: after an insert at 3, the old
                    // command 5 sits at 6 yet still paints the same.
                    for (std::size_t i = 0; same && i < a.size(); ++i) same = after[a[i]] == before[b[i]];
                    ASSERT_TRUE(same) << edit << " (round " << round << "): pixel " << x << "," << y
                                      << " is painted differently outside the region";
                }
        }
    }
}
