// The generator's unit of work: one job writes one or a few files into the
// output folder. Each painter file registers its jobs; main runs them on all
// cores. Jobs report failure by throwing std::runtime_error.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Output {
    std::filesystem::path dir;
    std::filesystem::path file(const std::string& name) const { return dir / name; }
};

struct Job {
    std::string what;  // file name or group, for error messages
    std::function<void(const Output&)> run;
    // Painted once more at twice the design size. Frames of quick animations
    // (shards, a swing) are soft by nature and keep the design size only.
    bool dense = true;
};

using Jobs = std::vector<Job>;

void addMusicJobs(Jobs& jobs);
void addSoundJobs(Jobs& jobs);
void addBackgroundJobs(Jobs& jobs);
void addBrickJobs(Jobs& jobs);
void addHudJobs(Jobs& jobs);
void addButtonJobs(Jobs& jobs);
void addPopupJobs(Jobs& jobs);
void addMenuJobs(Jobs& jobs);
void addParticleJobs(Jobs& jobs);
// The play screen's feedback: captions, moments, bursts and chain tones.
void addFeelPictureJobs(Jobs& jobs);
void addBurstJobs(Jobs& jobs);
void addChainToneJobs(Jobs& jobs);
// The web page's icons (any and maskable) and the desktop's icon set
// ("desktop-N.png", N pixels square), drawn from the game's art.
void addAppIconJobs(Jobs& jobs);
// The sizes of the desktop icon theme's folders (N x N/apps); the install
// rules list the same sizes.
inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// Folders inside the asset folder: the same pictures at twice the design
// size, and the page's and the desktop's icons (no part of the game's assets).
inline constexpr const char* kDenseFolder = "2x";
inline constexpr const char* kIconFolder = "icons";

}  // namespace art
