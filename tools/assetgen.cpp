// assetgen OUTDIR FONTPATH
// Paints every picture, synthesises every sound and writes every particle
// file of the game into OUTDIR, and copies the font there as GOTHICB.TTF.
// assetgen --webp FROM TO [QUALITY]
// Encodes the PNGs of FROM as WebP files in TO (the web page's pictures).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "AssetJobs.h"
#include "Canvas.h"
#include "Text.h"
#include "WebpEncoder.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen OUTDIR FONTPATH\n"
                 "  writes the game's pictures, sounds and particle files into OUTDIR\n"
                 "  and copies FONTPATH (the game font) to OUTDIR/GOTHICB.TTF\n"
                 "       assetgen --webp FROM TO [QUALITY]\n"
                 "  encodes every PNG of FROM as TO/NAME.webp (QUALITY 1..100, default 85)\n");
    return 2;
}

unsigned usableCores();

int encodeWebp(int argc, char** argv) {
    if (argc != 4 && argc != 5) return usage();
    float quality = 85;
    if (argc == 5) {
        char* end = nullptr;
        quality = std::strtof(argv[4], &end);
        if (!end || *end || !(quality >= 1 && quality <= 100)) {
            std::fprintf(stderr, "assetgen: --webp quality must be 1..100, not '%s'\n", argv[4]);
            return 2;
        }
    }
    const auto failures = art::encodeFolderAsWebp(argv[2], argv[3], quality, usableCores());
    for (const auto& f : failures) std::fprintf(stderr, "assetgen: %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}

// Cores this process may use (respects CPU affinity, e.g. in CI containers).
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// One job for one output folder, painted at that folder's density.
struct Task {
    const art::Job* job;
    const art::Output* out;
    double density;
};

// Runs every task; returns the failure messages (empty when all worked).
std::vector<std::string> runAll(const std::vector<Task>& tasks) {
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (std::size_t i = next++; i < tasks.size(); i = next++) {
            try {
                art::setDensity(tasks[i].density);
                tasks[i].job->run(*tasks[i].out);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(lock);
                failures.push_back(tasks[i].job->what + (tasks[i].density != 1 ? " (dense)" : "") + ": " + e.what());
            }
        }
    };
    unsigned n = std::max(1u, std::min(usableCores(), unsigned(tasks.size())));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--webp") return encodeWebp(argc, argv);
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

    // The pictures are painted twice: at the design size, and into the
    // dense folder at twice that for screens with 1.5 pixels per unit or more.
    // The generator owns these two folders whole: nothing from an earlier run stays.
    const art::Output dense{out.dir / art::kDenseFolder};
    fs::remove_all(dense.dir, ec);
    if (!ec) fs::create_directories(dense.dir, ec);
    const art::Output icons{out.dir / art::kIconFolder};
    if (!ec) fs::remove_all(icons.dir, ec);
    if (!ec) fs::create_directories(icons.dir, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dense.dir.c_str(), ec.message().c_str());
        art::releaseFont();
        return 1;
    }

    // Slowest first so the long encodes overlap with the many small pictures.
    art::Jobs sounds, pictures, others, appIcons;
    art::addMusicJobs(sounds);
    art::addSoundJobs(sounds);
    art::addChainToneJobs(sounds);
    art::addBackgroundJobs(pictures);
    art::addPopupJobs(pictures);
    art::addMenuJobs(pictures);
    art::addBrickJobs(pictures);
    art::addHudJobs(pictures);
    art::addButtonJobs(pictures);
    art::addFeelPictureJobs(pictures);
    art::addParticleJobs(others);
    art::addBurstJobs(others);
    art::addAppIconJobs(appIcons);
    std::vector<Task> tasks;
    for (const auto& j : sounds) tasks.push_back({&j, &out, 1});
    for (const auto& j : pictures)
        if (j.dense) tasks.push_back({&j, &dense, 2});
    for (const auto& j : pictures) tasks.push_back({&j, &out, 1});
    for (const auto& j : others) tasks.push_back({&j, &out, 1});
    for (const auto& j : appIcons) tasks.push_back({&j, &icons, 1});
    const std::size_t jobCount = tasks.size();

    std::vector<std::string> failures = runAll(tasks);
    art::releaseFont();
    if (!failures.empty()) {
        std::sort(failures.begin(), failures.end());
        for (const auto& f : failures) std::fprintf(stderr, "assetgen: failed %s\n", f.c_str());
        std::fprintf(stderr, "assetgen: %zu of %zu jobs failed; output in %s is incomplete\n", failures.size(),
                     jobCount, out.dir.c_str());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu jobs written to %s in %.2f s\n", jobCount, out.dir.c_str(), secs);
    return 0;
}
