#include "engine/AssetCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

namespace eng::asset_check {

namespace {

uint32_t crc32(const unsigned char* data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

namespace {

// Walks the file chunk by chunk. With checksums, every chunk is read and
// checked; without, only the chunk headers are read and the rest is skipped,
// which finds a file cut short or with no pixels at the cost of a few reads.
std::string walk(const std::string& path, bool checksums) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return "missing or unreadable";
    const auto end = static_cast<uint64_t>(std::max<std::streamoff>(0, in.tellg()));
    in.seekg(0);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    unsigned char head[8];
    if (end < 8 || !in.read(reinterpret_cast<char*>(head), 8) || !std::equal(signature, signature + 8, head))
        return "not a PNG file";
    std::vector<unsigned char> chunk;
    bool header = false, pixels = false;
    for (uint64_t at = 8;;) {
        if (end - at < 12) return "cut short (no end chunk)";
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), 8)) return "cut short (no end chunk)";
        const uint32_t length = be32(head);
        if (length > end - at - 12) return "cut short inside a chunk";
        const std::string type(reinterpret_cast<const char*>(head) + 4, 4);
        if (checksums) {
            chunk.resize(size_t{length} + 8);
            std::copy(head + 4, head + 8, chunk.begin());
            if (!in.read(reinterpret_cast<char*>(chunk.data()) + 4, static_cast<std::streamsize>(length) + 4))
                return "cut short inside a chunk";
            if (crc32(chunk.data(), size_t{length} + 4) != be32(chunk.data() + 4 + length))
                return "damaged (chunk " + type + " fails its checksum)";
        }
        if (at == 8 && type != "IHDR") return "damaged (no header chunk first)";
        header = header || type == "IHDR";
        pixels = pixels || type == "IDAT";
        at += 12 + uint64_t{length};
        if (type == "IEND") break;
    }
    if (!header || !pixels) return "damaged (no pixels)";
    return "";
}

}  // namespace

std::string pictureProblem(const std::string& path) { return walk(path, true); }

std::string pictureLayoutProblem(const std::string& path) { return walk(path, false); }

void report(const std::string& path, const std::string& problem) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> guard(mutex);
    if (!told.insert(path).second) return;
    std::fprintf(stderr, "mergefall: asset %s: %s\n", path.c_str(), problem.c_str());
    std::fflush(stderr);
}

}  // namespace eng::asset_check
