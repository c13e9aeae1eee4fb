#pragma once
// The host application as the runners provide it: it has the exit prompt
// ("popup1" of the configured activity class) and opens addresses; both are
// only noted in the host call log, nothing is shown or opened.
#include <string>

#include "engine/Platform.h"

class SimulatedHostPlatform : public eng::HostPlatform {
public:
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override;
    bool openURL(const std::string& url) override;
};
