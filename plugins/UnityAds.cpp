/*
 * Notes init, setListener and show in the ads log, and passes shows to the simulation. The
 * listener is not owned, and is looked up when a callback is delivered, so it must outlive its
 * registration.
 */
#include "plugins/UnityAds.h"

#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"

namespace plugin {

namespace {
UnityAdsListener* g_listener = nullptr;
void note(std::string entry) { CallLog::record(Channel::Ads, std::move(entry)); }
}  // namespace

void UnityAds::init() { note("unity.init"); }

void UnityAds::setListener(UnityAdsListener* listener) {
    note("unity.setListener");
    g_listener = listener;
}

UnityAdsListener* UnityAds::getListener() { return g_listener; }

bool UnityAds::isReady(const std::string& /*placement*/) { return Simulation::isServing(Network::UnityAds); }

void UnityAds::show(const std::string& placement) {
    note("unity.show:" + placement);
    Simulation::unityShow(placement);
}

}  // namespace plugin
