/*
 * Base class holding the most recently constructed application as the one getInstance() returns,
 * null when there is none.
 */
#pragma once
// The hooks a game implements; the host program calls them.
#include <string>

namespace eng {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    Application() { instance_ = this; }
    // When a newer object has taken over the pointer, destroying the older one leaves it in place.
    virtual ~Application() { if (instance_ == this) instance_ = nullptr; }
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    static Application* getInstance() { return instance_; }

private:
    static inline Application* instance_ = nullptr;
};

}  // namespace eng
