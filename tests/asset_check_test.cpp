// What is wrong with a picture file, told in the same words whatever library
// reads it: a good file passes, and each way a file can be broken is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "engine/AssetCheck.h"

namespace {

using Bytes = std::string;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t be32(const Bytes& b, size_t at) {
    auto u = [&](size_t i) { return uint32_t{static_cast<unsigned char>(b[at + i])}; };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

// Where the chunk of `type` starts (its length field), or npos.
size_t chunkAt(const Bytes& png, const std::string& type) {
    for (size_t at = 8; at + 8 <= png.size(); at += 12 + be32(png, at))
        if (png.compare(at + 4, 4, type) == 0) return at;
    return Bytes::npos;
}

TEST(AssetCheck, EachWayAPictureIsBrokenIsNamed) {
    const Bytes good = readAll(std::string(MERGEFALL_DEFAULT_ASSETS) + "/window_icon.png");
    ASSERT_GT(good.size(), 100u);
    const size_t idat = chunkAt(good, "IDAT"), iend = chunkAt(good, "IEND");
    ASSERT_NE(idat, Bytes::npos);
    ASSERT_NE(iend, Bytes::npos);
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        const char* problem;  // of the whole check
        const char* layout;   // of the check that reads no pixels
    };
    const Case cases[] = {
        {"a good picture", [&] { return good; }, "", ""},
        {"an empty file", [] { return Bytes(); }, "not a PNG file", "not a PNG file"},
        {"a text file", [] { return Bytes("just some words in a file\n"); }, "not a PNG file", "not a PNG file"},
        {"the signature alone", [&] { return good.substr(0, 8); }, "cut short (no end chunk)",
         "cut short (no end chunk)"},
        {"cut inside the pixels", [&] { return good.substr(0, idat + 20); }, "cut short inside a chunk",
         "cut short inside a chunk"},
        {"cut before the end chunk", [&] { return good.substr(0, iend); }, "cut short (no end chunk)",
         "cut short (no end chunk)"},
        {"a pixel byte changed",
         [&] {
             Bytes b = good;
             b[idat + 8 + 10] = static_cast<char>(b[idat + 8 + 10] ^ 0x5A);
             return b;
         },
         "damaged (chunk IDAT fails its checksum)", ""},
        {"the header's checksum changed",
         [&] {
             Bytes b = good;
             b[8 + 8 + 13] = static_cast<char>(b[8 + 8 + 13] ^ 1);
             return b;
         },
         "damaged (chunk IHDR fails its checksum)", ""},
        {"no header chunk first",
         [&] {
             Bytes b = good;
             b.replace(12, 4, "abCD");
             return b;
         },
         "damaged (no header chunk first)", "damaged (no header chunk first)"},
        {"no pixels",
         [&] {
             Bytes b = good;
             size_t at;
             while ((at = chunkAt(b, "IDAT")) != Bytes::npos) b.erase(at, 12 + be32(b, at));
             return b;
         },
         "damaged (no pixels)", "damaged (no pixels)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("picture.png");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.make();
        EXPECT_EQ(eng::asset_check::pictureProblem(path), c.problem);
        EXPECT_EQ(eng::asset_check::pictureLayoutProblem(path), c.layout);
    }
    EXPECT_EQ(eng::asset_check::pictureProblem(dir.file("none.png")), "missing or unreadable");
}

TEST(AssetCheck, TheLayoutCheckGivesThePicturesSize) {
    int w = 0, h = 0;
    EXPECT_EQ(eng::asset_check::pictureLayoutProblem(std::string(MERGEFALL_DEFAULT_ASSETS) + "/icons/desktop-48.png",
                                                     &w, &h),
              "");
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 48);
}

}  // namespace
