/*
 * Computes single sample values from phases, notes and times, and adjusts whole buffers in place.
 * The oscillator, filter and envelope functions handle one sample per call, so the caller runs the
 * time loop. A Biquad passes its input through unchanged until a filter type is set, and its
 * history carries over between run() calls, so separate streams need separate instances.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace snd {

namespace {

constexpr int kTable = 4096;

// The extra last entry gives interpolation from entry 4095 a right-hand neighbour.
const std::array<float, kTable + 1>& sineTable() {
    static const std::array<float, kTable + 1> table = [] {
        std::array<float, kTable + 1> t{};
        for (int i = 0; i <= kTable; ++i) t[i] = float(std::sin(kTwoPi * i / kTable));
        return t;
    }();
    return table;
}

}  // namespace

float sinTurns(double turns) {
    const auto& t = sineTable();
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75, position 3072, where
    // the sine is -1.
    double f = (turns - std::floor(turns)) * kTable;
    int i = int(f);
    float frac = float(f - i);
    return t[i] + (t[i + 1] - t[i]) * frac;
}

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing by a0 here spares run() that step. The sample history is left alone, so retuning in
    // mid-stream keeps the filter's memory.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::lowPass(double hz, double q) {
    // The clamp keeps the cutoff within 10..19845 Hz, below half the sample rate, where sin(w) and
    // with it the damping term a would vanish.
    const double w = kTwoPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::highPass(double hz, double q) {
    const double w = kTwoPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::bandPass(double hz, double q) {
    const double w = kTwoPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
    set(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

float Biquad::run(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return float(y);
}

double swell(double t, double attack, double length, double release) {
    if (t < 0) return 0;
    double up = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    if (t <= length) return up;
    // An attack longer than the note keeps rising during the release: attack 2, length 1, release
    // 0.5 gives 0.625 * 0.5 at t = 1.25.
    double down = 1.0 - (t - length) / release;
    return down > 0 ? up * down : 0.0;
}

void mixInto(Samples& dst, const Samples& src, std::size_t at, float gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void normalise(Samples& s, double rms, double peak) {
    if (s.empty()) return;
    const std::size_t win = kRate / 20;
    double best = 0, acc = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        acc += double(s[i]) * s[i];
        // Dropping the sample that leaves the 2205-sample window keeps acc a running sum of
        // squares, so the scan stays linear in the clip length.
        if (i >= win) acc -= double(s[i - win]) * s[i - win];
        best = std::max(best, acc);
    }
    const double loud = std::sqrt(best / double(std::min(win, s.size())));
    double top = 0;
    for (float v : s) top = std::max(top, double(std::fabs(v)));
    if (loud <= 0 || top <= 0) return;
    // The smaller gain wins: with rms 0.2, loud 0.1, peak 0.9 and top 0.8 the choice is between 2
    // and 1.125, so the clip ends up quieter than rms.
    const double gain = std::min(rms / loud, peak / top);
    for (float& v : s) v = float(v * gain);
}

void normalisePeak(std::vector<Samples*> channels, double peak) {
    double top = 0;
    for (auto* c : channels)
        for (float v : *c) top = std::max(top, double(std::fabs(v)));
    if (top <= 0) return;
    // One shared gain keeps the balance between the channels.
    for (auto* c : channels)
        for (float& v : *c) v = float(v * peak / top);
}

void fadeEdges(Samples& s, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(s.size(), std::size_t(inSeconds * kRate));
    const std::size_t out = std::min(s.size(), std::size_t(outSeconds * kRate));
    // The outermost samples become exactly 0; where the two fades overlap in a short clip, their
    // factors multiply.
    for (std::size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

}  // namespace snd
