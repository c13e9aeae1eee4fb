// The headless runner as other programs use it: the real binary, run with
// flags and scripts, its dumps on stdout, and its exit code and one-line
// message on bad input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/GameRecord.h"

namespace {

namespace fs = std::filesystem;

// The outcome of one run. The code stays -1 unless the run ended by a normal exit.
struct RunResult {
    int code = -1;
    std::string out, err;
    std::vector<std::string> outLines() const { return lines(out); }
    std::vector<std::string> errLines() const { return lines(err); }
    // The newline that ends the text adds no empty line: "a\nb\n" gives two lines and an empty
    // text gives none. Tests rely on this to count dumps and messages.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> v;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

// Gives an empty string when the file can't be opened, so a missing file shows up as a failed
// check on its contents.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a folder of its own, which is the program's working directory. Relative names in
// flags and scripts, such as rec.sqlite or shot.png, therefore land there, and TearDown removes
// them all.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it picked over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/mergefall-runner-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "tmp");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path script(const std::string& text, const std::string& name = "script.txt") {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a run reads it. A second script under the same name replaces the first.
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    // Runs the program with `args`; its temporary files go to a folder of this test.
    RunResult run(const std::string& args, const std::string& stdinFrom = "/dev/null") {
        // The args go to the shell as they are, so callers put quotes around paths that may hold
        // spaces. Input comes from /dev/null unless a test names a file, so the program can't wait
        // on a terminal.
        const std::string cmd = "cd '" + dir_.string() + "' && TMPDIR='" + (dir_ / "tmp").string() + "' '" +
                                MERGEFALL_BIN + "' " + args + " > out.txt 2> err.txt < '" + stdinFrom + "'";
        const int status = std::system(cmd.c_str());
        RunResult r;
        // system() returns a wait status, not the exit code, so it is unpacked here. A program
        // killed by a signal gives -1 or the shell's 128 plus the signal number, 134 for an abort;
        // neither can pass for the 0 or 2 that tests expect.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(dir_ / "out.txt");
        r.err = readFile(dir_ / "err.txt");
        return r;
    }
    // Flags passed here replace the default and are not added to it, so a test that wants a fixed
    // seed along with other flags has to repeat --seed.
    RunResult runScript(const std::string& text, const std::string& flags = "--seed 7") {
        return run("--headless --script '" + script(text).string() + "' " + flags);
    }
    fs::path dir_;
};

// A plain search for a substring. That is why many patterns end with the comma or bracket after
// the value: "\"time\":2," can't match a time of 2.5.
bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

TEST_F(ScriptRunnerTest, ALaunchedGameShowsTheFreshRecordAndTheMenuAfterTheSplash) {
    const RunResult r = runScript("launch\nwait 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Each dump is one line on stdout, so the number of lines is the number of dumps.
    ASSERT_EQ(r.outLines().size(), 1u);
    const std::string& dump = r.out;
    EXPECT_TRUE(contains(dump, "\"scene\":\"MainScreen\""));
    EXPECT_TRUE(contains(dump, "\"stack\":[\"MainScreen\"]"));
    EXPECT_TRUE(contains(dump, "\"time\":2,"));
    for (const char* kv :
         {"\"FirstTimeLaunch\":true", "\"FirstTimeLaunchHand\":false", "\"flgInfo\":false", "\"globleScore\":0",
          "\"globleHighScore\":0", "\"globleHammer\":2", "\"globleflgAdsCnt\":0", "\"globleLvl\":1",
          "\"globleProgrssScore\":1", "\"globle2048Count\":0", "\"globleExtraCard\":0", "\"globleBg\":1",
          "\"flgExtra1\":false", "\"flgExtra2\":false", "\"flgExtra3\":true"}) {
        EXPECT_TRUE(contains(dump, kv)) << kv;
    }
    // A new game has empty columns: both the card and the rocket key of each place are present and
    // hold 0.
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 10; ++row) {
            EXPECT_TRUE(contains(dump, "\"" + GameRecord::cardKey(c, row) + "\":0,"));
            EXPECT_TRUE(contains(dump, "\"" + GameRecord::rocketKey(c, row) + "\":0,"));
        }
    }
    EXPECT_TRUE(contains(dump, "\"music\":{\"file\":\"bg_sound.mp3\",\"loop\":true,\"volume\":0.4}"));
    EXPECT_TRUE(contains(dump, "\"input\":{\"dispatcher\":true}"));
    EXPECT_TRUE(contains(dump, "\"play\":null"));
    // The closing bracket makes this the whole list, in order: both services start, three AdMob
    // ads are cached, the listeners are set, and last the home ad is shown.
    EXPECT_TRUE(contains(dump, "\"ads\":[\"unity.init\",\"admob.init\",\"admob.cache:home\",\"admob.cache:gameover\","
                               "\"admob.cache:rewarded\",\"admob.setListener\",\"unity.setListener\","
                               "\"fyber.setListener\",\"admob.show:home\"]"));
}

