/*
 * Notes each init, setListener, cache and show in the ads log, then stores the listener or hands
 * the request to the simulation. The listener is a bare pointer that is never freed here, and
 * callbacks fetch it through getListener() at delivery, so clear it before destroying the object.
 */
#include "plugins/AdMob.h"

#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"

namespace plugin {

namespace {
AdMobListener* g_listener = nullptr;
void note(std::string entry) { CallLog::record(Channel::Ads, std::move(entry)); }
}  // namespace

void AdMob::init() { note("admob.init"); }

void AdMob::setListener(AdMobListener* listener) {
    note("admob.setListener");
    g_listener = listener;
}

AdMobListener* AdMob::getListener() { return g_listener; }

void AdMob::cache(const std::string& placement) {
    note("admob.cache:" + placement);
    Simulation::admobCache(placement);
}

bool AdMob::isAvailable(const std::string& /*placement*/) { return Simulation::isServing(Network::AdMob); }

void AdMob::show(const std::string& placement) {
    note("admob.show:" + placement);
    Simulation::admobShow(placement);
}

}  // namespace plugin
