// The short tones a merge chain adds over its merge sound, one per step of
// the chain, each a step higher on a major pentatonic scale (a chain longer
// than six keeps the highest): a bell with a little shimmer, shorter than the
// 0.6 s between two steps.
#include <string>

#include "AssetJobs.h"
#include "Mp3Encoder.h"
#include "Synth.h"

namespace art {

namespace {

using snd::kRate;
using snd::Samples;

constexpr int kSteps = 6;
// Semitones above the first step's note.
constexpr int kScale[kSteps] = {0, 2, 4, 7, 9, 12};

Samples chainTone(int step) {
    const double hz = snd::midiToHz(76 + kScale[step - 1]);
    Samples s(std::size_t(0.2 * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        const double body = snd::sinTurns(hz * t) * snd::pluck(t, 0.003, 0.07);
        const double bright = 0.32 * snd::sinTurns(2.0 * hz * t) * snd::pluck(t, 0.002, 0.05);
        const double shimmer = 0.12 * snd::sinTurns(3.01 * hz * t) * snd::pluck(t, 0.001, 0.025);
        s[i] = float(body + bright + shimmer);
    }
    return s;
}

std::string chainToneFile(int step) { return "chain_step_" + std::to_string(step) + ".mp3"; }

}  // namespace

void addChainToneJobs(Jobs& jobs) {
    for (int step = 1; step <= kSteps; ++step) {
        jobs.push_back({chainToneFile(step), [step](const Output& o) {
                            Samples s = chainTone(step);
                            snd::fadeEdges(s, 0.0005, 0.02);
                            // Under the merge sound it rides on, never over it.
                            snd::normalise(s, 0.22 * 0.55, 0.7);
                            // A short bell needs no more: every file is part of the web page's first visit.
                            snd::writeMp3(o.file(chainToneFile(step)), s, nullptr, 48);
                        }});
    }
}

}  // namespace art
