#pragma once
// Engine time is counted in integer ticks so that chains of delays never drift:
// one frame at 60 Hz is exactly 1000 ticks and every duration the game uses
// (multiples of a millisecond) is a whole number of ticks.
#include <cmath>
#include <cstdint>

namespace eng {

using Ticks = int64_t;
inline constexpr Ticks kTicksPerSecond = 60000;
inline constexpr Ticks kTicksPerFrame = kTicksPerSecond / 60;

inline Ticks secondsToTicks(double s) { return static_cast<Ticks>(std::llround(s * kTicksPerSecond)); }
inline double ticksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

}  // namespace eng
