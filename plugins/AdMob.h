#pragma once
// Stand-in for the AdMob plug-in: the calls the game makes and the callbacks it
// receives. Behind it runs a simulated network (plugins/SimulatedNetworks.h).
#include <string>

namespace plugin {

class AdMobListener {
public:
    virtual ~AdMobListener() = default;
    virtual void adViewDidReceiveAd(const std::string& name) = 0;
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) = 0;
    virtual void adViewWillPresentScreen(const std::string& name) = 0;
    virtual void adViewDidDismissScreen(const std::string& name) = 0;
    virtual void adViewWillDismissScreen(const std::string& name) = 0;
    virtual void adViewWillLeaveApplication(const std::string& name) = 0;
    virtual void reward(const std::string& name, const std::string& currency, double amount) = 0;
};

class AdMob {
public:
    static void init();
    static void setListener(AdMobListener* listener);
    static AdMobListener* getListener();
    static void cache(const std::string& placement);
    static bool isAvailable(const std::string& placement);
    static void show(const std::string& placement);
};

}  // namespace plugin
