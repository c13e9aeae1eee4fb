#pragma once
// The game without a window, driven by a script: sets up the store, the
// headless backend, the simulated host and the networks, runs the script and
// cleans up. Returns the process exit code (0 done, 2 bad input, 3 the script
// ended but changes could not be saved in the record file).
#include "host/HostOptions.h"

constexpr int kUnsavedExit = 3;

int runHeadless(const HostOptions& options);
