// The C library declares arc4random too; its declaration has to come before
// the game's inline one, so the standard headers go first here.
#include <chrono>
#include <cstdlib>
#include <random>

#include "shell/GameRandom.h"

namespace {

std::mt19937& generator() {
    // Unseeded runs differ from one another: the clock picks the start.
    static std::mt19937 g(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count() ^
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
}

}  // namespace

namespace game_random {

void seed(uint64_t s) {
    // Both halves count, so seeds that differ only in their high bits still differ.
    std::seed_seq seq{static_cast<uint32_t>(s), static_cast<uint32_t>(s >> 32)};
    generator().seed(seq);
}

uint32_t next() { return static_cast<uint32_t>(generator()()); }

}  // namespace game_random
