#pragma once
// The play screen on a full board with the current brick held above it, the
// busiest screen the game draws and updates.
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/SettingsStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "play/PlayArea.h"
#include "app/AppDelegate.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace bench {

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

}  // namespace bench
