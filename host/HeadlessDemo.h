#pragma once
// The demo player without a window: plays one game as fast as the machine
// allows, printing each drop's level and score, and writes pictures of the
// menu, a board in play and the game over screen into the screenshot folder
// (--screenshots DIR, default build/screenshots).
#include "host/HostOptions.h"

int runHeadlessDemo(const HostOptions& options);
