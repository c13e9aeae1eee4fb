// Software rendering of frame lists: where things land on the picture, and how
// tint, opacity, blending, picture parts and radial sweeps come out; squeezed
// texts come out smooth, as a window's filtering shows them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/Presentation.h"
#include "engine/backend/render/FrameRenderer.h"

namespace fs = std::filesystem;
using eng::DrawCommand;
using eng::FrameList;

namespace {

struct Rgb {
    int r, g, b;
};

const char* findFont() {
    for (const char* p : {"/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-bold.otf",
                          "/usr/share/fonts/opentype/tex-gyre/texgyreadventor-bold.otf",
                          "/usr/share/texlive/texmf-dist/fonts/opentype/public/tex-gyre/texgyreadventor-bold.otf"})
        if (fs::exists(p)) return p;
    return nullptr;
}

class FrameRendererTest : public ::testing::Test {
protected:
    // Output 96 x 168, the game area's shape: one output pixel is 8 design
    // units across and about 6 upwards.
    static constexpr int kW = 96, kH = 168;

    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mergefall_render_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // "quad.png": 4 x 4 pixels in quarters, file rows top-down: red green / blue white.
        std::vector<uint32_t> quad(16);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                quad[y * 4 + x] = y < 2 ? (x < 2 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 2 ? 0xFF0000FFu : 0xFFFFFFFFu);
        writePicture("quad.png", 4, 4, quad);
        writePicture("white.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
        if (const char* f = findFont()) fs::copy_file(f, dir_ / "GOTHICB.TTF");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writePicture(const std::string& name, int w, int h, std::vector<uint32_t> pixels) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / name).c_str()), 0);
        SDL_FreeSurface(s);
    }

    // Renders and loads the result back; false when no picture came out.
    bool render(const FrameList& frame) {
        std::string out = (dir_ / "out.png").string();
        fs::remove(out);
        if (!eng::FrameRenderer::renderToPng(frame, dir_.string(), out, kW, kH)) return false;
        if (shot_) SDL_FreeSurface(shot_);
        SDL_Surface* loaded = IMG_Load(out.c_str());
        if (!loaded) return false;
        shot_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        return shot_ && shot_->w == kW && shot_->h == kH;
    }
    ~FrameRendererTest() override {
        if (shot_) SDL_FreeSurface(shot_);
    }

    // Pixel at design point (x, y), y up.
    Rgb at(float x, float y) const {
        const eng::Vec2 p = eng::presentation::fit(kW, kH).toOutput({x, y});
        int px = std::clamp(static_cast<int>(p.x), 0, kW - 1);
        int py = std::clamp(static_cast<int>(p.y), 0, kH - 1);
        uint32_t v = static_cast<const uint32_t*>(shot_->pixels)[py * (shot_->pitch / 4) + px];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }

    // `file` is a literal: commands only point at their names.
    static DrawCommand picture(std::string_view file, float x, float y, float w, float h) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Image;
        c.file = file;
        c.width = w;
        c.height = h;
        c.transform = eng::Affine::translate(x, y);
        return c;
    }

    // A text block of the game's font, w x h design units at `at`.
    static DrawCommand label(std::string_view text, float size, float w, float h, eng::Affine at) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Text;
        c.text = text;
        c.font = "GOTHICB.TTF";
        c.fontSize = size;
        c.width = w;
        c.height = h;
        c.transform = at;
        return c;
    }

    fs::path dir_;
    SDL_Surface* shot_ = nullptr;
};

