/*
 * Answers the game's calls to its host: a static method must match in class, name and signature or
 * it is refused unlogged, and an address goes to SDL. Whatever is accepted is logged before it is
 * acted on.
 */
#include "host/DesktopPlatform.h"

#include <SDL.h>

#include <cstdio>

#include "host/ExitPrompt.h"
#include "plugins/CallLog.h"
#include "shell/AppSettings.h"

bool DesktopPlatform::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                           const std::string& signature) {
    if (classPath != AppActivityClassName || method != "popup1" || signature != "()V") return false;
    plugin::CallLog::record(plugin::Channel::Host, method);
    if (prompt_) prompt_->open();
    return true;
}

bool DesktopPlatform::openURL(const std::string& url) {
    plugin::CallLog::record(plugin::Channel::Host, "openURL:" + url);
    // Noting the address counts as success, so the game sees no failure.
    if (!openUrls_) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::fprintf(stderr, "mergefall: cannot open %s: %s\n", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}
