#pragma once
// What the command line asked for.
#include <cstdint>
#include <optional>
#include <string>

struct HostOptions {
    bool headless = false;
    std::string script;                 // --script FILE ("-" = stdin)
    std::optional<std::string> store;   // --store PATH
    std::optional<uint64_t> seed;       // --seed N
    std::string assets;                 // --assets DIR (default: host/AssetFolder finds it)
    bool demo = false;                  // --demo: the built-in player
    std::string screenshots;            // --screenshots DIR (demo)
    double demoSeconds = 0;             // --demo-seconds S (0 = until the window closes / one game)
    std::string adsServing = "admob,unity"; // --ads LIST: which simulated networks can serve
    bool verbose = false;               // --verbose: the demo prints every drop
};
