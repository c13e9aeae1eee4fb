#pragma once
// The game without a window, driven by a script: sets up the store, the
// headless backend, the simulated host and the networks, runs the script and
// cleans up. Returns the process exit code (0 done, 2 bad input).
#include "host/HostOptions.h"

int runHeadless(const HostOptions& options);