TEST_F(ScriptRunnerTest, BeforeLaunchTheRecordIsEmptyAndTimeIsNull) {
    // A dump is allowed before launch, when there is no clock, screen or record yet. Right after
    // launch, with no frame run, the time is 0 and the splash is on the stack.
    const RunResult r = runScript("dump\nlaunch\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(contains(lines[0], "{\"time\":null,\"scene\":null,\"stack\":[],\"record\":{},"));
    EXPECT_TRUE(contains(lines[1], "{\"time\":0,\"scene\":\"SplaceScreen\",\"stack\":[\"SplaceScreen\"],"));
}

TEST_F(ScriptRunnerTest, TheSameSeedAndScriptGiveTheSameDumps) {
    const std::string text =
        "launch\nwait 2\ntap 384 420\nwait 2\ndump\n"
        "down 384 200\nmove 100 400\nup 100 400\nwait 1\ndump\n"
        "down 384 200\nmove 600 400\nup 600 400\nwait 1.5\ndump\n";
    const RunResult a = runScript(text, "--seed 42");
    const RunResult b = runScript(text, "--seed 42");
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.outLines().size(), 3u);
    EXPECT_EQ(a.out, b.out);
    // Makes sure the script really got into the game. Otherwise the two runs could be equal merely
    // because both stayed on the menu.
    EXPECT_TRUE(contains(a.outLines()[0], "\"scene\":\"PlayArea\""));
    EXPECT_FALSE(contains(a.outLines()[0], "\"play\":null"));
}

