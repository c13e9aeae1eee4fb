// Pictures for the web page: the generated PNGs re-encoded as WebP, which
// every current browser decodes and which is several times smaller.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace art {

// Encodes every *.png of `from` (not its subfolders) into `to` as NAME.webp
// (the PNG's name with .webp for .png), on all cores. Opaque pictures are
// lossy at `quality`; pictures with transparency keep their alpha exact.
// Returns the failures, one line each (empty when all worked).
std::vector<std::string> encodeFolderAsWebp(const std::filesystem::path& from, const std::filesystem::path& to,
                                            float quality, unsigned threads);

}  // namespace art
