#pragma once
// The host application around the game in a web page: its activity class
// (the configured class path) has one static method, "popup1", the exit
// prompt, shown over the page; addresses open in a new tab. Every call is
// also noted in the host call log, as the other hosts do.
#include <string>

#include "engine/Platform.h"

class BrowserPlatform : public eng::HostPlatform {
public:
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override;
    bool openURL(const std::string& url) override;
};
