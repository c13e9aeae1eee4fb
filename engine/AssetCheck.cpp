#include "engine/AssetCheck.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::asset_check {

namespace {

// The file, opened for reading; closed when it goes out of scope.
class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool open() const { return fd_ >= 0; }
    // Up to n bytes from offset at; how many were read (short at the end).
    size_t readAt(uint64_t at, unsigned char* into, size_t n) const {
        size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, into + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        return got;
    }
    uint64_t size() const {
        struct stat st;
        return ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    }

private:
    int fd_;
};

// The file is read this many bytes at a time: most pictures in one read.
constexpr size_t kBlock = 64 * 1024;

// Walks the file chunk by chunk, with libpng's signature test and byte order
// and zlib's CRC-32. libpng's own reader would name a bad checksum too, but it
// finds where a file was cut short only by inflating every pixel up to there,
// and the layout check must not read the pixels at all; the decoder reads
// them once, after this. With checksums, every chunk is read and
// checked; without, only the chunk headers are read and the rest is skipped,
// which finds a file cut short or with no pixels at the cost of a few reads.
// The picture's size in pixels comes from its header chunk.
std::string walk(const std::string& path, bool checksums, int* width, int* height) {
    File in(path);
    if (!in.open()) return "missing or unreadable";
    // The part of the file read last: `held` bytes from `blockAt` on. Left
    // uninitialised: only what a read fills is looked at.
    size_t capacity = kBlock;
    auto block = std::unique_ptr<unsigned char[]>(new unsigned char[capacity]);
    uint64_t blockAt = 0;
    size_t held = in.readAt(0, block.get(), capacity);
    const uint64_t end = held < kBlock ? held : in.size();
    if (end < 8 || held < 8 || png_sig_cmp(block.get(), 0, 8) != 0) return "not a PNG file";
    // Bytes [at, at + n) of the file; null when the file ends before.
    auto bytes = [&](uint64_t at, size_t n) -> const unsigned char* {
        if (at < blockAt || at + n > blockAt + held) {
            if (n > capacity) {
                capacity = n;
                block = std::unique_ptr<unsigned char[]>(new unsigned char[capacity]);
            }
            // Past the first block, only what is asked for: a layout check then
            // reads chunk headers and skips the pixels between them.
            blockAt = at;
            held = in.readAt(at, block.get(), checksums ? capacity : n);
        }
        return at + n <= blockAt + held ? block.get() + (at - blockAt) : nullptr;
    };
    bool header = false, pixels = false;
    for (uint64_t at = 8;;) {
        if (end - at < 12) return "cut short (no end chunk)";
        const unsigned char* head = bytes(at, 8);
        if (!head) return "cut short (no end chunk)";
        const uint32_t length = png_get_uint_32(head);
        if (length > end - at - 12) return "cut short inside a chunk";
        const std::string type(reinterpret_cast<const char*>(head) + 4, 4);
        if (at == 8 && type != "IHDR") return "damaged (no header chunk first)";
        if (checksums || (type == "IHDR" && !header)) {
            // The type, the data and the stored checksum.
            const unsigned char* chunk = bytes(at + 4, size_t{length} + 8);
            if (!chunk) return "cut short inside a chunk";
            // The chunk's checksum covers its type and its data.
            if (checksums && ::crc32(0L, chunk, length + 4) != png_get_uint_32(chunk + 4 + length))
                return "damaged (chunk " + type + " fails its checksum)";
            if (type == "IHDR" && length >= 8) {
                if (width) *width = static_cast<int>(png_get_uint_32(chunk + 4));
                if (height) *height = static_cast<int>(png_get_uint_32(chunk + 8));
            }
        }
        header = header || type == "IHDR";
        pixels = pixels || type == "IDAT";
        at += 12 + uint64_t{length};
        if (type == "IEND") break;
    }
    if (!header || !pixels) return "damaged (no pixels)";
    return "";
}

}  // namespace

std::string pictureProblem(const std::string& path) { return walk(path, true, nullptr, nullptr); }

std::string pictureLayoutProblem(const std::string& path, int* width, int* height) {
    return walk(path, false, width, height);
}

}  // namespace eng::asset_check
