#pragma once
// The game's one random source: a uniform 32-bit generator, seedable so that a
// scripted run repeats exactly.
#include <cstdint>
// The C library may declare arc4random as well; seeing its declaration first
// makes ours the one definition whatever the include order.
#include <cstdlib>

namespace game_random {
void seed(uint64_t s);
uint32_t next();
}  // namespace game_random

// The platform-style 32-bit random function the rules draw from.
inline uint32_t arc4random() { return game_random::next(); }