// A damaged or hand-edited record: every value the game reads at launch is
// brought into range, one line names each key repaired, and the play screen
// shows sane values (under UBSan the stage arithmetic used to abort).
TEST_F(ScriptRunnerTest, ARecordOutOfRangeIsRepairedAtLaunchAndOneLineNamesEachKey) {
    struct Repair {
        const char* key;
        const char* type;
        const char* bad;
        const char* repaired;  // as the dump's record shows it
    };
    const Repair repairs[] = {
        {"globleLvl", "int", "-2147483648", "1"},
        {"globleHammer", "int", "-7", "0"},
        {"globleflgAdsCnt", "int", "99", "2"},
        {"globleProgrssScore", "int", "2147483647", "44717"},
        {"globle2048Count", "int", "2147483647", "488281250"},
        {"globleExtraCard", "int", "-1", "0"},
        {"globleBg", "int", "7", "3"},
        {"globleScore", "float", "3.4e38", "1e+12"},
        // Never below the score.
        {"globleHighScore", "float", "-5", "1e+12"},
        {"globleCard_1_3", "int", "101", "0"},
        {"globleCard_2_0", "int", "-4", "0"},
    };
    ASSERT_EQ(run("--headless --script '" + script("launch\nquit\n", "first.txt").string() + "' --store rec.sqlite").code, 0);
    std::string text;
    for (const Repair& r : repairs) text += std::string("store ") + r.key + " " + r.type + " " + r.bad + "\n";
    text += "store globleCard_0_0 int 11\nlaunch\ndump\nwait 2\ntap 384 420\nwait 2.5\ndump\n";
    const RunResult r = runScript(text, "--seed 7 --store rec.sqlite");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto errLines = r.errLines();
    ASSERT_EQ(errLines.size(), 1u) << r.err;
    for (const Repair& rep : repairs) {
        EXPECT_TRUE(contains(errLines[0], std::string(rep.key) + " ")) << rep.key << ": " << errLines[0];
        const std::string pair = "\"" + std::string(rep.key) + "\":" + rep.repaired;
        EXPECT_TRUE(contains(r.outLines()[0], pair + ",") || contains(r.outLines()[0], pair + "}")) << rep.key;
    }
    // A value in range stays as it was, and is not named.
    EXPECT_FALSE(contains(errLines[0], "globleCard_0_0"));
    const auto dumps = r.outLines();
    ASSERT_EQ(dumps.size(), 2u);
    const std::string& play = dumps[1];
    EXPECT_TRUE(contains(play, "\"scene\":\"PlayArea\"")) << play;
    EXPECT_TRUE(contains(play, "\"level\":\"LEVEL 1\"")) << play;
    EXPECT_TRUE(contains(play, "\"discards\":\"2/2\"")) << play;
    // The score goes on with the game in progress, and the best is no lower.
    EXPECT_TRUE(contains(play, "\"score\":\"1000000000.00K\",\"best\":\"1000000000.00K\"")) << play;
    EXPECT_FALSE(contains(play, "340000013912282778274116085875736576")) << play;

    // A later launch finds nothing to repair.
    const RunResult again = runScript("launch\nquit\n", "--seed 7 --store rec.sqlite");
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.err, "");
}

// Counts at the end of int, set while the game runs: one more stops there
// instead of overflowing (UBSan aborted on the level-up's + 1).
TEST_F(ScriptRunnerTest, ALevelUpAtTheLargestLevelDoesNotOverflow) {
    // The score starts at 4995, five points short of the end of stage 1, and is stored before the
    // play screen opens. The level is set only once that screen is up, after the check at launch.
    // Two drags to the same column then earn the missing points.
    const std::string text =
        "launch\nstore FirstTimeLaunchHand bool false\nstore globleScore float 4995\nwait 2\ntap 384 420\nwait 2.5\n"
        "store globleLvl int 2147483647\n"
        "down 384 860\nframes 1\nmove 114 315\nframes 1\nmove 114 115\nframes 2\nup 114 115\nwait 1\n"
        "down 384 860\nframes 1\nmove 114 381\nframes 1\nmove 114 181\nframes 2\nup 114 181\nwait 2\ndump\n";
    const RunResult r = runScript(text);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.outLines().size(), 1u);
    EXPECT_TRUE(contains(r.out, "\"globleLvl\":2147483647,")) << r.out;
    // The stage moving to 2 proves that the level-up took place, so the unchanged level above was
    // held at its limit and not just left alone.
    EXPECT_TRUE(contains(r.out, "\"globleProgrssScore\":2,")) << r.out;
}

