// "bg_sound.mp3": a calm 30 s loop (12 bars at 96 BPM in F major) of soft
// pads, a bass, an electric-piano melody and a light shaker. Every voice is
// written around a circular buffer and the delay and reverb run around it
// too, so the last sample flows into the first and the loop has no seam.
#include <algorithm>
#include <array>
#include <cmath>

#include "AssetJobs.h"
#include "Mp3Encoder.h"
#include "Synth.h"

namespace art {

namespace {

using snd::kRate;
using snd::Samples;

// Seconds per beat: 0.625, so a bar of four beats lasts 2.5 s.
constexpr double kBeat = 60.0 / 96.0;
constexpr int kBars = 12;
// Adding 0.5 rounds to the nearest sample, so a tiny floating-point error cannot lose one: 12 * 4
// * 0.625 s at 44.1 kHz gives 1,323,000.
constexpr std::size_t kLength = std::size_t(kBars * 4 * kBeat * kRate + 0.5);  // 30 s

// A stereo mix buffer that voices are summed into. Both channels start silent and keep the length
// kLength, which the wrap-around indexing here and in back() relies on.
struct Loop {
    Samples l = Samples(kLength, 0.0f), r = Samples(kLength, 0.0f);

    // Adds a voice starting at `beat`, lasting `seconds`; f(t) gives its sample.
    template <typename F>
    void add(double beat, double seconds, double panL, double panR, F&& f) {
        // Only the start is reduced modulo the loop; the sample loop wraps by itself. A pad in the
        // last bar starts at sample 1,212,750 and lasts 3.9 s, so its final 1.4 s lands on the
        // start of the buffer.
        std::size_t k = std::size_t(beat * kBeat * kRate + 0.5) % kLength;
        const std::size_t n = std::size_t(seconds * kRate);
        for (std::size_t i = 0; i < n; ++i, ++k) {
            if (k == kLength) k = 0;
            const float v = f(double(i) / kRate);
            l[k] += float(v * panL);
            r[k] += float(v * panR);
        }
    }

