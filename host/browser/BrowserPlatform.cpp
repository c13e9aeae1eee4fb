/*
 * Answers the game's calls to its host: class, method and signature must match together before a
 * call is logged and the prompt opens, while an address is logged first, even if the browser then
 * refuses it.
 */
#include "host/browser/BrowserPlatform.h"

#include "host/ExitPrompt.h"
#include "host/browser/BrowserPageGlue.h"
#include "plugins/CallLog.h"
#include "shell/AppSettings.h"

bool BrowserPlatform::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                           const std::string& signature) {
    if (classPath != AppActivityClassName || method != "popup1" || signature != "()V") return false;
    plugin::CallLog::record(plugin::Channel::Host, method);
    prompt_->open();
    return true;
}

bool BrowserPlatform::openURL(const std::string& url) {
    plugin::CallLog::record(plugin::Channel::Host, "openURL:" + url);
    return mf_open_url(url.c_str()) != 0;
}