// A picture cut short and a sound gone: one line each, naming the file, and
// none of the decoder's own complaints that name no file.
TEST_F(ScriptRunnerTest, EachBrokenOrMissingAssetIsNamedOnceOnALineOfItsOwn) {
    const fs::path assets = dir_ / "assets";
    // The test damages its assets, so it works on a copy and leaves the shared folder as it is.
    fs::copy(MERGEFALL_DEFAULT_ASSETS, assets, fs::copy_options::recursive);
    const fs::path arrow = assets / "arrow.png";
    // Read before the next statement, because opening the file for writing empties it.
    const std::string whole = readFile(arrow);
    std::ofstream(arrow, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    fs::remove(assets / "tap button.mp3");
    const RunResult r = runScript("launch\nwait 2\ntap 384 420\nwait 3\ntap 384 420\nscreenshot shot.png\ndump\n",
                                  "--seed 7 --assets '" + assets.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = r.errLines();
    // Exactly two lines, however often the menu, the play screen and the screenshot ask for the
    // two broken files.
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_TRUE(contains(r.err, "mergefall: asset " + arrow.string() + ": cut short")) << r.err;
    EXPECT_TRUE(contains(r.err, "mergefall: asset " + (assets / "tap button.mp3").string() + ": missing")) << r.err;
    EXPECT_FALSE(contains(r.err, "libpng")) << r.err;
}

// Asset files that are no asset: each is named on stderr, and none blocks the
// game (a pipe), fills its memory (a file that never ends) or leads it out of
// the asset folder (a particle texture elsewhere). The play screen opens its
// particle file; the screenshot decodes its pictures.
TEST_F(ScriptRunnerTest, UnusableAssetFilesAreNamedAndNeverHoldTheGame) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> spoil;
        const char* said;
    };
    const auto write = [](const fs::path& p, const std::string& bytes) {
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << bytes;
    };
    const auto fifo = [](const fs::path& p) {
        fs::remove(p);
        ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
    };
    const std::string plistHead = "<plist><dict><key>maxParticles</key><integer>5</integer>";
    const Case cases[] = {
        {"a particle file that is a pipe", "dustFall.plist", fifo, "is not a regular file"},
        {"a picture that is a pipe", "arrow.png", fifo, "is not a regular file"},
        {"a particle file far longer than any", "dustFall.plist",
         [&](const fs::path& p) { write(p, plistHead + std::string(3u << 20, ' ') + "</dict></plist>"); },
         "bytes long, more than the 1048576"},
        {"a particle texture outside the asset folder", "dustFall.plist",
         [&](const fs::path& p) {
             write(p, plistHead + "<key>textureFileName</key><string>../../etc/shadow</string></dict></plist>");
         },
         "names '../../etc/shadow', a file outside the asset folder"},
        {"a particle file of garbage", "dustFall.plist", [&](const fs::path& p) { write(p, "garbage"); },
         "is no usable particle description"},
        {"a font of garbage", "GOTHICB.TTF", [&](const fs::path& p) { write(p, std::string(4096, 'g')); },
         "cannot be read as a font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = dir_ / "assets";
        fs::remove_all(assets);
        fs::copy(MERGEFALL_DEFAULT_ASSETS, assets, fs::copy_options::recursive);
        c.spoil(assets / c.file);
        const RunResult r = runScript("launch\nwait 2\ntap 384 420\nwait 2\nscreenshot shot.png\ndump\n",
                                      "--seed 7 --assets '" + assets.string() + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(contains(r.err, "mergefall: asset " + (assets / c.file).string() + ": ")) << r.err;
        EXPECT_TRUE(contains(r.err, c.said)) << r.err;
        EXPECT_EQ(r.outLines().size(), 1u);
    }
}

TEST_F(ScriptRunnerTest, TheBackKeyOnThePlayScreenLeavesForTheMenuAtOnce) {
    const RunResult r = runScript("launch\nwait 2\ntap 384 420\nwait 2\ndump\nkey back\nframes 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(contains(lines[0], "\"stack\":[\"PlayArea\"]"));
    // The bracket right after the name shows that the menu has replaced the play screen and does
    // not lie on top of it.
    EXPECT_TRUE(contains(lines[1], "\"stack\":[\"MainScreen\"]"));
}

TEST_F(ScriptRunnerTest, InTheBackgroundTimePassesButTheGameStands) {
    // The 30 frames before the pause and the 59 after it make 89, and the splash is still up; two
    // more bring the menu. The five seconds in between would be 300 frames at 60 a second, so had
    // they counted, the first dump would already show the menu.
    const RunResult r = runScript("launch\nframes 30\nbackground\nwait 5\nforeground\nframes 59\ndump\nframes 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(contains(lines[0], "\"stack\":[\"SplaceScreen\"]"));
    EXPECT_TRUE(contains(lines[1], "\"stack\":[\"MainScreen\"]"));
}

