#pragma once
// Writes a picture as a PNG file whole or not at all: encoded in memory, then
// written to a new file beside the target and renamed over it only once every
// byte is written, so that a full disk leaves no cut-short picture under the
// name. A target that is no regular file (a device) gets the bytes directly.
#include <string>

struct SDL_Surface;

namespace eng {

// False, with the reason in *why, when the file could not be written.
bool savePngFile(SDL_Surface* picture, const std::string& path, std::string* why);

}  // namespace eng
