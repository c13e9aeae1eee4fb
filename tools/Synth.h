// Small synthesis kit for the game's sounds: oscillators, noise, filters,
// envelopes and level handling on float PCM at 44.1 kHz.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace snd {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 6.28318530717958647692;

using Samples = std::vector<float>;

// Fast sine of a phase in turns (1.0 = one cycle), table-based.
float sinTurns(double turns);

double midiToHz(double note);

// Deterministic white noise in -1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 1) : state_(seed ? seed : 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// RBJ biquad; cutoff may be changed per sample (call set* again).
class Biquad {
public:
    void lowPass(double hz, double q = 0.707);
    void highPass(double hz, double q = 0.707);
    void bandPass(double hz, double q);
    float run(float x);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack then exponential decay with time constant tau (seconds).
inline double pluck(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    const double x = (t - attack) / tau;
    return x > 40 ? 0.0 : std::exp(-x);
}

// Linear attack, hold, linear release envelope over a note of `length` seconds.
double swell(double t, double attack, double length, double release);

// Adds `src` into `dst` at sample offset `at` (grows dst as needed).
void mixInto(Samples& dst, const Samples& src, std::size_t at, float gain = 1.0f);

// Scales so the loudest 50 ms window reaches `rms`, never letting the peak
// pass `peak`; used so the effects sit at one level.
void normalise(Samples& s, double rms, double peak);
// Peak normalisation for several channels together.
void normalisePeak(std::vector<Samples*> channels, double peak);
// Short fades against clicks at either end.
void fadeEdges(Samples& s, double inSeconds, double outSeconds);

}  // namespace snd