TEST_F(ScriptRunnerTest, AnUnityInterstitialWatchedToTheEndPaysNoReward) {
    // A dump lists the ad calls made since the dump before it. The first one here clears away
    // those of the launch, leaving only the calls caused by the tap in the second.
    const RunResult r = runScript("ads unity on\nlaunch\nwait 2\ndump\ntap 384 420\nframes 1\ndump\nad complete\nframes 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(contains(lines[1], "\"ads\":[\"admob.cache:gameover\",\"unity.show:video\"]"));
    EXPECT_TRUE(contains(lines[2], "\"flgAds\":2,\"isVideoRunning\":false"));
}

TEST_F(ScriptRunnerTest, CallbacksReachTheListenerAsIfTheServiceSentThem) {
    // The text after the status number may hold more than one word, as "all good" does. A callback
    // with a fixed number of arguments turns extra words down.
    const RunResult r = runScript(
        "launch\ncallback onBrandEngageClientReceiveOffers true\ncallback onBrandEngageClientChangeStatus 2 all good\n"
        "dump\ncallback unityAdsDidFinish rewardedVideo skipped\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(contains(lines[0], "\"flgAds\":1,\"isVideoRunning\":true,\"isFyber\":true"));
    EXPECT_TRUE(contains(lines[0], "\"fyber.requestOffers:\"]"));
    EXPECT_TRUE(contains(lines[1], "\"flgAds\":2,\"isVideoRunning\":true"));
    EXPECT_TRUE(contains(lines[1], "\"ads\":[]"));
}

TEST_F(ScriptRunnerTest, StoreWritesAreKeptInTheNamedStoreAcrossRuns) {
    const std::string store = (dir_ / "record.sqlite").string();
    const RunResult first = runScript("launch\nstore globleLvl int 9\nstore globleHighScore float 2.5\nnonsense\n",
                                "--store '" + store + "'");
    // The last line is no command, so the run ends with code 2. The writes before it must be in
    // the store all the same.
    EXPECT_EQ(first.code, 2);
    // This run never launches the game, so its dump shows what the first run left in the store,
    // including the FirstTimeLaunch value that its launch wrote.
    const RunResult second = runScript("dump\n", "--store '" + store + "'");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_TRUE(contains(second.out, "\"globleLvl\":9"));
    EXPECT_TRUE(contains(second.out, "\"globleHighScore\":2.5"));
    EXPECT_TRUE(contains(second.out, "\"FirstTimeLaunch\":true"));
}

TEST_F(ScriptRunnerTest, WithoutAStoreEachRunStartsFreshAndLeavesNothingBehind) {
    ASSERT_EQ(runScript("store globleLvl int 9\nlaunch\n").code, 0);
    const RunResult r = runScript("dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "\"record\":{}"));
    // run() points TMPDIR at this folder, so anything a run without --store failed to clear away
    // would be found here.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(ScriptRunnerTest, ReadsTheScriptFromStandardInput) {
    // The dump after quit must not run, so just one line comes out. Three frames at 60 a second
    // are 0.05 s.
    script("launch\nframes 3\ndump\nquit\ndump\n", "piped.txt");
    const RunResult r = run("--headless --script - --seed 1", (dir_ / "piped.txt").string());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.outLines().size(), 1u);
    EXPECT_TRUE(contains(r.out, "\"time\":0.05,"));
}

