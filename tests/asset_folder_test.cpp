// The program finds its assets from its own place: beside it in a build tree,
// in the installed data folder, in a prefix moved elsewhere whole; --assets
// still wins, and without any a message names where it looked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/AssetFolder.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AssetFolder, IsFoundFromTheProgramsFolderInEachLayout) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made under the test's folder
        std::vector<std::string> files;
        const char* programDir;
        const char* found;  // "" = none
    };
    const Case cases[] = {
        {"build tree", {"build/assets"}, {}, "build", "build/assets"},
        {"installed prefix", {"usr/bin", "usr/share/mergefall"}, {}, "usr/bin", "usr/share/mergefall"},
        {"the build tree's folder comes first", {"p/bin/assets", "p/share/mergefall"}, {}, "p/bin", "p/bin/assets"},
        {"a file named assets is no folder", {"p/bin", "p/share/mergefall"}, {"p/bin/assets"}, "p/bin",
         "p/share/mergefall"},
        {"nothing to find", {"p/bin", "p/share"}, {"p/share/mergefall"}, "p/bin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& f : c.folders) fs::create_directories(dir.path() / f);
        for (const std::string& f : c.files) std::ofstream(dir.path() / f) << "x";
        std::string looked;
        const std::string found = asset_folder::find((dir.path() / c.programDir).string(), &looked);
        if (c.found[0]) {
            EXPECT_EQ(found, (dir.path() / c.found).string());
        } else {
            EXPECT_EQ(found, "");
            // The message names both places.
            EXPECT_NE(looked.find((dir.path() / c.programDir / "assets").string()), std::string::npos) << looked;
            EXPECT_NE(looked.find((dir.path() / "p/share/mergefall").string()), std::string::npos) << looked;
        }
    }
    // A program that cannot tell its own folder guesses none relative to the working folder.
    std::string looked;
    EXPECT_EQ(asset_folder::find("", &looked), "");
    EXPECT_NE(looked.find("unknown"), std::string::npos) << looked;
}

// The program itself, copied into a prefix it was never built for and run
// from another folder.
TEST(AssetFolder, AMovedProgramFindsItsAssetsAndTheFlagStillWins) {
    TempDir dir;
    const fs::path prefix = dir.path() / "moved";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share");
    fs::copy_file(MERGEFALL_BIN, prefix / "bin/mergefall");
    fs::create_directories(dir.path() / "elsewhere");
    const std::string script = (dir.path() / "script.txt").string();
    std::ofstream(script) << "launch\nwait 2\ndump\nquit\n";

    struct Case {
        const char* name;
        bool installAssets;
        std::string flags;
        int code;
        const char* said;  // in the output or the errors
    };
    const Case cases[] = {
        {"the prefix's data folder", true, "--headless --script " + script, 0, "\"scene\":\"MainScreen\""},
        {"--version", false, "--version", 0, "mergefall " MERGEFALL_VERSION},
        {"--assets names a folder that is not there", true, "--headless --script " + script + " --assets nowhere", 2,
         "--assets: 'nowhere' is not a folder"},
        {"no assets anywhere", false, "--headless --script " + script, 2, "no asset folder found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(prefix / "share/mergefall", ec);
        if (c.installAssets) fs::create_directory_symlink(MERGEFALL_DEFAULT_ASSETS, prefix / "share/mergefall");
        const std::string cmd = "cd '" + (dir.path() / "elsewhere").string() + "' && '" +
                                (prefix / "bin/mergefall").string() + "' " + c.flags + " > out.txt 2> err.txt";
        const int status = std::system(cmd.c_str());
        const std::string out = readFile(dir.path() / "elsewhere/out.txt"), err = readFile(dir.path() / "elsewhere/err.txt");
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << err;
        EXPECT_NE((out + err).find(c.said), std::string::npos) << out << err;
    }
}

}  // namespace