void expectColor(Rgb got, Rgb want, int tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

TEST_F(FrameRendererTest, PicturesLandWhereTheTransformPutsThem) {
    struct Case {
        const char* name;
        eng::Affine transform;
        float w, h;
        // Expected colours at the four quarters of the screen: top-left, top-right, bottom-left, bottom-right.
        Rgb tl, tr, bl, br;
    };
    const Case cases[] = {
        {"full screen, y up", eng::Affine::translate(0, 0), 768, 1024, kRed, kGreen, kBlue, kWhite},
        {"stretched from 4x4", eng::Affine::scale(192, 256), 4, 4, kRed, kGreen, kBlue, kWhite},
        {"mirrored", eng::Affine{-1, 0, 0, 1, 768, 0}, 768, 1024, kGreen, kRed, kWhite, kBlue},
        {"upside down", eng::Affine{1, 0, 0, -1, 0, 1024}, 768, 1024, kBlue, kWhite, kRed, kGreen},
        {"quarter turn", eng::Affine{0, -1, 1, 0, 0, 1024}, 1024, 768, kBlue, kRed, kWhite, kGreen},
        {"shrunk into the bottom-left quarter", eng::Affine::scale(0.5f, 0.5f), 768, 1024, kBlack, kBlack, kBlue, kBlack},
    };
    for (const Case& c : cases) {
        FrameList f;
        DrawCommand d = picture("quad.png", 0, 0, c.w, c.h);
        d.transform = c.transform;
        f.commands.push_back(d);
        ASSERT_TRUE(render(f)) << c.name;
        // Sample the middle of each screen quarter's own quarter, away from filtered edges.
        expectColor(at(96, 1024 - 128), c.tl, 40, std::string(c.name) + " top-left");
        expectColor(at(768 - 96, 1024 - 128), c.tr, 40, std::string(c.name) + " top-right");
        expectColor(at(96, 128), c.bl, 40, std::string(c.name) + " bottom-left");
        expectColor(at(768 - 96, 128), c.br, 40, std::string(c.name) + " bottom-right");
    }
}

TEST_F(FrameRendererTest, ColourOpacityAndBlending) {
    struct Case {
        const char* name;
        std::vector<DrawCommand> commands;
        Rgb centre;
    };
    auto white = [](float opacity, eng::Color3B tint, bool additive) {
        DrawCommand d = picture("white.png", 0, 0, 768, 1024);
        d.opacity = opacity;
        d.color = tint;
        d.additive = additive;
        return d;
    };
    auto filled = [](eng::Color3B c, float opacity) {
        DrawCommand d = picture("", 0, 0, 768, 1024);
        d.color = c;
        d.opacity = opacity;
        return d;
    };
    const Case cases[] = {
        {"tint", {white(1, {255, 0, 0}, false)}, kRed},
        {"half opacity", {white(0.5f, {255, 255, 255}, false)}, {128, 128, 128}},
        {"invisible", {white(0, {255, 255, 255}, false)}, kBlack},
        {"additive adds up", {white(0.5f, {255, 255, 255}, true), white(0.5f, {255, 255, 255}, true)}, kWhite},
        {"filled rectangle", {filled({0, 0, 255}, 1)}, kBlue},
        {"fade to black over a picture", {white(1, {255, 255, 255}, false), filled({0, 0, 0}, 0.75f)}, {64, 64, 64}},
        {"missing picture draws nothing", {picture("nope.png", 0, 0, 768, 1024)}, kBlack},
    };
    for (const Case& c : cases) {
        FrameList f;
        f.commands = c.commands;
        ASSERT_TRUE(render(f)) << c.name;
        expectColor(at(384, 512), c.centre, 6, c.name);
    }
}

TEST_F(FrameRendererTest, ClearColourFillsTheBackground) {
    FrameList f;
    f.clear = {10, 200, 30};
    ASSERT_TRUE(render(f));
    expectColor(at(5, 5), {10, 200, 30}, 0, "corner");
}

// A wide window: the game area keeps its shape in the middle, the screen's
// background (the first picture over the whole grid) continues, dimmed, in
// the bars, and nothing else of the frame reaches them.
TEST_F(FrameRendererTest, BarsContinueTheBackgroundAndNothingElse) {
    writePicture("green.png", 4, 4, std::vector<uint32_t>(16, 0xFF00FF00u));
    FrameList f;
    f.commands.push_back(picture("green.png", 0, 0, 768, 1024));
    f.commands.push_back(picture("white.png", -400, 0, 800, 100));  // reaches far left of the grid
    const std::string out = (dir_ / "wide.png").string();
    ASSERT_TRUE(eng::FrameRenderer::renderToPng(f, dir_.string(), out, 400, 200));
    SDL_Surface* loaded = IMG_Load(out.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    auto pixel = [&](int x, int y) {
        const uint32_t v = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
        return Rgb{static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    };
    const eng::presentation::Viewport v = eng::presentation::fit(400, 200);
    EXPECT_NEAR(v.w, 200 / eng::presentation::kAspect, 1);
    expectColor(pixel(200, 100), kGreen, 6, "the middle of the area");
    // Left bar, at the height of the white strip: the dimmed green, not white.
    const int stripY = static_cast<int>(v.toOutput({0, 50}).y);
    const Rgb bar = pixel(static_cast<int>(v.x) / 2, stripY);
    EXPECT_NEAR(bar.r, 0, 6);
    EXPECT_NEAR(bar.g, 191, 12);
    EXPECT_NEAR(bar.b, 0, 6);
    expectColor(pixel(static_cast<int>(v.x) + 3, stripY), kWhite, 6, "the strip inside the area");
    SDL_FreeSurface(s);
}

TEST_F(FrameRendererTest, SourcePartShowsOnlyThatPartInPlace) {
    // A progress bar grown to 25 % from the left: only the left quarter is drawn.
    FrameList f;
    DrawCommand d = picture("white.png", 0, 0, 768, 1024);
    d.source = eng::Rect(0, 0, 0.25f, 1);
    f.commands.push_back(d);
    ASSERT_TRUE(render(f));
    expectColor(at(96, 512), kWhite, 6, "inside the part");
    expectColor(at(400, 512), kBlack, 6, "outside the part");

    // The top half of the picture (y up) is its first file rows: red and green.
    f.commands[0] = picture("quad.png", 0, 0, 768, 1024);
    f.commands[0].source = eng::Rect(0, 0.5f, 1, 0.5f);
    ASSERT_TRUE(render(f));
    expectColor(at(96, 1024 - 128), kRed, 40, "top part kept");
    expectColor(at(96, 128), kBlack, 6, "bottom part dropped");
}

TEST_F(FrameRendererTest, RadialSweepsClockwiseFromTwelve) {
    struct Case {
        float fraction;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {0, false, false, false, false},     {0.25f, true, false, false, false},
        {0.5f, true, true, false, false},    {0.75f, true, true, true, false},
        {0.999f, true, true, true, true},    {1, true, true, true, true},
    };
    for (const Case& c : cases) {
        FrameList f;
        DrawCommand d = picture("white.png", 0, 0, 768, 1024);
        d.radial = c.fraction;
        f.commands.push_back(d);
        ASSERT_TRUE(render(f)) << c.fraction;
        std::string n = "fraction " + std::to_string(c.fraction);
        expectColor(at(576, 768), c.topRight ? kWhite : kBlack, 6, n + " top-right");
        expectColor(at(576, 256), c.bottomRight ? kWhite : kBlack, 6, n + " bottom-right");
        expectColor(at(192, 256), c.bottomLeft ? kWhite : kBlack, 6, n + " bottom-left");
        expectColor(at(192, 768), c.topLeft ? kWhite : kBlack, 6, n + " top-left");
    }
}

TEST_F(FrameRendererTest, TextIsDrawnInsideItsBlockInItsColour) {
    if (!fs::exists(dir_ / "GOTHICB.TTF")) GTEST_SKIP() << "no TeX Gyre Adventor font installed";
    FrameList f;
    DrawCommand t = label("MMMM\nMMMM", 160, 768, 512, eng::Affine::translate(0, 512));
    t.color = {255, 255, 0};
    f.commands.push_back(t);
    ASSERT_TRUE(render(f));
    int lit = 0, litOutside = 0;
    for (int y = 0; y < 1024; y += 8)
        for (int x = 0; x < 768; x += 8) {
            Rgb p = at(x + 4, y + 4);
            bool on = p.r > 128 && p.g > 128;
            if (on) {
                EXPECT_LT(p.b, 64) << "text is yellow";
            }
            (y >= 512 ? lit : litOutside) += on ? 1 : 0;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(litOutside, 0);
}

TEST_F(FrameRendererTest, SqueezedTextKeepsItsStraightEdgesStraight) {
    const std::string out = (dir_ / "text-out.png").string();
    if (!fs::exists(dir_ / "GOTHICB.TTF")) GTEST_SKIP() << "no TeX Gyre Adventor font installed";
    // A label's text shown at 0.76 of its height, as the game shows every
    // label: a capture that only picked texels cut its edges into steps, as a
    // window's filtering does not. Row by row, where the left edge of an "I" crosses half
    // brightness (between pixels, by interpolation) may not wander.
    FrameList text;
    // A slight slant, as a tilted label.
    text.commands.push_back(label("I", 100, 60, 120 * 0.76f, eng::Affine{1, 0.08f, 0, 1, 354, 600}));
    ASSERT_TRUE(eng::FrameRenderer::renderToPng(text, dir_.string(), out, 768, 1024));
    SDL_Surface* loaded = IMG_Load(out.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    auto grey = [&](int x, int y) {
        return static_cast<double>((static_cast<const uint32_t*>(shot->pixels)[y * shot->pitch / 4 + x] >> 8) & 0xFF);
    };
    std::vector<double> edge;
    for (int y = 1024 - 600 - 70; y < 1024 - 600 - 20; ++y) {
        for (int x = 330; x < 440; ++x) {
            if (grey(x, y) >= 128 && grey(x - 1, y) < 128) {
                edge.push_back(x - 1 + (128 - grey(x - 1, y)) / (grey(x, y) - grey(x - 1, y)));
                break;
            }
        }
    }
    SDL_FreeSurface(shot);
    ASSERT_GT(edge.size(), 20u);
    // The slant moves the edge evenly; what is left after a straight-line fit is the jag.
    const double n = static_cast<double>(edge.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < edge.size(); ++i) {
        sx += i;
        sy += edge[i];
        sxx += double(i) * i;
        sxy += i * edge[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), icpt = (sy - slope * sx) / n;
    double worst = 0;
    for (size_t i = 0; i < edge.size(); ++i) worst = std::max(worst, std::abs(edge[i] - (icpt + slope * i)));
    EXPECT_LT(worst, 0.6) << "the squeezed text's straight edge is cut into steps";
}

TEST_F(FrameRendererTest, UnwritablePathIsReportedAndSurvivable) {
    FrameList f;
    f.commands.push_back(picture("", 0, 0, 768, 1024));
    EXPECT_FALSE(eng::FrameRenderer::renderToPng(f, dir_.string(), (dir_ / "no/such/dir/x.png").string()));
    EXPECT_FALSE(eng::FrameRenderer::renderToPng(f, dir_.string(), (dir_ / "x.png").string(), 0, 0));
    // Degenerate commands are skipped without harm.
    DrawCommand zero = picture("quad.png", 0, 0, 0, 0);
    DrawCommand badText;
    badText.kind = DrawCommand::Kind::Text;
    badText.text = "x";
    badText.font = "missing.ttf";
    badText.fontSize = 20;
    f.commands = {zero, badText};
    ASSERT_TRUE(render(f));
    expectColor(at(384, 512), kBlack, 0, "nothing drawn");
}

}  // namespace

TEST_F(FrameRendererTest, TallPictureLargerThanTheScreenCoversItWithoutSeams) {
    // A full-screen back picture of 768 x 1280 drawn beyond every edge (as the
    // splash screen's is) once overflowed the software rasteriser and read past
    // the picture. Split into pieces, it must cover every pixel, with no
    // hairline between the pieces.
    constexpr int kPicW = 768, kPicH = 1280;
    writePicture("tall.png", kPicW, kPicH, std::vector<uint32_t>(kPicW * kPicH, 0xFF336699u));
    struct Case {
        const char* name;
        eng::Affine transform;
    };
    const Case cases[] = {
        {"splash placement", eng::Affine{1, 0, 0, 1.026f, 0, 625 - 640 * 1.026f}},
        {"much larger than the screen", eng::Affine{1.6f, 0, 0, 1.6f, -300, -500}},
        {"turned a little", eng::Affine{1.3f, 0.2f, -0.2f, 1.3f, 12.8f, -396.8f}},
    };
    const std::string out = (dir_ / "tall-out.png").string();
    for (const Case& c : cases) {
        FrameList f;
        DrawCommand d = picture("tall.png", 0, 0, kPicW, kPicH);
        d.transform = c.transform;
        f.commands.push_back(d);
        ASSERT_TRUE(eng::FrameRenderer::renderToPng(f, dir_.string(), out)) << c.name;
        SDL_Surface* loaded = IMG_Load(out.c_str());
        ASSERT_NE(loaded, nullptr) << c.name;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        int uncovered = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint32_t v = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
                const int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
                if (std::abs(r - 0x33) > 8 || std::abs(g - 0x66) > 8 || std::abs(b - 0x99) > 8) {
                    if (uncovered++ == 0) firstX = x, firstY = y;
                }
            }
        SDL_FreeSurface(s);
        EXPECT_EQ(uncovered, 0) << c.name << ": first at pixel " << firstX << "," << firstY;
    }
}

TEST_F(FrameRendererTest, CaptureDrawnInBandsHasThePixelsOfTheFrameDrawnWhole) {
    // A capture is drawn at twice its size in bands of rows, each filtered
    // down before the next: whatever crosses a band's edge (copies, turned
    // copies, triangles, fills, texts, across and over the output's edge)
    // comes out exactly as from the whole frame drawn at twice the size and
    // filtered down. Bands are a twelfth of the rows: 28 rows here, about 85
    // design units.
    auto with = [](DrawCommand d, eng::Affine t) {
        d.transform = t;
        return d;
    };
    const float k = 0.8660254f, h = 0.5f;
    DrawCommand quad = picture("quad.png", 0, 0, 4, 4);
    DrawCommand fill = picture("", 0, 0, 1, 1);
    fill.color = {200, 120, 40};
    fill.opacity = 0.6f;
    DrawCommand sweep = with(quad, {60, 0, 0, 60, 420, 420});
    sweep.radial = 0.7f;
    FrameList f;
    f.clear = {20, 30, 40};
    f.commands = {
        with(quad, {75.3f, 0, 0, 61.7f, 40.4f, 601.3f}),        // scaled, across 683
        with(quad, {-30.2f, 0, 0, 47.9f, 700.1f, 470.6f}),      // mirrored, across 512
        with(quad, {50 * k, -50 * h, 50 * h, 50 * k, 300, 250}),  // turned, across 341
        with(quad, {40, 0, 25, 40, 500, 120}),                    // sheared, across 171
        sweep,                                                     // across 512
        with(fill, {300.5f, 0, 0, 97.3f, 230.2f, 790.7f}),       // a plain fill, across 854
        with(quad, {60, 0, 0, 80, 650, 960}),                     // over the top edge
        with(quad, {50, 0, 0, 50, -40, -60.5f}),                  // over the bottom and left edges
    };
    if (fs::exists(dir_ / "GOTHICB.TTF")) f.commands.push_back(label("2048", 80, 0, 0, eng::Affine::translate(420, 660)));

    // The frame drawn whole at twice the size, filtered down.
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 2 * kW, 2 * kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(whole && small);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(whole);
    ASSERT_NE(r, nullptr);
    {
        eng::FrameRenderer renderer(r, dir_.string());
        renderer.draw(f, 2 * kW, 2 * kH);
        SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    ASSERT_EQ(SDL_SoftStretchLinear(whole, nullptr, small, nullptr), 0);

    ASSERT_TRUE(render(f));
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t want = static_cast<const uint32_t*>(small->pixels)[y * (small->pitch / 4) + x] & 0xFFFFFF;
            const uint32_t got = static_cast<const uint32_t*>(shot_->pixels)[y * (shot_->pitch / 4) + x] & 0xFFFFFF;
            if (want != got && differing++ == 0) firstX = x, firstY = y;
        }
    SDL_FreeSurface(whole);
    SDL_FreeSurface(small);
    EXPECT_EQ(differing, 0) << "first at pixel " << firstX << "," << firstY;
}

TEST_F(FrameRendererTest, RectanglesAreCopiedAndOnlyOtherShapesBecomeTriangles) {
    // The software renderer draws triangles slowly and copies fast: whatever is
    // a rectangle on the output, however scaled, turned or mirrored, is a copy.
    struct Case {
        const char* name;
        DrawCommand command;
        int copies, turnedCopies, fills, geometry;
    };
    auto with = [](DrawCommand d, eng::Affine t) {
        d.transform = t;
        return d;
    };
    const float k = 0.8660254f, h = 0.5f;  // a turn of 30 degrees
    // The grid is stretched upwards over the output (the game area's shape): a
    // turn on the output is a turn in design units with its upward part
    // shrunk by the ratio of the two scales.
    const eng::presentation::Viewport area = eng::presentation::fit(kW, kH);
    const float up = area.scaleX() / area.scaleY();
    DrawCommand quad = picture("quad.png", 100, 100, 4, 4);
    DrawCommand part = quad;
    part.source = eng::Rect(0, 0, 0.3f, 1);
    DrawCommand sweep = quad;
    sweep.radial = 0.4f;
    DrawCommand fill = picture("", 0, 0, 768, 1024);
    fill.opacity = 0.5f;
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    text.text = "128";
    text.font = "GOTHICB.TTF";
    text.fontSize = 40;
    const Case cases[] = {
        {"upright, scaled on each axis", with(quad, {30, 0, 0, 12, 10, 10}), 1, 0, 0, 0},
        {"a part of the picture (a progress bar)", part, 1, 0, 0, 0},
        {"mirrored sideways", with(quad, {-20, 0, 0, 20, 300, 10}), 0, 1, 0, 0},
        {"upside down", with(quad, {20, 0, 0, -20, 10, 300}), 0, 1, 0, 0},
        {"a quarter turn", with(quad, {0, -20, 20, 0, 10, 300}), 0, 1, 0, 0},
        {"turned 30 degrees and scaled", with(quad, {40 * k, -40 * h * up, 40 * h, 40 * k * up, 200, 200}), 0, 1, 0, 0},
        {"sheared", with(quad, {20, 0, 10, 20, 10, 10}), 0, 0, 0, 1},
        {"radial sweep", sweep, 0, 0, 0, 1},
        {"plain rectangle (a fade)", fill, 0, 0, 1, 0},
        {"turned plain rectangle", with(fill, {k, -h, h, k, 0, 0}), 0, 0, 0, 1},
        {"text", with(text, eng::Affine::translate(100, 100)), 1, 0, 0, 0},
        {"turned text", with(text, {k, -h * up, h, k * up, 100, 100}), 0, 1, 0, 0},
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr);
    {
        eng::FrameRenderer renderer(r, dir_.string());
        for (const Case& c : cases) {
            if (c.command.kind == DrawCommand::Kind::Text && !fs::exists(dir_ / "GOTHICB.TTF")) continue;
            FrameList f;
            f.commands.push_back(c.command);
            renderer.draw(f, kW, kH);
            const auto& n = renderer.lastFrameCounts();
            EXPECT_EQ(n.copies, c.copies) << c.name;
            EXPECT_EQ(n.turnedCopies, c.turnedCopies) << c.name;
            EXPECT_EQ(n.fills, c.fills) << c.name;
            EXPECT_EQ(n.geometry, c.geometry) << c.name;
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

TEST_F(FrameRendererTest, TurnedPictureCopyLandsWhereItsTrianglesWould) {
    // A picture turned by 30 degrees about the screen's centre, drawn as a copy:
    // its middle and its corners' colours are where the transform puts them.
    const float k = 0.8660254f, h = 0.5f, s = 100;  // 4 px -> 400 design units
    eng::Affine t{s * k, -s * h, s * h, s * k, 0, 0};
    const eng::Vec2 centre = t.apply({2, 2});
    t.tx = 384 - centre.x;
    t.ty = 512 - centre.y;
    FrameList f;
    DrawCommand d = picture("quad.png", 0, 0, 4, 4);
    d.transform = t;
    f.commands.push_back(d);
    ASSERT_TRUE(render(f));
    // Content (1,3) is the top-left quarter (red), (3,3) top-right (green),
    // (1,1) bottom-left (blue), (3,1) bottom-right (white).
    const struct {
        eng::Vec2 content;
        Rgb want;
    } probes[] = {{{1, 3}, kRed}, {{3, 3}, kGreen}, {{1, 1}, kBlue}, {{3, 1}, kWhite}};
    for (const auto& p : probes) {
        const eng::Vec2 at_ = t.apply(p.content);
        expectColor(at(at_.x, at_.y), p.want, 40, "quarter at content " + std::to_string(p.content.x));
    }
    expectColor(at(20, 20), kBlack, 0, "outside");
}
