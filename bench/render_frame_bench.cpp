// FrameRenderer's own cost on the headless render target (SDL's software
// renderer on a 768 x 1024 picture, as captures use it): a whole frame and
// the share of one draw command, for the main menu, the full play screen and
// 400 bricks. Pictures are loaded before the timing starts.
//
// With MERGEFALL_PEER_DRAWS=DIR it also writes each screen's draw list, as
// pictures and texts on the design grid, for the peer program
// (bench/peer_window.cpp) to draw the same frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/FullBoardDrag.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/render/FrameRenderer.h"
#include "screens/MainScreen.h"
#include "screens/PauseGame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kW = 768, kH = 1024;

// One line per picture or text that is upright on the screen, in design units
// with y down: what the peer program needs to draw the same frame.
void writePeerDraws(const eng::FrameList& frame, const std::string& name) {
    const char* dir = std::getenv("MERGEFALL_PEER_DRAWS");
    if (!dir || !*dir) return;
    std::ofstream out(std::string(dir) + "/" + name + ".draws");
    out << "clear " << int(frame.clear.r) << " " << int(frame.clear.g) << " " << int(frame.clear.b) << "\n";
    for (const eng::DrawCommand& c : frame.commands) {
        const eng::Affine& t = c.transform;
        if (c.opacity <= 0 || c.width == 0 || c.height == 0) continue;
        const float w = c.width * std::fabs(t.a), h = c.height * std::fabs(t.d);
        const float x = std::min(t.tx, t.tx + t.a * c.width), top = kH - std::max(t.ty, t.ty + t.d * c.height);
        const int alpha = static_cast<int>(c.opacity * 255 + 0.5f);
        if (c.kind == eng::DrawCommand::Kind::Image && !c.file.empty())
            out << "image " << c.file << " " << x << " " << top << " " << w << " " << h << " " << alpha << "\n";
        else if (c.kind == eng::DrawCommand::Kind::Text && !c.text.empty() && c.text.find('\n') == std::string::npos)
            out << "text " << c.font << " " << c.fontSize << " " << x << " " << top << " " << w << " " << h << " "
                << alpha << " " << c.text << "\n";
    }
}

// Draws `frame` on the software target, over and over.
void drawFrames(benchmark::State& state, const eng::FrameList& frame) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!r) {
        state.SkipWithError("no software renderer");
        if (target) SDL_FreeSurface(target);
        return;
    }
    {
        eng::FrameRenderer renderer(r, MERGEFALL_DEFAULT_ASSETS);
        renderer.draw(frame, kW, kH);  // loads the pictures and texts
        SDL_RenderFlush(r);
        for (auto _ : state) {
            renderer.draw(frame, kW, kH);
            SDL_RenderFlush(r);
        }
        const auto& n = renderer.lastFrameCounts();
        const double commands = static_cast<double>(frame.commands.size());
        state.counters["commands"] = commands;
        state.counters["copies"] = n.copies + n.turnedCopies + n.fills;
        state.counters["geometry"] = n.geometry;
        state.counters["us_per_command"] = benchmark::Counter(
            commands * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// A screen of the game brought up on the headless backend, its frame taken.
class Screen {
public:
    Screen() : backend_(MERGEFALL_DEFAULT_ASSETS) {
        auto* d = eng::Director::getInstance();
        d->reset();
        d->setBackend(&backend_);
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
        AppDelegate::setDeviceProfile();
        GameRecord::initFirstLaunch();
        flgBg = flgBgOld = 1;
    }
    ~Screen() {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setBackend(nullptr);
    }
    static eng::FrameList after(int frames) {
        auto* d = eng::Director::getInstance();
        for (int i = 0; i < frames; ++i) d->mainLoop();
        return d->buildFrame();
    }

private:
    eng::HeadlessBackend backend_;
};

void BM_RenderMainMenu(benchmark::State& state) {
    eng::FrameList frame;
    {
        Screen screen;
        eng::Director::getInstance()->runWithScene(MainScreen::createScene());
        frame = Screen::after(150);  // the title has dropped in
        writePeerDraws(frame, "menu");
        drawFrames(state, frame);
    }
}
BENCHMARK(BM_RenderMainMenu)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RenderFullPlayScreen(benchmark::State& state) {
    bench::FullBoardDrag drag({384, 790});
    eng::FrameList frame = eng::Director::getInstance()->buildFrame();
    writePeerDraws(frame, "play");
    drawFrames(state, frame);
}
BENCHMARK(BM_RenderFullPlayScreen)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RenderPauseScreen(benchmark::State& state) {
    bench::FullBoardDrag drag({384, 790});
    eng::Director::getInstance()->getEventDispatcher()->touchEnded(1, {384, 790});
    eng::Director::getInstance()->pushScene(PauseGame::createScene());
    eng::FrameList frame = Screen::after(60);
    writePeerDraws(frame, "pause");
    drawFrames(state, frame);
}
BENCHMARK(BM_RenderPauseScreen)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Render400Bricks(benchmark::State& state) {
    eng::FrameList frame;
    Screen screen;
    auto scene = eng::Scene::create("Bench");
    for (int i = 0; i < 400; ++i) {
        auto* s = scene->addChild(eng::Sprite::create(eng::format("big_bricks_%d.png", 1 + i % 11)), i % 8);
        s->setPosition(static_cast<float>(i % 20) * 38, static_cast<float>(i / 20) * 50);
        s->setScale(1.0f, 0.76f);
    }
    eng::Director::getInstance()->runWithScene(std::move(scene));
    frame = Screen::after(1);
    drawFrames(state, frame);
}
BENCHMARK(BM_Render400Bricks)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
