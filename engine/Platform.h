#pragma once
// What the engine knows of the host application: static host methods looked up
// by class path and name (the host may not have them), and opening addresses.
#include <string>

namespace eng {

class HostPlatform {
public:
    virtual ~HostPlatform() = default;
    // Calls a static void host method; false when the host has no such method.
    virtual bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature) = 0;
    virtual bool openURL(const std::string& url) = 0;
};

class Platform {
public:
    static void setHost(HostPlatform* host) { host_ = host; }
    static HostPlatform* host() { return host_; }
    static bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature) {
        return host_ && host_->callStaticVoidMethod(classPath, method, signature);
    }
    static bool openURL(const std::string& url) { return host_ && host_->openURL(url); }

private:
    static inline HostPlatform* host_ = nullptr;
};

}  // namespace eng
