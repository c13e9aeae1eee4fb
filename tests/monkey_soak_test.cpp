// The monkey soak in short: a few seeds of random input on the real game with
// every invariant checked after every frame (the long soak is mergefall_soak,
// run by scripts/soak.sh). Also that the checks do catch what they look for,
// and that a run's script replays it in the headless runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "play/PlayArea.h"
#include "screens/Theme.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "tests/PlayAreaAccess.h"
#include "tests/soak/Invariants.h"
#include "tests/soak/ScriptedInput.h"
#include "tests/soak/SoakGame.h"
#include "tests/soak/SoakRun.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder for its record files, scripts and dumps, and removes it afterwards.
class MonkeySoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        folder_ = fs::temp_directory_path() / ("mergefall-monkey-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so leftovers that
        // cannot be deleted do not fail a test.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }

    // Each seed gets a record file of its own, so no run in a test starts from the record another
    // one left.
    soak::RunOptions options(uint64_t seed, double minutes) const {
        soak::RunOptions o;
        o.seed = seed;
        o.minutes = minutes;
        o.storePath = file("seed-" + std::to_string(seed) + ".sqlite");
        o.assetDir = MERGEFALL_DEFAULT_ASSETS;
        return o;
    }

    // Text for a failed run: the seed needed to repeat it, what broke and the last script lines
    // before it.
    static std::string explain(uint64_t seed, const soak::RunResult& r) {
        std::string out = "seed " + std::to_string(seed) + " broke at " + r.failure + "\n  last lines:\n";
        for (const auto& l : r.lastLines) out += "    " + l + "\n";
        return out;
    }

    fs::path folder_;
};

TEST_F(MonkeySoakTest, ShortRunsKeepEveryInvariant) {
    // The runs must get somewhere for the checks to mean anything: every seed
    // reaches the play screen, and together they spend real time there (a
    // single seed may well wander the menus for most of its minute and a half).
    uint64_t playFrames = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        const soak::RunResult r = soak::runSoak(options(seed, 1.5));
        EXPECT_TRUE(r.ok) << explain(seed, r);
        // Guards against an empty success, since a run that stayed in the menus would pass the
        // play screen's checks without testing them.
        EXPECT_GT(r.coverage.playFrames, 0u) << "seed " << seed << ": " << soak::describe(r);
        playFrames += r.coverage.playFrames;
    }
    EXPECT_GT(playFrames, 3000u);
}

