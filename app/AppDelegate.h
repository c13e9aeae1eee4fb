#pragma once
// The game's entry point on the engine: surface attributes, the launch
// sequence, and the frame loop stopped in the background.
#include "engine/Application.h"

class AppDelegate : public eng::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The one device profile the layout is made for; no device detection.
    static void setDeviceProfile();
    static constexpr float kDesignWidth = 768;
    static constexpr float kDesignHeight = 1024;
};
