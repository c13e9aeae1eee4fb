#pragma once
// The guards of every asset file the game opens (pictures, fonts, particle
// descriptions): only a regular file is read (a pipe or device would block
// the game or never end), only up to a size no asset of the game comes near,
// and a name given inside another asset (a particle's texture) must stay
// inside the asset folder.
#include <cstddef>
#include <string>

namespace eng::asset_file {

constexpr size_t kLongestPicture = 32u << 20;
constexpr size_t kLongestFont = 32u << 20;
constexpr size_t kLongestDescription = 1u << 20;
// A picture wider or taller than this, or of more pixels, would take hundreds
// of megabytes decoded; the game's largest is some 1600 x 2700.
constexpr long kWidestPicture = 8192;
constexpr long kMostPicturePixels = 4096L * 4096L;

// Why the file at path is no asset to open ("" when it is one): missing, not
// a regular file, or longer than `longest` bytes. Never blocks on a pipe.
std::string openProblem(const std::string& path, size_t longest);
// The whole file, when openProblem finds nothing; false with *why otherwise.
bool read(const std::string& path, size_t longest, std::string* bytes, std::string* why);
// Why a PNG of these bytes is too large to decode ("" when it is not, or when
// its header cannot be read: the decoder names that).
std::string pictureSizeProblem(const std::string& bytes);
std::string pictureSizeProblem(long width, long height);
void reportFont(const std::string& path, const std::string& why);
// A font file, opened by `open` (the font library's own open of the path)
// once the file passes the guards; a file that fails them, or that `open`
// cannot read as a font, is named once on stderr and gives null.
template <class Open>
auto openFont(const std::string& path, Open open) -> decltype(open(path)) {
    std::string why = openProblem(path, kLongestFont);
    if (why.empty()) {
        if (auto font = open(path)) return font;
        why = "cannot be read as a font";
    }
    reportFont(path, why);
    return nullptr;
}
// Why `name` cannot name a file inside the asset folder: absolute, or with a
// ".." part. "" when it can.
std::string nameProblem(const std::string& name);

}  // namespace eng::asset_file
