// Command line: the headless script runner or the desktop game.
#include <cstdio>
#include <cstdint>
#include <string>

#include "host/AssetFolder.h"
#include "host/HeadlessDemo.h"
#include "host/HeadlessHost.h"
#include "host/HostOptions.h"
#include "host/NumberText.h"
#include "shell/MotionSetting.h"
#ifdef MERGEFALL_HAVE_SDL
#include "host/DesktopHost.h"
#endif

namespace {

constexpr const char* kVersion = "mergefall " MERGEFALL_VERSION "\n";

constexpr const char* kUsage =
    "mergefall " MERGEFALL_VERSION ", a brick-merge puzzle game\n"
    "\n"
    "usage: mergefall [--headless] [--script FILE] [--store PATH] [--seed N] [--assets DIR]\n"
    "                 [--demo] [--screenshots DIR] [--demo-seconds S] [--ads LIST] [--verbose]\n"
    "                 [--reduced-motion]\n"
    "       mergefall --help | --version\n"
    "\n"
    "  (no flag)          the game in a window (Escape or Backspace is the back key)\n"
    "  --headless --script FILE  runs a script of input commands (- = standard input)\n"
    "  --store PATH       the saved game to use (default: the user's own; a script\n"
    "                     or the demo without it uses a private one, deleted at exit)\n"
    "  --seed N           seeds the game's random source (same seed, same game)\n"
    "  --assets DIR       where the pictures, sounds and font are (default: found from\n"
    "                     the program's own folder)\n"
    "  --demo             the built-in player plays, in the window or with --headless\n"
    "  --screenshots DIR  the demo writes menu.png, board.png and gameover.png there\n"
    "  --demo-seconds S   stops the demo after S seconds of play\n"
    "  --ads LIST         simulated ad networks that can serve: admob,unity,fyber or\n"
    "                     none (default admob,unity)\n"
    "  --verbose          the demo prints every drop with the level and score\n"
    "  --reduced-motion   the game's own decoration keeps still (no squash, shake or rise)\n"
    "  --version          prints the version\n";

// Returns the exit status 2 for main to pass on, so a bad command line ends before a runner
// starts.
int fail(const std::string& message) {
    std::fprintf(stderr, "mergefall: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    bool demoFlags = false;  // flags of the demo player and the window only
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool takesValue = flag == "--script" || flag == "--store" || flag == "--seed" || flag == "--assets" ||
                                flag == "--screenshots" || flag == "--demo-seconds" || flag == "--ads";
        if (takesValue && i + 1 >= argc) return fail(flag + " needs a value");
        const std::string v = takesValue ? argv[++i] : "";
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (flag == "--version") {
            std::fputs(kVersion, stdout);
            return 0;
        } else if (flag == "--reduced-motion") {
            motion_setting::setReduced(true);
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--demo") {
            options.demo = true;
        } else if (flag == "--script") {
            if (v.empty()) return fail("--script needs a file name (or - for standard input)");
            options.script = v;
        } else if (flag == "--store") {
            if (v.empty()) return fail("--store needs a file name");
            options.store = v;
        } else if (flag == "--seed") {
            uint64_t seed = 0;
            if (!number_text::toCount(v, &seed)) return fail("--seed needs a whole number from 0 to 2^64-1, not '" + v + "'");
            options.seed = seed;
        } else if (flag == "--assets") {
            if (v.empty()) return fail("--assets needs a folder");
            options.assets = v;
        } else if (flag == "--screenshots") {
            options.screenshots = v;
            demoFlags = true;
        } else if (flag == "--demo-seconds") {
            if (!number_text::toDouble(v, &options.demoSeconds) || options.demoSeconds < 0)
                return fail("--demo-seconds needs a number of seconds (0 or more), not '" + v + "'");
            demoFlags = true;
        } else if (flag == "--verbose") {
            options.verbose = true;
            demoFlags = true;
        } else if (flag == "--ads") {
            // The names in the list are checked when the networks are set up.
            options.adsServing = v;
            demoFlags = true;
        } else {
            return fail("unknown flag '" + flag + "' (try --help)");
        }
    }

    if (options.assets.empty()) {
        std::string looked;
        options.assets = asset_folder::find(asset_folder::programDir(argv[0]), &looked);
        if (options.assets.empty())
            return fail("no asset folder found from the program's place (looked in " + looked +
                        "); name one with --assets DIR");
    }

    if (options.headless && options.demo) {
        if (!options.script.empty()) return fail("--demo plays by itself; it takes no --script");
        return runHeadlessDemo(options);
    }
    if (options.headless) {
        if (options.script.empty()) return fail("--headless needs --script FILE (or --demo)");
        if (demoFlags) return fail("--screenshots, --demo-seconds, --ads and --verbose belong to --demo and the window, not to a script");
        return runHeadless(options);
    }
    if (!options.script.empty()) return fail("--script needs --headless");
#ifdef MERGEFALL_HAVE_SDL
    return runDesktop(options);
#else
    return fail("this build has no windowed game (built without SDL2); use --headless --script FILE");
#endif
}
