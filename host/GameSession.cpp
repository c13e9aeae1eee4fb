#include "host/GameSession.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Application.h"
#include "engine/AssetCheck.h"
#include "engine/AssetFile.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "plugins/SimulatedNetworks.h"
#include "screens/MainScreen.h"
#include "screens/SplaceScreen.h"
#include "shell/GameRandom.h"
#include "app/NativeEntry.h"

namespace fs = std::filesystem;

bool GameSession::prepare(const HostOptions& options, StoreChoice withoutStore, eng::Backend* backend,
                          eng::HostPlatform* host, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(options.assets, ec)) {
        *error = "--assets: '" + options.assets + "' is not a folder";
        return false;
    }
    // The first two screens must be there to show, or the game would open on a
    // black window: refused at once, naming what is wrong. Only what can be
    // seen without reading the pixels: the decoder checks every chunk anyway
    // when it decodes, and names a damaged one then.
    std::string unusable;
    std::vector<std::string> first = SplaceScreen::pictures();
    for (std::string& picture : MainScreen::pictures()) first.push_back(std::move(picture));
    for (const std::string& picture : first) {
        const std::string path = (fs::path(options.assets) / picture).string();
        std::string problem = eng::asset_file::openProblem(path, eng::asset_file::kLongestPicture);
        if (problem.empty()) problem = eng::asset_check::pictureLayoutProblem(path);
        if (!problem.empty()) unusable += (unusable.empty() ? "" : "; ") + picture + " " + problem;
    }
    if (!unusable.empty()) {
        *error = "--assets: '" + options.assets + "' lacks the splash and menu pictures the game starts with: " + unusable;
        return false;
    }
    if (options.store) {
        storePath_ = *options.store;
    } else if (withoutStore == StoreChoice::UserFile) {
        storePath_ = eng::SettingsStore::defaultPath();
        fs::create_directories(fs::path(storePath_).parent_path(), ec);
    } else {
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "mergefall-demo-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            *error = "cannot make a private store in " + base.string() + ": " + std::strerror(errno);
            return false;
        }
        privateFolder_ = pattern;
        storePath_ = (fs::path(privateFolder_) / "record.sqlite").string();
    }

    game_random::seed(options.seed ? *options.seed
                                   : static_cast<uint64_t>(
                                         std::chrono::system_clock::now().time_since_epoch().count()));
    eng::SettingsStore::install(eng::SettingsStore::openFile(storePath_));
    eng::Director::getInstance()->setBackend(backend);
    eng::Platform::setHost(host);
    plugin::Simulation::reset();
    prepared_ = true;
    // The networks report through the engine's main thread, so this comes after the backend.
    return applyAdsServing(options.adsServing, error);
}

void GameSession::launch() {
    // The host loads the game library: the application object comes to be.
    mergefall_app_init();
    if (eng::Application* app = eng::Application::getInstance()) {
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();
    }
}

bool GameSession::saveBeforeQuit() {
    auto* store = eng::SettingsStore::get();
    if (store->unsavedKeys().empty() || store->flushWithin(kQuitTryMs)) return true;
    // The first keys by name, and how many more: one line to read.
    constexpr size_t kNamed = 12;
    const std::vector<std::string> unsaved = store->unsavedKeys();
    std::string keys;
    for (size_t i = 0; i < unsaved.size() && i < kNamed; ++i) keys += (i ? ", " : "") + unsaved[i];
    if (unsaved.size() > kNamed) keys += " and " + std::to_string(unsaved.size() - kNamed) + " more keys";
    std::fprintf(stderr, "mergefall: could not save %s (%s); those changes are lost\n", keys.c_str(),
                 store->lastFailure().c_str());
    std::fflush(stderr);
    return false;
}

GameSession::~GameSession() {
    if (prepared_) {
        auto* director = eng::Director::getInstance();
        director->reset();
        director->setBackend(nullptr);
        plugin::Simulation::reset();
        eng::Platform::setHost(nullptr);
        // Closes the store file; everything in it was flushed already.
        eng::SettingsStore::install(eng::SettingsStore::inMemory());
    }
    if (!privateFolder_.empty()) {
        std::error_code ec;
        fs::remove_all(privateFolder_, ec);
    }
}
