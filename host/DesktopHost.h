#pragma once
// The windowed game on the desktop (SDL2): runs until the window closes.
#include "host/HostOptions.h"

int runDesktop(const HostOptions& options);
