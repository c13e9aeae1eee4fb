#pragma once
// What is wrong with an asset file, said once per file on stderr, naming it:
// a missing picture, sound, font or particle file, or a picture that is no
// whole PNG (cut short, a chunk that fails its checksum). Every backend asks
// here before it decodes a picture, so that a broken one is named instead of
// drawing nothing, and the decoder's own complaints about it never start.
#include <string>

namespace eng::asset_check {

// Why the picture file at path cannot be used, or "" when it can.
std::string pictureProblem(const std::string& path);
// The same for what can be seen without reading the pixels (a file cut short,
// no header, no pixels): for a backend that only needs a picture's size and
// must not read whole files inside a frame. Checksums are left to the decoder.
// The picture's size in pixels, as its header gives it, goes to width and
// height when they are given.
std::string pictureLayoutProblem(const std::string& path, int* width = nullptr, int* height = nullptr);
// "mergefall: asset PATH: PROBLEM" on stderr, the first time for each path.
void report(const std::string& path, const std::string& problem);

}  // namespace eng::asset_check
