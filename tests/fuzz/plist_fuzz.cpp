// Particle descriptions from damaged or hostile files. The reader either takes
// the text as a flat dictionary or refuses it with a reason; an emitter built
// from whatever a file holds then runs and draws without undefined behaviour
// (every number may be huge, negative, infinite or not a number).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/PlistReader.h"
#include "tests/fuzz/StubBackend.h"

namespace {

std::string& scratchFile() {
    static std::string path;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzz::StubBackend backend;
    eng::Director::getInstance()->setBackend(&backend);
    char name[] = "/tmp/mergefall-plist-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    scratchFile() = name;
    std::atexit([] { std::remove(scratchFile().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto dict = eng::parsePlist(text, &error)) {
        for (const auto& [key, value] : dict->values) {
            (void)dict->number(key, -1);
            if (dict->text(key) != value) std::abort();
        }
    } else if (error.empty()) {
        // A refusal always says what was wrong.
        std::abort();
    }

    // The emitter reads its description from a file, as the game's are.
    FILE* f = std::fopen(scratchFile().c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    eng::EmitterConfig config;
    if (!config.load(scratchFile(), &error)) return 0;
    if (config.maxParticles < 0 || config.maxParticles > 2000) std::abort();
    eng::ParticleSystem emitter(config);
    emitter.resetSystem();
    eng::FrameList frame;
    for (int i = 0; i < 30; ++i) {
        emitter.update(1.0f / 60);
        emitter.draw(frame, eng::Affine{}, 1.0f);
        frame.commands.clear();
    }
    return 0;
}
