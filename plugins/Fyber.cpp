/*
 * Notes each Fyber call in the ads log before acting on it, and keeps the unowned listener pointer
 * that callbacks look up at delivery.
 */
#include "plugins/Fyber.h"

#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"

namespace plugin {

namespace {
FyberListener* g_listener = nullptr;
void note(std::string entry) { CallLog::record(Channel::Ads, std::move(entry)); }
}  // namespace

void Fyber::setListener(FyberListener* listener) {
    note("fyber.setListener");
    g_listener = listener;
}

FyberListener* Fyber::getListener() { return g_listener; }

void Fyber::showInterstitial() {
    note("fyber.showInterstitial");
    Simulation::fyberShowInterstitial();
}

void Fyber::requestOffers(const std::string& placement) {
    // The placement reaches the log only; the simulated answer is the same for all placements.
    note("fyber.requestOffers:" + placement);
    Simulation::fyberRequestOffers();
}

}  // namespace plugin
