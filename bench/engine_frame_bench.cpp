// One engine frame of a busy screen: 400 sprites, 50 of them running actions.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Sprite.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

// drawList: also build the frame's draw commands, as a drawing backend needs.
void runFrames(benchmark::State& state, bool drawList) {
    auto* d = eng::Director::getInstance();
    d->reset();
    eng::HeadlessBackend backend(MERGEFALL_DEFAULT_ASSETS);
    d->setBackend(&backend);
    auto scene = eng::Scene::create("Bench");
    for (int i = 0; i < 400; ++i) {
        auto* s = scene->addChild(eng::Sprite::create(eng::format("big_bricks_%d.png", 1 + i % 11)), i % 8);
        // A grid of 20 by 20: sprite 0 sits at the origin and sprite 399 at x 722, y 950.
        s->setPosition(static_cast<float>(i % 20) * 38, static_cast<float>(i / 20) * 50);
        s->setScale(1.0f, 0.76f);
        // Indices 0, 8, up to 392 give the 50 moving sprites. Repeating forever keeps their load
        // constant however many iterations the library picks; one cycle lasts 0.7 s.
        if (i % 8 == 0)
            s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::JumpBy::create(0.5f, {0, 0}, 5, 1), eng::DelayTime::create(0.2f))));
    }
    d->runWithScene(std::move(scene));
    // Only this loop is timed, so building the scene above stays out of the figures.
    for (auto _ : state) {
        d->mainLoop();
        // Nothing reads the built frame, so this keeps the compiler from dropping the work.
        if (drawList) benchmark::DoNotOptimize(d->buildFrame());
    }
    // kIsRate divides the iteration count by the elapsed time.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The backend is a local, so the director must let go of it before this function returns.
    d->reset();
    d->setBackend(nullptr);
}
void BM_EngineFrame400Nodes50Actions(benchmark::State& state) { runFrames(state, false); }
void BM_EngineFrame400Nodes50ActionsWithDrawList(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_EngineFrame400Nodes50ActionsWithDrawList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineFrame400Nodes50Actions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
