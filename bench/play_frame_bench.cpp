// The play screen under a held brick on a full board: the screen's own
// per-frame work (targeting every column, the discard glow, the stuck test,
// theme and outline checks), and whole headless engine frames during play.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/SettingsStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "play/PlayArea.h"
#include "app/AppDelegate.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "bench/FullBoardDrag.h"

namespace {

using bench::FullBoardDrag;

// The screen's update alone. Over no column is the longest path: every column
// is scanned and the rest of the update runs; over the last column the scan of
// all four columns ends in a target.
void BM_PlayUpdateDragOverFullBoard(benchmark::State& state) {
    const bool overColumn = state.range(0) != 0;
    FullBoardDrag drag(overColumn ? eng::Vec2{654, 677} : eng::Vec2{384, 790});
    PlayArea* play = drag.play();
    if (!play->snapshot().dragging) {
        state.SkipWithError("the drag did not start");
        return;
    }
    for (auto _ : state) play->update(1.0f / 60);
    state.SetLabel(overColumn ? "over column 3" : "over no column");
}
BENCHMARK(BM_PlayUpdateDragOverFullBoard)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Whole headless frames while the finger sweeps to and fro over the full
// board's top row. With argument 1 each frame's draw list is built as well, as
// a drawing backend or a screenshot needs it.
void BM_HeadlessPlayFrames(benchmark::State& state) {
    const bool drawList = state.range(0) != 0;
    FullBoardDrag drag({384, 790});
    auto* d = eng::Director::getInstance();
    auto* events = d->getEventDispatcher();
    int frame = 0;
    for (auto _ : state) {
        float x = 114 + static_cast<float>(frame++ % 540);
        events->touchMoved(1, {x, 600});
        d->mainLoop();
        if (drawList) benchmark::DoNotOptimize(d->buildFrame());
    }
    if (!drag.play()->snapshot().dragging || !drag.play()->isRunning()) state.SkipWithError("the drag ended");
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(drawList ? "with draw list" : "rules and actions");
}
BENCHMARK(BM_HeadlessPlayFrames)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