    // Same for slowly changing sounds: gain(t) is evaluated once per block
    // of 64 samples and next() yields the raw oscillator samples.
    template <typename Gain, typename Next>
    void addBlocks(double beat, double seconds, double panL, double panR, Gain&& gain, Next&& next) {
        std::size_t k = std::size_t(beat * kBeat * kRate + 0.5) % kLength;
        const std::size_t n = std::size_t(seconds * kRate);
        for (std::size_t i = 0; i < n; i += 64) {
            // The gain is held for the whole block, so it suits only slow envelopes; sharp attacks
            // belong in add(). next() still runs exactly once per sample, which keeps an
            // oscillator's phase in step.
            const float g = float(gain(double(i) / kRate));
            const float gl = float(g * panL), gr = float(g * panR);
            const std::size_t end = std::min(n, i + 64);
            for (std::size_t j = i; j < end; ++j, ++k) {
                if (k == kLength) k = 0;
                const float v = next();
                l[k] += v * gl;
                r[k] += v * gr;
            }
        }
    }
};

// Index of the sample `d` before `i` around the loop.
inline std::size_t back(std::size_t i, std::size_t d) { return i >= d ? i - d : i + kLength - d; }

// Mellow single-cycle wave for the pads (soft, mostly odd harmonics).
struct PadWave {
    // One entry more than the 2048 steps: the last repeats the start of the cycle, so at() can
    // read table[i + 1] even for i = 2047.
    std::array<float, 2049> table{};
    PadWave() {
        for (int i = 0; i <= 2048; ++i) {
            double p = double(i) / 2048, v = 0;
            // Harmonic k has strength 1/k², and even ones are cut further by 0.45, so the second
            // (0.1125) is about as strong as the third (0.111).
            for (int k = 1; k <= 7; ++k) v += std::sin(snd::kTwoPi * k * p) / (k * k) * (k % 2 ? 1.0 : 0.45);
            table[i] = float(v * 0.8);
        }
    }
    // turns must be in [0, 1).
    float at(double turns) const {
        // The whole part picks the entry and the fraction blends towards the next. A value of 1.0
        // would give i = 2048 and read beyond the table, hence the half-open range.
        const double f = turns * 2048;
        const int i = int(f);
        return table[i] + (table[i + 1] - table[i]) * float(f - i);
    }
};

// MIDI notes, one chord per bar, repeating every four bars: F major 7, D minor 7, B flat major 7,
// then C with an added ninth. kRoots holds the matching bass notes, an octave below each chord's
// lowest note.
const int kChords[4][4] = {{53, 57, 60, 64}, {50, 53, 57, 60}, {46, 50, 53, 57}, {48, 52, 55, 62}};
const int kRoots[4] = {41, 38, 34, 36};

// The beat counts from the start of the loop, not of the bar; length is in beats as well.
struct Note {
    double beat, length;
    int midi;
};

// Melody: three four-bar phrases; the last one leads back into the first.
const Note kMelody[] = {
    // bars 0-3
    {0, 1, 69},
    {1, 1, 72},
    {2, 1.5, 77},
    {3.5, 0.5, 76},
    {4, 1.5, 74},
    {5.5, 0.5, 72},
    {6, 2, 69},
    {8, 1, 74},
    {9, 1, 77},
    {10, 0.5, 74},
    {10.5, 0.5, 72},
    {11, 1, 69},
    {12, 1.5, 67},
    {13.5, 0.5, 69},
    {14, 2, 72},
    // bars 4-7
    {16, 0.5, 72},
    {16.5, 0.5, 74},
    {17, 1, 77},
    {18, 1, 76},
    {19, 1, 72},
    {20, 1, 74},
    {21, 1, 77},
    {22, 0.5, 76},
    {22.5, 0.5, 74},
    {23, 1, 69},
    {24, 1, 65},
    {25, 1, 69},
    {26, 1, 74},
    {27, 1, 72},
    {28, 1.5, 76},
    {29.5, 0.5, 74},
    {30, 1, 72},
    {31, 1, 67},
    // bars 8-11
    {32, 2, 77},
    {34, 1, 76},
    {35, 1, 72},
    {36, 2, 74},
    {38, 2, 69},
    {40, 1, 70},
    {41, 1, 74},
    {42, 2, 77},
    {44, 1, 76},
    {45, 1, 74},
    {46, 1, 72},
    {47, 1, 67},
};

// Two-operator FM electric piano.
float piano(double t, double hz, double length) {
    // The modulation depth falls from 1.55 to 0.15, so a note starts bright and mellows. The
    // modulator runs at the note's own frequency.
    const double index = 1.4 * std::exp(-t / 0.25) + 0.15;
    // The depth is in radians while sinTurns counts whole turns, hence the division by 2 pi.
    const double mod = snd::sinTurns(hz * t) * index / snd::kTwoPi;
    const double env = snd::pluck(t, 0.004, 0.9) * snd::swell(t, 0, length, 0.35);
    return float(env * snd::sinTurns(hz * t + mod));
}

// Each chord note is played twice, tuned 0.06 of a semitone up and down with mirrored panning,
// which gives slow movement and width. A single centred bass voice follows per bar. Voices last
// longer than the bar, so neighbouring chords cross-fade, and the last bar's tail runs into the
// first.
void pads(Loop& loop) {
    static const PadWave wave;
    for (int bar = 0; bar < kBars; ++bar) {
        const int* chord = kChords[bar % 4];
        const double len = 4 * kBeat;
        for (int v = 0; v < 4; ++v) {
            for (int side = 0; side < 2; ++side) {
                const double step = snd::midiToHz(chord[v] + (side ? 0.06 : -0.06)) / kRate;
                const double panL = side ? 0.45 : 0.85, panR = side ? 0.85 : 0.45;
                // Spreads the starting phases so the voices do not all peak together. The largest
                // start is 0.75 + 0.5 = 1.25, which the first wrap below brings under 1 before the
                // table is read.
                double phase = 0.25 * v + 0.5 * side;
                loop.addBlocks(
                    bar * 4.0, len + 1.4, panL, panR,
                    [len, v](double t) {
                        const double breathe = 0.85 + 0.15 * snd::sinTurns(0.2 * t + 0.16 * v);
                        return 0.060 * snd::swell(t, 0.7, len + 0.25, 1.1) * breathe;
                    },
                    [&phase, step] {
                        // The phase is captured by reference so that it carries on from sample to
                        // sample; a step is far below one turn, so one subtraction is enough.
                        phase += step;
                        if (phase >= 1) phase -= 1;
                        return wave.at(phase);
                    });
            }
        }
        const double step = snd::midiToHz(kRoots[bar % 4]) / kRate;
        double phase = 0;
        loop.addBlocks(
            bar * 4.0, len + 0.4, 0.8, 0.8,
            [len](double t) { return 0.20 * snd::swell(t, 0.03, len - 0.1, 0.4) * (0.7 + 0.3 * std::exp(-t / 0.6)); },
            [&phase, step] {
                phase += step;
                if (phase >= 1) phase -= 1;
                return snd::sinTurns(phase) + 0.25f * snd::sinTurns(2 * phase);
            });
    }
}

// Goes into a buffer of its own because echo() needs the melody without pads and shaker; echo()
// then also adds the dry melody to the mix.
void melody(Loop& dry) {
    for (const Note& n : kMelody) {
        const double hz = snd::midiToHz(n.midi), len = n.length * kBeat;
        dry.add(n.beat, len + 0.5, 0.8, 0.7, [hz, len](double t) { return 0.20f * piano(t, hz, len); });
    }
    // Quiet arpeggio in the second half for motion.
    for (int bar = 4; bar < kBars; ++bar) {
        const int* chord = kChords[bar % 4];
        const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int k = 0; k < 8; ++k) {
            const double hz = snd::midiToHz(chord[order[k]] + 12);
            const double pan = k % 2 ? 0.9 : 0.4;
            // Eight half-beat notes per bar alternate sides: even ones are panned 0.4 / 0.9, odd
            // ones 0.9 / 0.4.
            dry.add(bar * 4 + k * 0.5, 0.6, pan, 1.3 - pan, [hz](double t) { return 0.045f * piano(t, hz, 0.2); });
        }
    }
}

// Noise bursts on the off-beats, louder after every second beat, plus a low 50 Hz thump on the
// first beat of each bar. The noise source is shared, so successive bursts continue one stream,
// while each burst gets a fresh filter.
void shaker(Loop& loop) {
    snd::Noise noise(5);
    for (int beat = 0; beat < kBars * 4; ++beat) {
        snd::Biquad hp;
        hp.highPass(7000, 0.7);
        const double amp = beat % 2 ? 0.035 : 0.025;
        loop.add(beat + 0.5, 0.08, 0.55, 0.75, [&hp, &noise, amp](double t) {
            return float(amp * hp.run(noise.next()) * snd::pluck(t, 0.002, 0.02));
        });
        if (beat % 4 == 0)
            loop.add(beat, 0.35, 0.7, 0.7, [](double t) {
                return float(0.10 * snd::sinTurns(50 * t + 1.2 * std::exp(-t / 0.02)) * snd::pluck(t, 0.003, 0.1));
            });
    }
}

// Ping-pong echo of the dry melody, added to the mix; runs around the loop
// a few times so its tail wraps into the start.
void echo(const Loop& dry, Loop& mix) {
    // Three quarters of a beat, 20,671 samples.
    const std::size_t d = std::size_t(0.75 * kBeat * kRate);
    Samples yl(kLength, 0.0f), yr(kLength, 0.0f);
    snd::Biquad tone;
    tone.lowPass(3500);
    // For i < d the delayed index lies at the end of the buffer, which is still silent in the
    // first pass. Later passes find the previous pass's tail there. Samples are assigned, not
    // added, so repeating does not pile up level.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < kLength; ++i) {
            const std::size_t j = back(i, d);
            // Only the dry left channel feeds the echo. Its first repeat appears on the right, the
            // next on the left, each crossing scaled by 0.42 and the return to the left also
            // low-passed.
            yl[i] = dry.l[i] * 0.5f + tone.run(yr[j] * 0.42f);
            yr[i] = yl[j] * 0.42f;
        }
    for (std::size_t i = 0; i < kLength; ++i) {
        // yl contains the direct melody at half level; subtracting it leaves only the repeats, so
        // the dry sound is not counted twice.
        mix.l[i] += dry.l[i] + 0.35f * (yl[i] - dry.l[i] * 0.5f);
        mix.r[i] += dry.r[i] + 0.35f * yr[i];
    }
}

