// The host's cards as a player reads them, rendered from the generated
// pictures: every text of the exit prompt and the review card stands out from
// what is behind it (4.5:1 or more), lies on the face of its box with room to
// spare, and the exit prompt's question and the review card's title sit in
// the middle of theirs.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Presentation.h"
#include "engine/backend/render/FrameRenderer.h"
#include "host/ExitPrompt.h"
#include "host/ReviewCard.h"
#include "plugins/Review.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

double luminance(Rgb c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A rendered picture of the game area, one pixel per design unit across.
class Shot {
public:
    bool load(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return false;
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        return surface_ != nullptr;
    }
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    int w() const { return surface_->w; }
    int h() const { return surface_->h; }
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, w() - 1);
        y = std::clamp(y, 0, h() - 1);
        const uint32_t v = static_cast<const uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels, inclusive
    int midY() const { return (top + bottom) / 2; }
};

// What one text looks like on its card.
struct Reading {
    std::string text;
    Box ink;           // the pixels the text changed
    Box face;          // the box of the picture it lies on, up to its edges
    double least = 0;  // the lowest contrast of the text's core against what is behind it
};

class HostCardTextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = fs::temp_directory_path() / ("mergefall_cards_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }

    bool render(const std::vector<eng::DrawCommand>& commands, const std::string& name, Shot& shot) {
        eng::FrameList frame;
        frame.commands = commands;
        const std::string path = (dir_ / name).string();
        return eng::FrameRenderer::renderToPng(frame, MERGEFALL_DEFAULT_ASSETS, path) && shot.load(path);
    }

    // Each text of the card, measured on a rendering with it against one without any text.
    std::vector<Reading> read(const overlay::Canvas& card) {
        std::vector<eng::DrawCommand> bare;
        for (const eng::DrawCommand& c : card.commands)
            if (c.kind != eng::DrawCommand::Kind::Text) bare.push_back(c);
        Shot with, without;
        EXPECT_TRUE(render(card.commands, "with.png", with));
        EXPECT_TRUE(render(bare, "without.png", without));
        std::vector<Reading> readings;
        if (with.w() != without.w() || with.h() != without.h()) return readings;
        const eng::presentation::Viewport v = eng::presentation::fit(static_cast<float>(with.w()),
                                                                    static_cast<float>(with.h()));
        for (const eng::DrawCommand& c : card.commands) {
            if (c.kind != eng::DrawCommand::Kind::Text) continue;
            Reading r;
            r.text = std::string(c.text);
            // The block's corners on the picture, 6 pixels wider all round.
            const eng::Vec2 a = v.toOutput({c.transform.tx, c.transform.ty + c.height});
            const eng::Vec2 b = v.toOutput({c.transform.tx + c.width, c.transform.ty});
            std::vector<std::pair<int, int>> ink;
            int strongest = 0;
            for (int y = static_cast<int>(a.y) - 6; y <= static_cast<int>(b.y) + 6; ++y)
                for (int x = static_cast<int>(a.x) - 6; x <= static_cast<int>(b.x) + 6; ++x) {
                    const int d = distance(with.at(x, y), without.at(x, y));
                    if (d > 60) ink.emplace_back(x, y);
                    strongest = std::max(strongest, d);
                }
            if (ink.empty()) {
                readings.push_back(r);
                continue;
            }
            r.ink = {ink[0].first, ink[0].second, ink[0].first, ink[0].second};
            r.least = 21;
            for (auto [x, y] : ink) {
                r.ink = {std::min(r.ink.left, x), std::min(r.ink.top, y), std::max(r.ink.right, x),
                         std::max(r.ink.bottom, y)};
                // The core of the letters, not their soft edges.
                if (distance(with.at(x, y), without.at(x, y)) * 10 >= strongest * 9)
                    r.least = std::min(r.least, contrast(with.at(x, y), without.at(x, y)));
            }
            // The face under the text's middle, out to the first edge each way.
            const int cx = (r.ink.left + r.ink.right) / 2, cy = r.ink.midY();
            auto edge = [&](int dx, int dy) {
                int x = cx, y = cy;
                while (x > 0 && y > 0 && x < with.w() - 1 && y < with.h() - 1 &&
                       distance(without.at(x + dx, y + dy), without.at(x, y)) <= 24) {
                    x += dx;
                    y += dy;
                }
                return dx != 0 ? x : y;
            };
            r.face = {edge(-1, 0), edge(0, -1), edge(1, 0), edge(0, 1)};
            readings.push_back(r);
        }
        return readings;
    }

    static void expectReadable(const std::vector<Reading>& readings, const std::vector<std::string>& centred) {
        for (const Reading& r : readings) {
            SCOPED_TRACE(r.text);
            ASSERT_GT(r.ink.right, r.ink.left) << "the text does not show";
            EXPECT_GE(r.least, 4.5) << "the text does not stand out from what is behind it";
            EXPECT_GE(r.ink.left - r.face.left, 4) << "too near the left edge of its box";
            EXPECT_GE(r.face.right - r.ink.right, 4) << "too near the right edge of its box";
            EXPECT_GE(r.ink.top - r.face.top, 4) << "too near the top of its box";
            EXPECT_GE(r.face.bottom - r.ink.bottom, 4) << "too near the bottom of its box";
            if (std::find(centred.begin(), centred.end(), r.text) != centred.end()) {
                EXPECT_NEAR(r.ink.midY(), r.face.midY(), 4) << "not in the middle of its box";
            }
        }
    }

    fs::path dir_;
};

TEST_F(HostCardTextTest, ExitPromptAsksItsQuestionInTheMiddleOfItsBox) {
    ExitPrompt prompt(backend_.get());
    prompt.open();
    overlay::Canvas drawn;
    prompt.draw(drawn);
    const std::vector<Reading> readings = read(drawn);
    ASSERT_EQ(readings.size(), 1u);
    expectReadable(readings, {"Leave the game?"});
}

TEST_F(HostCardTextTest, ReviewCardReadsInTheLookOfTheGamesPopups) {
    ReviewCard card(backend_.get());
    card.attach();
    plugin::Review::show(false);
    ASSERT_TRUE(card.isOpen());
    overlay::Canvas drawn;
    card.draw(drawn);
    card.detach();
    const std::vector<Reading> readings = read(drawn);
    ASSERT_EQ(readings.size(), 3u);
    expectReadable(readings, {"Enjoying the game?"});
    // The title is centred across the card too.
    EXPECT_NEAR((readings[0].ink.left + readings[0].ink.right) / 2.0,
                (readings[0].face.left + readings[0].face.right) / 2.0, 3);
}

}  // namespace
