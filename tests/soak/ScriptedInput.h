#pragma once
// Input delivered exactly as the headless runner's script commands deliver it
// (touch id 0, `tap` = down, one frame, up; `frames` = mainLoop calls), each
// written down as that command's line. The lines replay the run with
//   mergefall --headless --script FILE --store NEW_FILE --seed N
// A hook runs after every frame; when it returns false the run stops and every
// later input is ignored.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "plugins/SimulatedNetworks.h"

namespace soak {

class ScriptedInput {
public:
    using AfterFrame = std::function<bool()>;
    explicit ScriptedInput(AfterFrame afterFrame) : afterFrame_(std::move(afterFrame)) {}

    // A record write before or during the run (the script's `store`).
    void storeInt(const std::string& key, int v);
    void storeFloat(const std::string& key, float v);
    void storeBool(const std::string& key, bool v);
    void launch();
    void frames(uint64_t n);
    void down(eng::Vec2 p);
    void move(eng::Vec2 p);
    void up(eng::Vec2 p);
    void tap(eng::Vec2 p);
    void backKey();
    void background();
    void foreground();
    void serve(plugin::Network network, bool on);
    void endAd(plugin::AdEnd how);

    bool stopped() const { return stopped_; }
    uint64_t frameCount() const { return frames_; }
    // Inputs of any kind so far (every line but frames), and the frame count
    // when an ad on screen was last ended.
    uint64_t inputCount() const { return inputs_; }
    uint64_t adEndedAtFrame() const { return adEndedAt_; }
    const std::string& lastInput() const { return lastInput_; }
    // The script so far (consecutive frames folded into one `frames N`).
    std::vector<std::string> lines() const;
    // The last n lines, for a failure message.
    std::vector<std::string> tail(size_t n) const;

private:
    void note(std::string line);
    void flushFrames() const;

    AfterFrame afterFrame_;
    bool stopped_ = false;
    uint64_t frames_ = 0;
    uint64_t inputs_ = 0;
    uint64_t adEndedAt_ = 0;
    std::string lastInput_;
    mutable uint64_t pendingFrames_ = 0;
    mutable std::vector<std::string> lines_;
};

}  // namespace soak
