#include "engine/AssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/AssetCheck.h"

namespace eng::asset_file {

namespace {

// Opened without blocking (a pipe with no writer would hold open() for ever),
// then looked at: *fd is the open file when "" is returned.
std::string openChecked(const std::string& path, size_t longest, int* fd, size_t* size) {
    *fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (*fd < 0) return errno == ENOENT ? std::string("missing") : std::string("cannot be opened (") + std::strerror(errno) + ")";
    struct stat st {};
    std::string why;
    if (::fstat(*fd, &st) != 0)
        why = std::string("cannot be looked at (") + std::strerror(errno) + ")";
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file (a pipe, device or socket)";
    else if (static_cast<uintmax_t>(st.st_size) > longest)
        why = "is " + std::to_string(static_cast<uintmax_t>(st.st_size)) + " bytes long, more than the " +
              std::to_string(longest) + " any asset of its kind may be";
    if (!why.empty()) {
        ::close(*fd);
        *fd = -1;
        return why;
    }
    *size = static_cast<size_t>(st.st_size);
    return {};
}

uint32_t bigEndian(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

}  // namespace

std::string openProblem(const std::string& path, size_t longest) {
    int fd = -1;
    size_t size = 0;
    std::string why = openChecked(path, longest, &fd, &size);
    if (fd >= 0) ::close(fd);
    return why;
}

bool read(const std::string& path, size_t longest, std::string* bytes, std::string* why) {
    bytes->clear();
    int fd = -1;
    size_t size = 0;
    *why = openChecked(path, longest, &fd, &size);
    if (fd < 0) return false;
    bytes->reserve(size);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (bytes->size() + static_cast<size_t>(n) > longest) {
            *why = "grew past the " + std::to_string(longest) + " bytes any asset of its kind may be";
            ::close(fd);
            return false;
        }
        bytes->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string pictureSizeProblem(const std::string& bytes) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return {};
    return pictureSizeProblem(static_cast<long>(bigEndian(bytes, 16)), static_cast<long>(bigEndian(bytes, 20)));
}

std::string pictureSizeProblem(long width, long height) {
    if (width <= kWidestPicture && height <= kWidestPicture && width * height <= kMostPicturePixels) return {};
    return "is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, larger than any picture the game shows (at most " + std::to_string(kWidestPicture) +
           " a side and " + std::to_string(kMostPicturePixels) + " pixels)";
}

void reportFont(const std::string& path, const std::string& why) { asset_check::report(path, why); }

std::string nameProblem(const std::string& name) {
    if (name.empty()) return {};
    if (name[0] == '/') return "names '" + name + "', a file outside the asset folder";
    for (size_t start = 0; start <= name.size();) {
        const size_t end = name.find('/', start);
        const size_t len = (end == std::string::npos ? name.size() : end) - start;
        if (len == 2 && name.compare(start, 2, "..") == 0) return "names '" + name + "', a file outside the asset folder";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

}  // namespace eng::asset_file
