#pragma once
// A headless engine with the game's globals at their load-time values, no
// network serving, empty plug-in call logs and an in-memory record: the state
// of a process that has just loaded the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/SettingsStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "plugins/AdMob.h"
#include "plugins/CallLog.h"
#include "plugins/Fyber.h"
#include "plugins/SimulatedNetworks.h"
#include "plugins/UnityAds.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : backend_(std::make_unique<eng::HeadlessBackend>(MERGEFALL_DEFAULT_ASSETS)) {}
    void SetUp() override {
        resetAll();
        director()->setBackend(backend_.get());
    }
    // Leaves nothing of this test behind for the next one, whichever fixture it uses.
    void TearDown() override {
        resetAll();
        director()->setBackend(nullptr);
    }

    static void resetAll() {
        director()->reset();
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
        eng::Platform::setHost(nullptr);
        plugin::Simulation::reset();
        plugin::AdMob::setListener(nullptr);
        plugin::UnityAds::setListener(nullptr);
        plugin::Fyber::setListener(nullptr);
        plugin::CallLog::clear();
        GameRecord::setWriteObserver(nullptr);
        resetGlobalsToLoadTime();
    }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::SettingsStore* store() { return eng::SettingsStore::get(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop();
    }
    static std::vector<std::string> stackNames() {
        std::vector<std::string> names;
        for (const eng::Scene* s : director()->stack()) names.push_back(s->getName());
        return names;
    }

    std::unique_ptr<eng::HeadlessBackend> backend_;
};
