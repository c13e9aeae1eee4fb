// The short sound effects, synthesised and levelled together.
#include <cmath>
#include <functional>
#include <string>

#include "AssetJobs.h"
#include "Mp3Encoder.h"
#include "Synth.h"

namespace art {

namespace {

using snd::kRate;
using snd::Samples;

// Calls f exactly once per sample in rising time order. The effects rely on this, since their
// glides, noise sources and filters move on one step per call. A fraction of a sample at the end
// is dropped.
Samples render(double seconds, const std::function<float(double)>& f) {
    Samples s(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = f(double(i) / kRate);
    return s;
}

// Sine whose frequency glides by hz(t); keeps phase continuous.
struct Glide {
    // Counted in turns, not radians: 1.0 is one full cycle.
    double phase = 0;
    float step(double hz) {
        // Adding up small steps lets hz change freely; sin(hz * t) would jump in phase whenever hz
        // moved. Call step once per sample, or the pitch is wrong.
        phase += hz / kRate;
        return snd::sinTurns(phase);
    }
};

// Struck bell / marimba partials at `hz`, starting at t0.
float bell(double t, double t0, double hz, double tau, double bright = 1.0) {
    double u = t - t0;
    // Silent before its strike, so bells with different starts can simply be summed in one render.
    if (u < 0) return 0;
    double env = snd::pluck(u, 0.002, tau);
    // The upper partials are not whole multiples, which gives the struck-bar ring: 1000 Hz adds
    // 2760 and 5400 Hz. They die away sooner than the fundamental, and bright scales only these
    // two.
    double v = snd::sinTurns(hz * u) + 0.35 * bright * snd::sinTurns(2.76 * hz * u) * snd::pluck(u, 0.001, tau * 0.35) +
               0.18 * bright * snd::sinTurns(5.40 * hz * u) * snd::pluck(u, 0.001, tau * 0.18);
    return float(env * v);
}

Samples push() {
    Glide body, over;
    snd::Noise noise(7);
    snd::Biquad click;
    click.bandPass(3200, 1.2);
    return render(0.18, [&](double t) {
        // Falls from 690 Hz towards 170; after 18 ms it is at about 361.
        double f = 170 + 520 * std::exp(-t / 0.018);
        // The overtone sits at 2.02 times the body, slightly off the octave, so it needs a phase
        // of its own.
        double v = body.step(f) * snd::pluck(t, 0.002, 0.045) + 0.3 * over.step(f * 2.02) * snd::pluck(t, 0.001, 0.02);
        v += 0.5 * click.run(noise.next()) * snd::pluck(t, 0.0005, 0.003);
        return float(v);
    });
}

Samples tap() {
    snd::Noise noise(3);
    snd::Biquad tick;
    tick.bandPass(5200, 2.0);
    return render(0.10, [&](double t) {
        // Both pitches are fixed, so plain hz * t is enough and no Glide is needed.
        double v = snd::sinTurns(1850 * t) * snd::pluck(t, 0.001, 0.012) +
                   0.3 * snd::sinTurns(3700 * t) * snd::pluck(t, 0.001, 0.006);
        v += 0.6 * tick.run(noise.next()) * snd::pluck(t, 0.0003, 0.002);
        return float(v);
    });
}

Samples bomb() {
    Glide sub, pop;
    snd::Noise noise(11), sparks(12);
    snd::Biquad rumble, rumble2;
    return render(0.7, [&](double t) {
        // Low body that drops in pitch, a short pop on top and a noise blast
        // whose brightness closes quickly.
        double v = 0.9 * sub.step(48 + 110 * std::exp(-t / 0.09)) * snd::pluck(t, 0.003, 0.18);
        v += 0.5 * pop.step(120 + 380 * std::exp(-t / 0.015)) * snd::pluck(t, 0.001, 0.03);
        // The cutoff slides from 5350 Hz towards 350, so both filters are set again for each
        // sample.
        const double cut = 350 + 5000 * std::exp(-t / 0.05);
        rumble.lowPass(cut, 0.8);
        rumble2.lowPass(cut, 0.8);
        // Two low-passes in series cut the highs more steeply than one.
        v += 1.1 * rumble2.run(rumble.run(noise.next())) * snd::pluck(t, 0.001, 0.16);
        float s = sparks.next();
        // Only rare noise peaks become sparks. The range 0.99 to 1 is stretched to 0 to 1, so
        // 0.995 adds 0.15 before the decay.
        if (t > 0.03 && t < 0.35 && s > 0.99f) v += 0.3 * (s - 0.99f) / 0.01f * std::exp(-t / 0.15);
        // tanh rounds off peaks smoothly and keeps the result within -1 to 1.
        return float(std::tanh(1.4 * v));
    });
}

Samples finish() {
    snd::Noise noise(21);
    snd::Biquad whoosh;
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    return render(0.95, [&](double t) {
        // Sweeps the band from 500 to 4000 Hz in equal pitch steps over 0.35 s; min then holds it
        // there.
        whoosh.bandPass(500 * std::pow(8.0, std::min(1.0, t / 0.35)), 1.4);
        double w = whoosh.run(noise.next()) * snd::swell(t, 0.22, 0.22, 0.16) * 0.9;
        double v = w;
        // Strikes fall at 0.06, 0.13, 0.20 and 0.27 s, and the last note rings longest.
        for (int i = 0; i < 4; ++i) v += 0.33 * bell(t, 0.06 + 0.07 * i, notes[i], i == 3 ? 0.4 : 0.22);
        v += 0.12 * bell(t, 0.34, 4186.0, 0.3, 0.5);
        return float(v);
    });
}

Samples hammer() {
    Glide thud;
    snd::Noise noise(31), debris(32);
    snd::Biquad body, crack, bits;
    body.lowPass(700, 0.9);
    crack.highPass(2200, 0.8);
    bits.bandPass(3500, 3.0);
    return render(0.45, [&](double t) {
        double v = thud.step(55 + 95 * std::exp(-t / 0.03)) * snd::pluck(t, 0.002, 0.09);
        v += 0.7 * body.run(noise.next()) * snd::pluck(t, 0.001, 0.05);
        // Takes a second value from the same noise source, so body and crack hear different
        // samples; removing either line changes the other's sound.
        v += 0.9 * crack.run(noise.next()) * snd::pluck(t, 0.0005, 0.016);
        float d = debris.next();
        double chip = 0;
        if (t > 0.02 && t < 0.25 && d > 0.992f) chip = 1.0;
        // Runs on silent samples too, because the filter's ringing after a single impulse is what
        // makes the chip audible.
        v += 0.5 * bits.run(float(chip)) * 6;
        return float(std::tanh(1.3 * v));
    });
}

Samples levelComplete() {
    const double notes[] = {783.99, 1046.5, 1318.5, 1568.0, 2093.0};
    const double at[] = {0.0, 0.1, 0.2, 0.3, 0.42};
    return render(1.2, [&](double t) {
        double v = 0;
        // notes and at are paired by index; the last note comes after a slightly longer gap.
        for (int i = 0; i < 5; ++i) v += 0.3 * bell(t, at[i], notes[i], i == 4 ? 0.5 : 0.25);
        // A soft chord enters together with the last note at 0.42 s and decays more slowly beneath
        // it.
        for (double f : {1046.5, 1318.5, 1568.0}) v += 0.12 * bell(t, 0.42, f, 0.55, 0.4);
        return float(v);
    });
}

Samples unlock() {
    return render(0.75, [&](double t) {
        // The second bell is a fifth above the first; the faint third one is an octave above the
        // second.
        double v = 0.5 * bell(t, 0.0, 1318.5, 0.25) + 0.5 * bell(t, 0.08, 1975.5, 0.35);
        v += 0.15 * bell(t, 0.12, 3951.0, 0.2, 0.3);
        return float(v);
    });
}

Samples wrong() {
    snd::Biquad soft;
    soft.lowPass(900, 0.7);
    return render(0.36, [&](double t) {
        auto pulse = [&](double t0, double len, double hz) {
            double u = t - t0;
            // The extra 0.03 s leaves room for the release passed to swell below.
            if (u < 0 || u > len + 0.03) return 0.0;
            double env = snd::swell(u, 0.008, len, 0.03) * (0.6 + 0.4 * std::exp(-u / 0.06));
            double v = 0;
            // Odd harmonics at 1/k approach a square wave: 116 Hz adds 348, 580 and 812.
            for (int k = 1; k <= 7; k += 2) v += snd::sinTurns(k * hz * u) / k;
            return env * v;
        };
        // The first pulse ends at 0.16 s, before the lower one starts at 0.18; that one ends at
        // 0.35, just inside the 0.36 s rendered.
        double v = pulse(0.0, 0.13, 116) + pulse(0.18, 0.14, 98);
        return soft.run(float(v));
    });
}

// Copied whole into each job; file points to a string literal, so the copies stay valid.
struct Effect {
    const char* file;
    Samples (*make)();
    double level;  // relative loudness, 1 = reference
};

const Effect kEffects[] = {
    {"push.mp3", push, 0.75},     {"tap button.mp3", tap, 0.6},   {"bomb.mp3", bomb, 0.8},
    {"finish.mp3", finish, 0.9},  {"hmr.mp3", hammer, 1.0},       {"level_complete.mp3", levelComplete, 0.9},
    {"unlock.mp3", unlock, 0.85}, {"wrong_item.mp3", wrong, 0.7},
};

}  // namespace

void addSoundJobs(Jobs& jobs) {
    for (const Effect& e : kEffects) {
        jobs.push_back({e.file, [e](const Output& o) {
                            Samples s = e.make();
                            snd::fadeEdges(s, 0.0005, 0.01);
                            snd::normalise(s, 0.22 * e.level, 0.89);
                            // Short and mono: 64 kbps keeps them clean at half the download.
                            snd::writeMp3(o.file(e.file), s, nullptr, 64);
                        }});
    }
}

}  // namespace art
