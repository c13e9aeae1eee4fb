// The guards of the asset files the game opens: only regular files of a
// bounded size are read (never a pipe, which would block), a picture's header
// may not ask for more pixels than any picture of the game has, and a name
// given inside an asset must stay inside the asset folder. Particle
// descriptions go through them, and their entities come out right.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/AssetFile.h"
#include "engine/ParticleSystem.h"
#include "engine/PlistReader.h"

namespace asset_file = eng::asset_file;

namespace {

std::string pngHeader(uint32_t width, uint32_t height) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    return b + std::string("\x08\x06\0\0\0", 5);
}

TEST(AssetFile, OnlyRegularFilesOfBoundedSizeAreRead) {
    TempDir dir;
    const std::string pipe = dir.file("pipe.png"), folder = dir.file("folder.png"), big = dir.file("big.plist"),
                      fine = dir.file("fine.plist");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    std::ofstream(big, std::ios::binary) << std::string(2000, 'x');
    std::ofstream(fine, std::ios::binary) << "<dict></dict>";
    const struct {
        std::string path;
        const char* why;  // "" when the file is read
    } cases[] = {
        {pipe, "is not a regular file"},
        {folder, "is a folder"},
        {big, "is 2000 bytes long, more than the 1000"},
        {dir.file("none.png"), "missing"},
        {fine, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes, why;
        const bool read = asset_file::read(c.path, 1000, &bytes, &why);
        EXPECT_EQ(read, std::string(c.why).empty());
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(asset_file::openProblem(c.path, 1000), why);
        if (read) {
            EXPECT_EQ(bytes, "<dict></dict>");
        }
    }
}

TEST(AssetFile, PicturesTooLargeToDecodeAreRefusedByTheirHeader) {
    const struct {
        uint32_t width, height;
        bool refused;
    } cases[] = {
        {1536, 2694, false}, {8192, 2048, false}, {4096, 4096, false},
        {16000, 16000, true}, {8193, 10, true},   {10, 8193, true}, {5000, 4000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string why = asset_file::pictureSizeProblem(pngHeader(c.width, c.height));
        EXPECT_EQ(!why.empty(), c.refused) << why;
    }
    // What is no PNG header is left to the decoder to name.
    EXPECT_EQ(asset_file::pictureSizeProblem("GIF89a"), "");
}

TEST(AssetFile, NamesInsideAnAssetStayInTheAssetFolder) {
    const struct {
        const char* name;
        bool inside;
    } cases[] = {
        {"dust.png", true},       {"2x/dust.png", true},       {"..dust.png", true},  {"", true},
        {"../../etc/shadow", false}, {"/etc/shadow", false}, {"2x/../../x.png", false}, {"..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(asset_file::nameProblem(c.name).empty(), c.inside) << c.name;
}

TEST(AssetFile, ParticleDescriptionsGoThroughTheGuards) {
    TempDir dir;
    const auto load = [&](const std::string& text, std::string* error) {
        const std::string path = dir.file("p.plist");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        eng::EmitterConfig config;
        return config.load(path, error);
    };
    const std::string head = "<plist><dict><key>maxParticles</key><integer>5</integer>";
    std::string error;
    EXPECT_TRUE(load(head + "<key>textureFileName</key><string>dust.png</string></dict></plist>", &error)) << error;
    EXPECT_FALSE(load(head + "<key>textureFileName</key><string>../../etc/shadow</string></dict></plist>", &error));
    EXPECT_NE(error.find("outside the asset folder"), std::string::npos) << error;
    EXPECT_FALSE(load(head + std::string(2u << 20, ' ') + "</dict></plist>", &error));
    EXPECT_NE(error.find("bytes long"), std::string::npos) << error;
}

TEST(AssetFile, EntitiesAreReplacedOnceEach) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"a &amp; b", "a & b"},         {"&amp;lt;", "&lt;"},       {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&unknown; &amp", "&unknown; &amp"}, {"  &amp;  ", "&"},
    };
    for (const auto& c : cases) {
        const auto dict = eng::parsePlist(std::string("<dict><key>k</key><string>") + c.text + "</string></dict>");
        ASSERT_TRUE(dict) << c.text;
        EXPECT_EQ(dict->text("k"), c.value) << c.text;
    }
    // Many of them, as a file of nothing else would hold.
    std::string many;
    for (int i = 0; i < 200000; ++i) many += "&amp;";
    const auto dict = eng::parsePlist("<dict><key>k</key><string>" + many + "</string></dict>");
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->text("k"), std::string(200000, '&'));
}

}  // namespace
