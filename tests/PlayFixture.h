#pragma once
// A headless engine with the game record of a fresh install and a seeded random
// source, for building the play screen and playing it through touches and frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/SettingsStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "play/PlayArea.h"
#include "tests/PlayAreaAccess.h"
#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"
#include "app/AppDelegate.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        backend_ = std::make_unique<eng::HeadlessBackend>(MERGEFALL_DEFAULT_ASSETS);
        director()->setBackend(backend_.get());
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
        eng::Audio::get()->reset();
        plugin::Simulation::reset();
        plugin::CallLog::clear();
        game_random::seed(20240601);
        resetGlobalsToLoadTime();
        AppDelegate::setDeviceProfile();
        GameRecord::initFirstLaunch();
        // Most cases play after the first-play hint; the hint's own cases undo this.
        store()->setBoolForKey("FirstTimeLaunchHand", true);
        store()->flush();
        // As start-up leaves them after a first launch.
        flgProgress = 1;
        flgBg = flgBgOld = 1;
    }
    void TearDown() override {
        director()->reset();
        director()->setBackend(nullptr);
        plugin::Simulation::reset();
    }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::SettingsStore* store() { return eng::SettingsStore::get(); }
    static eng::EventDispatcher* events() { return director()->getEventDispatcher(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop();
    }
    static void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

    // ---- the record before the screen is built --------------------------------
    static void setCard(int column, int row, int value) {
        store()->setIntegerForKey(GameRecord::cardKey(column, row), value);
        store()->flush();
    }
    static int card(int column, int row) { return store()->getIntegerForKey(GameRecord::cardKey(column, row)); }
    // Rows from the bottom up.
    static void setColumn(int column, const std::vector<int>& rows) {
        for (size_t r = 0; r < rows.size(); ++r) setCard(column, static_cast<int>(r), rows[r]);
    }
    static std::vector<int> savedColumn(int column) {
        std::vector<int> out;
        for (int r = 0; r < indexLast; ++r) out.push_back(card(column, r));
        return out;
    }
    // Hammers and discards used, in the record.
    static void setHammers(int n) {
        store()->setIntegerForKey("globleHammer", n);
        store()->flush();
    }
    static int hammers() { return store()->getIntegerForKey("globleHammer"); }
    static void setDiscardsUsed(int n) {
        store()->setIntegerForKey("globleflgAdsCnt", n);
        store()->flush();
    }
    static int discardsUsed() { return store()->getIntegerForKey("globleflgAdsCnt"); }
    // A column's rows from the bottom up, as the record holds them: 8 rows, empty above.
    static std::vector<int> pad(std::vector<int> v) {
        v.resize(8, 0);
        return v;
    }
    static void firstPlay() {
        store()->setBoolForKey("FirstTimeLaunchHand", false);
        store()->flush();
    }

    // ---- the screen ---------------------------------------------------------------
    // Builds the play screen (dropping any screen built before) and runs its first frame.
    PlayArea* build() {
        if (!director()->stack().empty()) director()->reset();
        director()->runWithScene(PlayArea::createScene());
        frames(1);
        play_ = top();
        return play_;
    }
    // Builds it and waits until both bricks have slid home and are idle.
    PlayArea* start() {
        build();
        wait(0.8);
        effects();
        return play_;
    }
    static PlayArea* top() {
        for (eng::Scene* s : director()->stack())
            if (s->getName() == "PlayArea" && !s->getChildren().empty())
                return dynamic_cast<PlayArea*>(s->getChildren().front());
        return nullptr;
    }

    // Gives the current (or next) brick a chosen tag, with its picture.
    void give(eng::Sprite* brick, int tag) {
        in().setHandBrick(brick == play_->currentBrick() ? 0 : 1, tag);
        switch (tag) {
            case PlayArea::kTagWild: brick->setTexture("big_wild_card.png"); break;
            case PlayArea::kTagBomb: brick->setTexture("big_bomb_bricks.png"); break;
            case PlayArea::kTagHammer: brick->setTexture("big_hammer_bricks.png"); break;
            default: brick->setTexture("big_bricks_" + std::to_string(tag) + ".png");
        }
    }
    void giveCurrent(int tag) { give(play_->currentBrick(), tag); }

    PlaySnapshot snap() const { return play_->snapshot(); }
    // The screen's nodes and bookkeeping.
    PlayAreaAccess in() const { return PlayAreaAccess(*play_); }
    std::vector<int> tags(int column) const {
        const PlaySnapshot s = snap();
        return std::vector<int>(s.tags[column], s.tags[column] + s.rows);
    }
    std::vector<bool> shown(int column) const {
        const PlaySnapshot s = snap();
        return std::vector<bool>(s.shown[column], s.shown[column] + s.rows);
    }
    // The row where a brick dropped on the column would land now.
    int landingRowOf(int column) const {
        const PlaySnapshot s = snap();
        for (int r = 0; r < s.rows; ++r)
            if (!s.shown[column][r] || s.tags[column][r] == 0) return r;
        return s.rows - 1;
    }

    // ---- touches -------------------------------------------------------------------
    static void tap(eng::Vec2 p) {
        down(p);
        frames(1);
        up(p);
    }
    static void down(eng::Vec2 p) { events()->touchBegan(1, p); }
    static void move(eng::Vec2 p) { events()->touchMoved(1, p); }
    static void up(eng::Vec2 p) { events()->touchEnded(1, p); }
    // Where the finger must be for the brick it drags to sit at `brickAt`.
    static eng::Vec2 fingerFor(eng::Vec2 brickAt) { return PlayArea::fingerUnderBrick(brickAt); }

    // Picks the current brick up and holds it over `brickAt` for one frame.
    void hold(eng::Vec2 brickAt) {
        down(play_->currentBrick()->getPosition());
        frames(1);
        move(fingerFor(brickAt));
        frames(1);
    }
    // A whole drag: pick up, hover one frame at `brickAt`, let go there.
    void dragTo(eng::Vec2 brickAt) {
        hold(brickAt);
        up(fingerFor(brickAt));
    }
    // Drops the current brick on the column's landing slot.
    void dropOn(int column) { dragTo(in().slotPos[column][landingRowOf(column)]); }

    static std::vector<std::string> effects() { return eng::Audio::get()->takePlayedEffects(); }
    static int count(const std::vector<std::string>& v, const std::string& what) {
        return static_cast<int>(std::count(v.begin(), v.end(), what));
    }

    std::unique_ptr<eng::HeadlessBackend> backend_;
    PlayArea* play_ = nullptr;
};