// Small comb-and-allpass reverb, also circular.
void reverb(Samples& ch, std::size_t spread) {
    const std::size_t combs[4] = {1116 + spread, 1188 + spread, 1277 + spread, 1356 + spread};
    Samples wet(kLength, 0.0f);
    for (std::size_t c : combs) {
        Samples buf(kLength, 0.0f);
        float low = 0;
        // The second pass starts with the first one's buffer and filter state, which carries the
        // tail across the seam.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < kLength; ++i) {
                const float fb = buf[back(i, c)];
                // Smoothing inside the feedback makes high frequencies die sooner; the 0.80 below
                // keeps the feedback under 1, so the tail decays.
                low = low * 0.3f + fb * 0.7f;
                buf[i] = ch[i] + low * 0.80f;
            }
        for (std::size_t i = 0; i < kLength; ++i) wet[i] += buf[back(i, c)] * 0.25f;
    }
    for (std::size_t a : {std::size_t(556), std::size_t(441)}) {
        Samples out(kLength, 0.0f);
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < kLength; ++i) {
                const float delayed = out[back(i, a)];
                out[i] = wet[i] + delayed * 0.5f;
            }
        // Runs after both passes because it overwrites wet, which they still need as input.
        for (std::size_t i = 0; i < kLength; ++i) wet[i] = out[back(i, a)] - wet[i] * 0.5f;
    }
    for (std::size_t i = 0; i < kLength; ++i) ch[i] += wet[i] * 0.22f;
}

void music(const Output& out) {
    Loop mix, dry;
    pads(mix);
    shaker(mix);
    melody(dry);
    echo(dry, mix);
    reverb(mix.l, 0);
    reverb(mix.r, 23);
    for (auto* ch : {&mix.l, &mix.r})
        for (float& v : *ch) v = float(std::tanh(v * 1.2));
    snd::normalisePeak({&mix.l, &mix.r}, 0.72);
    // One channel at 32 kbps and 22.05 kHz: the loop plays under the game on
    // phone speakers, and the page downloads it on a first visit. The two
    // sides' echoes fold into one.
    Samples mono(mix.l.size());
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (mix.l[i] + mix.r[i]);
    snd::normalisePeak({&mono}, 0.72);
    snd::writeMp3(out.file("bg_sound.mp3"), mono, nullptr, 32, 22050);
}

}  // namespace

void addMusicJobs(Jobs& jobs) {
    jobs.push_back({"bg_sound.mp3", music});
}

}  // namespace art
