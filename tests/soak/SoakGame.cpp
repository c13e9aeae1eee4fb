/*
 * Brings the game up on process-wide singletons and takes it down again. The constructor first
 * clears what an earlier run left, then installs the store, backend and host, and creates the
 * application object last; the destructor detaches them. Because that state is shared, two objects
 * must not be alive at once.
 */
#include "tests/soak/SoakGame.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/DebugLog.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "app/NativeEntry.h"

namespace soak {

SoakGame::SoakGame(uint64_t seed, const std::string& storePath, const std::string& assetDir)
    : SoakGame(seed, storePath.empty() ? eng::SettingsStore::inMemory() : eng::SettingsStore::openFile(storePath),
               assetDir) {}

SoakGame::SoakGame(uint64_t seed, std::unique_ptr<eng::SettingsStore> store, const std::string& assetDir) {
    auto* director = eng::Director::getInstance();
    director->reset();
    resetGlobalsToLoadTime();
    debug_log::clear();
    plugin::CallLog::clear();
    GameRecord::setWriteObserver(nullptr);
    game_random::seed(seed);
    eng::SettingsStore::install(std::move(store));
    backend_ = std::make_unique<eng::HeadlessBackend>(assetDir);
    director->setBackend(backend_.get());
    eng::Platform::setHost(&host_);
    plugin::Simulation::reset();
    // The host loads the game library: the application object comes to be.
    mergefall_app_init();
}

// Kept apart from the constructor, so a caller can write record values before the game starts. It
// makes the same calls as ScriptedInput::launch but records no script line.
void SoakGame::launch() {
    eng::Application* app = eng::Application::getInstance();
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

SoakGame::~SoakGame() {
    auto* director = eng::Director::getInstance();
    director->reset();
    // The director and the platform hold plain pointers to backend_ and host_, which are destroyed
    // after this body, so both are cleared here.
    director->setBackend(nullptr);
    plugin::Simulation::reset();
    plugin::CallLog::clear();
    eng::Platform::setHost(nullptr);
    // Closes the record file; everything in it was flushed already.
    eng::SettingsStore::install(eng::SettingsStore::inMemory());
}

}  // namespace soak
