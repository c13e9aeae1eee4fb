#pragma once
// The host application around the game on the desktop: its activity class
// (the configured class path) has one static method, "popup1", which opens
// the exit prompt; addresses open in the user's browser. Every call is also
// noted in the host call log, as the simulated host does.
#include <string>

#include "engine/Platform.h"

class ExitPrompt;

class DesktopPlatform : public eng::HostPlatform {
public:
    // openUrls false: addresses are only noted (the demo and tests open no browser).
    DesktopPlatform(ExitPrompt* prompt, bool openUrls) : prompt_(prompt), openUrls_(openUrls) {}
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override;
    bool openURL(const std::string& url) override;

private:
    ExitPrompt* prompt_;
    bool openUrls_;
};
