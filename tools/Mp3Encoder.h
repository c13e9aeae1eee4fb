// MP3 files through libmp3lame: 44.1 kHz, 128 kbps unless asked otherwise,
// with the LAME tag so players can trim the encoder's padding.
#pragma once

#include <filesystem>

#include "Synth.h"

namespace snd {

// Mono when `right` is null. Throws std::runtime_error on failure.
void writeMp3(const std::filesystem::path& file, const Samples& left, const Samples* right = nullptr, int kbps = 128);

}  // namespace snd
