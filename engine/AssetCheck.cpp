#include "engine/AssetCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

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

std::string pictureProblem(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "missing or unreadable";
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, b)) return "not a PNG file";
    bool header = false, pixels = false;
    for (size_t at = 8;;) {
        if (bytes.size() - at < 12) return "cut short (no end chunk)";
        const uint32_t length = be32(b + at);
        if (length > bytes.size() - at - 12) return "cut short inside a chunk";
        const std::string type(bytes, at + 4, 4);
        if (crc32(b + at + 4, length + 4) != be32(b + at + 8 + length))
            return "damaged (chunk " + type + " fails its checksum)";
        if (at == 8 && type != "IHDR") return "damaged (no header chunk first)";
        header = header || type == "IHDR";
        pixels = pixels || type == "IDAT";
        at += 12 + length;
        if (type == "IEND") break;
    }
    if (!header || !pixels) return "damaged (no pixels)";
    return "";
}

void report(const std::string& path, const std::string& problem) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> guard(mutex);
    if (!told.insert(path).second) return;
    std::fprintf(stderr, "mergefall: asset %s: %s\n", path.c_str(), problem.c_str());
    std::fflush(stderr);
}

}  // namespace eng::asset_check
