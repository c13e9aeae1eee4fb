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

namespace {

// A full board whose top row still takes the held brick (column 2's top equals
// it), so the stuck test never stops the update.
class FullBoardDrag {
public:
    explicit FullBoardDrag(eng::Vec2 brickOver) : backend_(MERGEFALL_DEFAULT_ASSETS) {
        auto* d = eng::Director::getInstance();
        d->reset();
        d->setBackend(&backend_);
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
        game_random::seed(7);
        AppDelegate::setDeviceProfile();
        GameRecord::initFirstLaunch();
        auto* store = eng::SettingsStore::get();
        store->setBoolForKey("FirstTimeLaunchHand", true);
        const int tops[4] = {7, 8, 3, 9};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 8; ++r)
                store->setIntegerForKey(GameRecord::cardKey(c, r), r == 7 ? tops[c] : 1 + (r + c) % 2 + 4 * (r % 2));
        store->flush();
        flgBg = flgBgOld = 1;
        d->runWithScene(PlayArea::createScene());
        for (int i = 0; i < 60; ++i) d->mainLoop();
        play_ = findPlay();
        play_->currentBrick()->setTag(3);
        auto* events = d->getEventDispatcher();
        events->touchBegan(1, play_->currentBrick()->getPosition());
        events->touchMoved(1, {brickOver.x, brickOver.y - 100});
        d->mainLoop();
    }
    ~FullBoardDrag() {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setBackend(nullptr);
    }
    PlayArea* play() const { return play_; }

private:
    static PlayArea* findPlay() {
        auto* scene = eng::Director::getInstance()->getRunningScene();
        return dynamic_cast<PlayArea*>(scene->getChildren().front());
    }
    eng::HeadlessBackend backend_;
    PlayArea* play_ = nullptr;
};

// The screen's update alone. Over no column is the longest path: every column
// is scanned and the rest of the update runs; over the last column the scan of
// all four columns ends in a target.
void BM_PlayUpdateDragOverFullBoard(benchmark::State& state) {
    const bool overColumn = state.range(0) != 0;
    FullBoardDrag drag(overColumn ? eng::Vec2{654, 677} : eng::Vec2{384, 790});
    PlayArea* play = drag.play();
    if (!play->dragging) {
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
    if (!drag.play()->dragging || !drag.play()->isRunning()) state.SkipWithError("the drag ended");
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
