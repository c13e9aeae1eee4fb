/*
 * Answers the game's requests to its host by recording them on the Host channel of the call log,
 * and reports success for those it knows.
 */
#include "host/SimulatedHostPlatform.h"

#include "plugins/CallLog.h"
#include "shell/AppSettings.h"

bool SimulatedHostPlatform::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                                 const std::string& signature) {
    // All three must match; any other call returns false and leaves no record.
    if (classPath != AppActivityClassName || method != "popup1" || signature != "()V") return false;
    plugin::CallLog::record(plugin::Channel::Host, method);
    return true;
}

bool SimulatedHostPlatform::openURL(const std::string& url) {
    plugin::CallLog::record(plugin::Channel::Host, "openURL:" + url);
    return true;
}
