#pragma once
// The state the automation dump prints: one line of JSON. Each field is one
// function in a table in StateDump.cpp, so a feature adds its field there.
#include <cstdint>
#include <optional>
#include <string>

struct DumpContext {
    // Frames advanced since launch; empty before launch.
    std::optional<uint64_t> framesSinceLaunch;
};

namespace state_dump {
// Reading the dump takes the sounds and the ad and host calls since the previous one.
std::string json(const DumpContext& context);
}  // namespace state_dump
