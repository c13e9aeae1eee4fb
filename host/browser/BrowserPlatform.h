#pragma once
// The host application around the game in a web page: its activity class
// (the configured class path) has one static method, "popup1", which opens
// the exit prompt, drawn over the game as on the desktop; addresses open in a
// new tab. Every call is noted in the host call log, as the simulated host does.
#include <string>

#include "engine/Platform.h"

class ExitPrompt;

class BrowserPlatform : public eng::HostPlatform {
public:
    explicit BrowserPlatform(ExitPrompt* prompt) : prompt_(prompt) {}
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override;
    bool openURL(const std::string& url) override;

private:
    ExitPrompt* prompt_;
};
