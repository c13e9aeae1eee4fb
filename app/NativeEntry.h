#pragma once
// What the host calls when it loads the game library: it creates the one
// application object. A second call replaces (and destroys) the first object.
extern "C" void mergefall_app_init();
