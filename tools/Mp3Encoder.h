// MP3 files through libmp3lame: 44.1 kHz in, 128 kbps at 44.1 kHz out unless
// told otherwise, with the LAME tag so players can trim the encoder's padding.
#pragma once

#include <filesystem>

#include "Synth.h"

namespace snd {

// Mono when `right` is null. Throws std::runtime_error on failure.
// `outRate` is the file's sample rate (the encoder resamples).
void writeMp3(const std::filesystem::path& file, const Samples& left, const Samples* right = nullptr, int kbps = 128,
              int outRate = 44100);

}  // namespace snd
