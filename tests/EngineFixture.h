#pragma once
// A headless engine for unit tests: a fresh director, the asset folder of the
// build, and an in-memory settings store.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "engine/backend/headless/HeadlessBackend.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        backend_ = std::make_unique<eng::HeadlessBackend>(MERGEFALL_DEFAULT_ASSETS);
        director()->setBackend(backend_.get());
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
    }
    void TearDown() override {
        director()->reset();
        director()->setBackend(nullptr);
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop();
    }
    // A running scene with a plain layer-like root to hang nodes on.
    eng::Scene* runScene(const char* name = "Test") {
        auto scene = eng::Scene::create(name);
        eng::Scene* raw = scene.get();
        director()->runWithScene(std::move(scene));
        return raw;
    }
    std::unique_ptr<eng::HeadlessBackend> backend_;
};