// Seeds on which the checks once saw faults the game did not make: a new ad
// of the same kind, shown while the play screen was away or the moment the
// last one closed, taken for one that had ended; a touch that went down the frame before a level-up popup
// appeared, taken for a tap on it. Each runs past the frame it broke at.
TEST_F(MonkeySoakTest, TheChecksTellAnEndedAdAndAPopupsTapFromTheirLookAlikes) {
    const struct {
        uint64_t seed;
        double minutes;
        const char* what;
    } cases[] = {
        {276, 4.4, "a new ad of the same kind after the play screen was away"},
        {1299, 2.6, "a touch begun the frame before a level-up popup"},
        {1966, 17.7, "a queued ad of the same kind shown the moment the last one closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const soak::RunResult r = soak::runSoak(options(c.seed, c.minutes));
        EXPECT_TRUE(r.ok) << explain(c.seed, r);
    }
}

// Each planted fault is one the checks exist for; a fresh game on the play
// screen gets it, then one frame runs.
TEST_F(MonkeySoakTest, ChecksCatchPlantedFaults) {
    using Plant = std::function<void(PlayArea*)>;
    auto store = [] { return eng::SettingsStore::get(); };
    struct Case {
        const char* name;
        Plant plant;
        const char* expected;
    };
    const Case cases[] = {
        {"a board key beyond 2048", [&](PlayArea*) { store()->setIntegerForKey("globleCard_2_9", 12); },
         "globleCard_2_9 is 12"},
        {"three discards used", [&](PlayArea*) { store()->setIntegerForKey("globleflgAdsCnt", 3); },
         "globleflgAdsCnt is 3"},
        {"a hammer owed", [&](PlayArea*) { store()->setIntegerForKey("globleHammer", -1); }, "globleHammer is -1"},
        {"stage 0", [&](PlayArea*) { store()->setIntegerForKey("globleProgrssScore", 0); }, "globleProgrssScore is 0"},
        {"a shown brick the record does not hold",
         [](PlayArea* p) {
             PlayAreaAccess(*p).showSlot(1, 0, true);
             PlayAreaAccess(*p).setSlotBrick(1, 0, 3);
         },
         "slot (1,0) shows tag 3 at rest but its record holds 0"},
        {"an unmerged pair at rest",
         [&](PlayArea* p) {
             for (int r = 0; r < 2; ++r) {
                 PlayAreaAccess(*p).showSlot(2, r, true);
                 PlayAreaAccess(*p).setSlotBrick(2, r, 4);
                 store()->setIntegerForKey(GameRecord::cardKey(2, r), 4);
             }
         },
         "settled column 2 holds an unmerged pair of 4 at rows 0 and 1"},
        {"the theme screen over the play screen",
         [](PlayArea*) { eng::Director::getInstance()->pushScene(Theme::createScene()); },
         "the scene stack [PlayArea, Theme] is not one the screen flow reaches"},
        {"a stopped screen on top", [](PlayArea* p) { p->getScene()->onExit(); },
         "the screen on top of [PlayArea] is stopped"},
        {"a screen that keeps growing",
         [](PlayArea* p) {
             for (int i = 0; i < 200; ++i) p->addChild(eng::Sprite::create("arrow.png"));
         },
         "screen PlayArea grew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soak::SoakGame game(7, "", MERGEFALL_DEFAULT_ASSETS);
        soak::Invariants invariants(game.backend());
        std::string broke;
        soak::ScriptedInput input([&] {
            broke = invariants.check();
            return broke.empty();
        });
        input.launch();
        input.frames(100);  // the splash screen gives way to the menu
        input.tap({384, 420});  // play
        input.frames(100);
        ASSERT_EQ(broke, "");
        eng::Scene* top = eng::Director::getInstance()->getRunningScene();
        ASSERT_EQ(top->getName(), "PlayArea");
        c.plant(dynamic_cast<PlayArea*>(top->getChildren().front()));
        input.frames(1);
        EXPECT_NE(broke.find(c.expected), std::string::npos) << broke;
    }
}

TEST_F(MonkeySoakTest, ScoreMayOnlyDropWithARecordReset) {
    soak::SoakGame game(8, "", MERGEFALL_DEFAULT_ASSETS);
    soak::Invariants invariants(game.backend());
    std::string broke;
    soak::ScriptedInput input([&] {
        broke = invariants.check();
        return broke.empty();
    });
    input.launch();
    input.frames(1);
    auto* store = eng::SettingsStore::get();
    // The best score is put above both scores used here, so it stays valid throughout and the drop
    // in the score is the one thing to report.
    store->setFloatForKey("globleHighScore", 500);
    store->setFloatForKey("globleScore", 300);
    // One frame at 300 lets the checks remember that score; without it the 200 below would have
    // nothing to be compared with.
    input.frames(1);
    ASSERT_EQ(broke, "");
    store->setFloatForKey("globleScore", 200);
    input.frames(1);
    EXPECT_NE(broke.find("the score went down from 300 to 200"), std::string::npos) << broke;
}

// The checks that follow the game from frame to frame, and the file check,
// catch what they exist for: each plant on a fresh game on the play screen,
// then a few frames without input.
TEST_F(MonkeySoakTest, FrameToFrameChecksCatchPlantedFaults) {
    auto store = [] { return eng::SettingsStore::get(); };
    struct Case {
        const char* name;
        // The plant also gets the input, so that it can run frames between two writes, as the best
        // score case does.
        std::function<void(PlayArea*, soak::ScriptedInput&)> plant;
        // Frames to run after the plant. Faults seen by comparing two states need between one and
        // three, while a wrong label gets 200 and a stuck column 800, as those are reported after
        // they have lasted a while.
        int frames;
        const char* expected;
    };
    const Case cases[] = {
        {"a brick appears with no drop (a merge that keeps its upper brick)",
         [&](PlayArea* p, soak::ScriptedInput&) {
             (void)p;
             // Written to the file as well, so memory and file agree and the brick that came from
             // nowhere is what gets reported.
             store()->setIntegerForKey(GameRecord::cardKey(3, 0), 5);
             store()->flush();
         },
         3, "brick conservation: column 3 went from [0 0 0 0 0 0 0 0] to [5 0 0 0 0 0 0 0]"},
        {"score from nothing",
         [&](PlayArea* p, soak::ScriptedInput&) {
             // The global, the label, the saved score and the best score all move to 64 together.
             // They agree with each other, so the remaining fault is that no merge or clearance
             // earned the points.
             SCORE = 64;
             PlayAreaAccess(*p).scoreLabel->setString("64");
             store()->setFloatForKey("globleScore", 64);
             store()->setFloatForKey("globleHighScore", 64);
             store()->flush();
         },
         3, "the score rose from 0 to 64, but what was merged and cleared is worth 0"},
        {"the best score goes down",
         [&](PlayArea*, soak::ScriptedInput& input) {
             // The best score has to be seen at 100 for one frame before it falls to 50; writing
             // both values in the same frame would look like a plain 50.
             store()->setFloatForKey("globleHighScore", 100);
             store()->flush();
             input.frames(1);
             store()->setFloatForKey("globleHighScore", 50);
             store()->flush();
         },
         1, "the best score went down from 100 to 50"},
        {"a write that never reaches the file",
         [&](PlayArea*, soak::ScriptedInput&) { store()->setIntegerForKey("flgInfo", 1); }, 1,
         "record key flgInfo is 1 in memory but 0 in the file"},
        {"a hammer label that disagrees with the record",
         [](PlayArea* p, soak::ScriptedInput&) { PlayAreaAccess(*p).hammerCountLabel->setString("9"); }, 200,
         "the hammer label reads '9' for 2 hammers in the record"},
        {"a column stuck busy", [](PlayArea* p, soak::ScriptedInput&) { PlayAreaAccess(*p).boardBusy[1] = true; }, 800,
         "column 1 has been busy for 12.0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case, taken from its address in the array, names its record file, so no
        // case loads a record planted by an earlier one. This needs c to be a reference, as a copy
        // would have an unrelated address.
        const std::string path = file(std::string("ledger-") + std::to_string(&c - cases) + ".sqlite");
        soak::SoakGame game(7, path, MERGEFALL_DEFAULT_ASSETS);
        soak::Invariants invariants(game.backend());
        std::string broke;
        soak::ScriptedInput input([&] {
            broke = invariants.check();
            return broke.empty();
        });
        // Connects the checks to the input and the record file, which the tests above do without.
        // It comes before launch, so the watch is in place from the first frame.
        invariants.watch(input, path, 1);
        input.launch();
        input.frames(100);
        input.tap({384, 420});
        input.frames(150);
        ASSERT_EQ(broke, "");
        eng::Scene* top = eng::Director::getInstance()->getRunningScene();
        ASSERT_EQ(top->getName(), "PlayArea");
        c.plant(dynamic_cast<PlayArea*>(top->getChildren().front()), input);
        input.frames(static_cast<uint64_t>(c.frames));
        EXPECT_NE(broke.find(c.expected), std::string::npos) << broke;
    }
}

// The script a run leaves behind, fed to the headless runner with the same
// seed and a new record file, ends with the same record.
TEST_F(MonkeySoakTest, ScriptReplaysTheRunInTheRunner) {
    // The seed here must match the --seed in the command below, or the runner would deal other
    // bricks to the same touches.
    const soak::RunResult r = soak::runSoak(options(5, 0.75));
    ASSERT_TRUE(r.ok) << explain(5, r);
    const std::string script = file("replay.script");
    {
        // The inner block closes the stream, so the whole script is on disk before the runner
        // opens it.
        std::ofstream out(script);
        for (const auto& line : r.script) out << line << '\n';
        // Added to the recorded input, so that the runner prints its state once the replay has
        // finished.
        out << "dump\n";
    }
    const std::string dumpFile = file("replay.json");
    // The runner gets a record file that does not exist yet, so it starts from nothing, as the run
    // did. Its errors go to a separate file to keep them out of the dump that is parsed below.
    const std::string cmd = std::string("'") + MERGEFALL_BIN + "' --headless --script '" + script + "' --store '" +
                            file("replay.sqlite") + "' --seed 5 > '" + dumpFile + "' 2> '" + file("replay.err") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dumpFile);
    std::string dump, line;
    // Keeps the last line that is not empty, which is the dump, as that was the script's final
    // command.
    while (std::getline(in, line))
        if (!line.empty()) dump = line;

    // Matches a game key and its number: the first group is the key, the second the value.
    const std::regex field("\"(globle[A-Za-z0-9_]*)\":(-?[0-9.eE+]+)");
    int compared = 0;
    const auto recordStart = dump.find("\"record\":");
    ASSERT_NE(recordStart, std::string::npos) << dump;
    // Cuts the text from "record" to the next closing brace, so fields of the same name elsewhere
    // in the dump are not compared. This relies on the record holding no nested object.
    const std::string record = dump.substr(recordStart, dump.find('}', recordStart) - recordStart);
    for (std::sregex_iterator it(record.begin(), record.end(), field), end; it != end; ++it) {
        const std::string key = (*it)[1];
        ASSERT_TRUE(r.finalRecord.count(key)) << key;
        // Both sides are narrowed to float, so the digits lost in printing do not count as a
        // difference.
        EXPECT_FLOAT_EQ(static_cast<float>(std::stod((*it)[2])), static_cast<float>(r.finalRecord.at(key))) << key;
        ++compared;
    }
    // Every game key of the run's record came back from the runner.
    int gameKeys = 0;
    // The loop above shows that each key from the runner is in the run's record; equal counts show
    // the reverse, that none of the run's keys is absent from the dump.
    for (const auto& [key, value] : r.finalRecord)
        if (key.rfind("globle", 0) == 0) ++gameKeys;
    EXPECT_EQ(compared, gameKeys);
    // Fails if the pattern matched little or nothing, when the comparison would pass without
    // having compared a real record.
    EXPECT_GT(compared, 80);
}

}  // namespace
