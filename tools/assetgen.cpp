// assetgen OUTDIR FONTPATH
// Paints every picture, synthesises every sound and writes every particle
// file of the game into OUTDIR, and copies the font there as GOTHICB.TTF.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "AssetJobs.h"
#include "Text.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen OUTDIR FONTPATH\n"
                 "  writes the game's pictures, sounds and particle files into OUTDIR\n"
                 "  and copies FONTPATH (the game font) to OUTDIR/GOTHICB.TTF\n");
    return 2;
}

// Cores this process may use (respects CPU affinity, e.g. in CI containers).
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs every job; returns the failure messages (empty when all worked).
std::vector<std::string> runAll(const art::Jobs& jobs, const art::Output& out) {
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i].run(out);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(lock);
                failures.push_back(jobs[i].what + ": " + e.what());
            }
        }
    };
    unsigned n = std::max(1u, std::min(usableCores(), unsigned(jobs.size())));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    namespace fs = std::filesystem;
    const auto started = std::chrono::steady_clock::now();
    const art::Output out{fs::path(argv[1])};
    const fs::path font(argv[2]);

    std::error_code ec;
    if (!fs::is_regular_file(font, ec)) {
        std::fprintf(stderr, "assetgen: font file %s not found\n", font.c_str());
        return 1;
    }
    // Check the font before anything is written.
    try {
        art::loadFont(font);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        art::releaseFont();
        return 1;
    }
    fs::create_directories(out.dir, ec);
    if (ec || !fs::is_directory(out.dir)) {
        std::fprintf(stderr, "assetgen: cannot create output folder %s: %s\n", out.dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        art::releaseFont();
        return 1;
    }
    fs::copy_file(font, out.file("GOTHICB.TTF"), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot copy font to %s: %s\n", out.file("GOTHICB.TTF").c_str(),
                     ec.message().c_str());
        art::releaseFont();
        return 1;
    }

    // Slowest first so the long encodes overlap with the many small pictures.
    art::Jobs jobs;
    art::addMusicJobs(jobs);
    art::addSoundJobs(jobs);
    art::addBackgroundJobs(jobs);
    art::addPopupJobs(jobs);
    art::addMenuJobs(jobs);
    art::addBrickJobs(jobs);
    art::addHudJobs(jobs);
    art::addButtonJobs(jobs);
    art::addParticleJobs(jobs);

    std::vector<std::string> failures = runAll(jobs, out);
    art::releaseFont();
    if (!failures.empty()) {
        std::sort(failures.begin(), failures.end());
        for (const auto& f : failures) std::fprintf(stderr, "assetgen: failed %s\n", f.c_str());
        std::fprintf(stderr, "assetgen: %zu of %zu jobs failed; output in %s is incomplete\n", failures.size(),
                     jobs.size(), out.dir.c_str());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu jobs written to %s in %.2f s\n", jobs.size(), out.dir.c_str(), secs);
    return 0;
}
