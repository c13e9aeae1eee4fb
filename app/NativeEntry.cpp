/*
 * Keeps the one application object in a function-local static pointer, which stays empty until the
 * exported C function fills it.
 */
#include "app/NativeEntry.h"

#include <memory>

#include "app/AppDelegate.h"
#include "shell/DebugLog.h"

namespace {
std::unique_ptr<AppDelegate>& application() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}
}  // namespace

extern "C" void mergefall_app_init() {
    debug_log::write("main", __func__);
    application() = std::make_unique<AppDelegate>();
}
