#pragma once
// The random player: at every step it looks at the screen on top and picks one
// input, the way a restless thumb would: taps on the screen's buttons and
// pictures, taps and drags anywhere, drags of the current brick onto a column
// (often aimed where a fair player would put it, so games get long enough to
// level up and make 2048s), onto the
// discard button or nowhere, the back key, going to the background and coming
// back, switching the ad networks on and off and ending the ad on screen in
// every way. Then it lets a random number of frames pass. Its choices come from
// its own generator, so the same seed makes the same run.
#include <cstdint>
#include <random>

#include "engine/Geometry.h"
#include "tests/soak/ScriptedInput.h"

class PlayArea;

namespace eng {
class Node;
}

namespace soak {

class Monkey {
public:
    // Seeds differ in how often a drop is aimed rather than random (20% to 95%)
    // and in how much of the play is drops rather than anything else (30% to 80%).
    Monkey(uint64_t seed, ScriptedInput& input)
        : seed_(seed),
          rng_(seed ^ 0x9e3779b97f4a7c15ull),
          in_(input),
          skill_(kSkills[seed % 4]),
          focus_(kFocus[(seed / 4) % 4]) {}
    // Before the launch: one seed in three starts on a fresh install; the others
    // on a game in progress, written into the record as a script would: a
    // stage well into its progress bar (so level-ups come soon), big bricks on
    // the board (so 2048s get made), some hammers and discards used.
    void prepareRecord();
    // One input and the frames after it.
    void step();

private:
    void playStep(PlayArea* play);
    void menuStep();
    void adStep();
    void common(int roll);

    void dragBrick(PlayArea* play, eng::Vec2 brickAt);
    void dropOnColumn(PlayArea* play);
    void dragAnywhere();
    void tapSomething();
    void pause();

    int roll(int n);  // 0 .. n-1
    float between(float lo, float hi);
    eng::Vec2 anywhere();
    eng::Vec2 jitter(eng::Vec2 p, float by);

    static constexpr int kSkills[4] = {20, 60, 85, 95};
    static constexpr int kFocus[4] = {30, 50, 70, 80};
    uint64_t seed_;
    std::mt19937_64 rng_;
    ScriptedInput& in_;
    int skill_;
    int focus_;
};

}  // namespace soak