TEST_F(ScriptRunnerTest, ScreenshotWritesAPicture) {
    const RunResult r = runScript("launch\nframes 2\nscreenshot shot.png\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string png = readFile(dir_ / "shot.png");
    // substr(1, 3) throws on an empty string, so a missing picture has to stop the test here. A
    // PNG file begins with eight signature bytes, of which the second to fourth spell "PNG".
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// --- bad input -----------------------------------------------------------------

struct BadInput {
    // Also the last part of the test's name, where GoogleTest wants only letters, digits and
    // underscores.
    const char* name;
    std::string args;    // {script} stands for the script file
    std::string text;    // the script
    std::string message; // part of the one line on stderr
    size_t dumpsBefore;  // dumps printed before the bad line
};

// GoogleTest calls this to show a parameter, so a failing row appears by its name and not as raw
// bytes.
void PrintTo(const BadInput& r, std::ostream* os) { *os << r.name; }

class RunnerRejects : public ScriptRunnerTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(RunnerRejects, WithExitCodeTwoAndOneLineSayingWhy) {
    const BadInput& row = GetParam();
    const std::string scriptPath = script(row.text).string();
    std::string args = row.args;
    // Eight is the length of "{script}". Rows without the marker keep their args unchanged, so
    // they can name a script that doesn't exist or none at all.
    if (const size_t at = args.find("{script}"); at != std::string::npos) args.replace(at, 8, "'" + scriptPath + "'");
    const RunResult r = run(args);
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(r.errLines().size(), 1u) << r.err;
    EXPECT_TRUE(contains(r.err, row.message)) << r.err;
    // Lines before the bad one are carried out and their dumps printed, so a script is not checked
    // as a whole before it runs.
    EXPECT_EQ(r.outLines().size(), row.dumpsBefore);
}

const std::string kScript = "--headless --script {script}";

INSTANTIATE_TEST_SUITE_P(
    ScriptRunner, RunnerRejects,
    ::testing::Values(
        BadInput{"UnknownFlag", "--frobnicate", "", "unknown flag '--frobnicate'", 0},
        BadInput{"FlagWithoutValue", "--headless --script", "", "--script needs a value", 0},
        BadInput{"SeedNotANumber", kScript + " --seed twelve", "dump\n", "--seed needs a whole number", 0},
        BadInput{"NegativeSeed", kScript + " --seed -3", "dump\n", "--seed needs a whole number", 0},
        BadInput{"HeadlessWithoutScript", "--headless", "", "--headless needs --script", 0},
        BadInput{"ScriptWithoutHeadless", "--script x.txt", "", "--script needs --headless", 0},
        BadInput{"DemoFlagWithAScript", kScript + " --ads admob", "dump\n", "--ads", 0},
        BadInput{"MissingScript", "--headless --script nowhere.txt", "", "cannot read script 'nowhere.txt'", 0},
        BadInput{"ScriptIsAFolder", "--headless --script tmp", "", "cannot read script 'tmp': it is a folder", 0},
        BadInput{"MissingAssets", kScript + " --assets no-such-folder", "dump\n", "--assets", 0},
        // An empty folder would give a black window and exit 0.
        BadInput{"AssetsWithoutTheFirstScreensPictures", kScript + " --assets tmp", "dump\n",
                 "--assets: 'tmp' lacks the splash and menu pictures the game starts with: portrait-splash-screen.png "
                 "missing",
                 0},
        BadInput{"UnknownCommand", kScript, "launch\ndump\n\n# jumping\njump 3\ndump\n",
                 "script line 5: unknown command 'jump'", 1},
        BadInput{"NegativeFrames", kScript, "launch\nframes -1\n", "script line 2: frames:", 0},
        BadInput{"FramesNotANumber", kScript, "launch\nframes many\n", "script line 2: frames:", 0},
        BadInput{"WaitNotANumber", kScript, "launch\nwait soon\n", "script line 2: wait:", 0},
        BadInput{"FramesBeforeLaunch", kScript, "dump\nframes 2\n", "script line 2: 'frames' needs the game running", 1},
        BadInput{"TapBeforeLaunch", kScript, "tap 1 2\n", "script line 1: 'tap' needs the game running", 0},
        BadInput{"LaunchTwice", kScript, "launch\nlaunch\n", "script line 2: the game is already launched", 0},
        BadInput{"TapMissingY", kScript, "launch\ntap 384\n", "script line 2: expected 'tap X Y'", 0},
        BadInput{"DownNotANumber", kScript, "launch\ndown 1 high\n", "script line 2: down:", 0},
        BadInput{"UnknownKey", kScript, "launch\nkey home\n", "script line 2: key: the only key is 'back'", 0},
        BadInput{"StoreUnknownType", kScript, "store globleLvl string 3\n", "script line 1: store: the type", 0},
        BadInput{"StoreIntTooBig", kScript, "store globleLvl int 4294967296\n", "script line 1: store:", 0},
        BadInput{"StoreBoolNotTrueOrFalse", kScript, "store flgInfo bool yes\n", "script line 1: store:", 0},
        BadInput{"StoreMissingValue", kScript, "store flgInfo bool\n", "script line 1: expected 'store KEY", 0},
        BadInput{"AdsUnknownNetwork", kScript, "ads ironsource on\n", "script line 1: ads:", 0},
        BadInput{"AdsNeitherOnNorOff", kScript, "ads admob maybe\n", "script line 1: ads:", 0},
        BadInput{"AdUnknownEnd", kScript, "launch\nad skip\n", "script line 2: ad:", 0},
        BadInput{"UnknownCallback", kScript, "launch\ncallback adViewDidExplode home\n",
                 "script line 2: callback: unknown callback 'adViewDidExplode'", 0},
        BadInput{"CallbackMissingArgument", kScript, "launch\ncallback reward rewarded coins\n",
                 "script line 2: callback: reward needs 3", 0},
        BadInput{"CallbackBadNumber", kScript, "launch\ncallback onBrandEngageClientChangeStatus two ok\n",
                 "script line 2: callback: onBrandEngageClientChangeStatus argument 1", 0},
        BadInput{"CallbackTooManyArguments", kScript, "launch\ncallback adViewDidReceiveAd home now\n",
                 "script line 2: callback: adViewDidReceiveAd takes 1", 0},
        BadInput{"CallbackBeforeLaunch", kScript, "callback adViewDidReceiveAd home\n",
                 "script line 1: 'callback' needs the game running", 0},
        BadInput{"DumpWithArgument", kScript, "dump all\n", "script line 1: expected 'dump'", 0},
        BadInput{"ScreenshotUnwritable", kScript, "launch\nscreenshot no-such-folder/shot.png\n",
                 "script line 2: screenshot: could not write", 0},
        BadInput{"ScreenshotOnAFullDisk", kScript, "launch\nscreenshot /dev/full\n",
                 "script line 2: screenshot: could not write '/dev/full'", 0},
        // Every dump after it would be no JSON.
        BadInput{"KeyNotUtf8", kScript, "store k\xff int 1\ndump\n", "script line 1: store: the key 'k", 0},
        // One rule for every number: decimal digits.
        BadInput{"WaitInHexadecimal", kScript, "launch\nwait 0x1p3\n", "script line 2: wait: '0x1p3' is not", 0},
        BadInput{"FloatInHexadecimal", kScript, "store globleScore float 0x10\n", "'0x10' is not a finite number", 0},
        BadInput{"EndlessLine", "--headless --script /dev/zero", "", "script line 1: the line is longer than 65536", 0},
        BadInput{"HugeWordCutShort", kScript, "launch\nframes " + std::string(60000, '9') + "\n",
                 " bytes in all)", 0},
        // Steps that would never end: refused, not run.
        BadInput{"FramesOfAllTime", kScript, "launch\nframes 18446744073709551615\n",
                 "script line 2: frames: 18446744073709551615 frames is more than a day", 0},
        BadInput{"FramesJustOverADay", kScript, "launch\nframes 5184001\n", "script line 2: frames: 5184001", 0},
        BadInput{"WaitOfMonths", kScript, "launch\nwait 10000000\n", "script line 2: wait: 10000000 s is more than a day",
                 0},
        BadInput{"WaitJustOverADay", kScript, "launch\nwait 86400.1\n", "script line 2: wait:", 0},
        // A NUL is neither the end of the number nor of the message.
        BadInput{"NulInsideANumber", kScript, std::string("launch\nframes 1\0 999\n", 21),
                 "script line 2: the line 'frames 1\\x00 999' holds a NUL byte", 0},
        BadInput{"NulInsideAnUnknownCommand", kScript, std::string("launch\njump\0 now\n", 17),
                 "jump\\x00 now", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
