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

}  // namespace art
