/*
 * Turns a comma-separated list of network names into one on/off switch per network and hands the
 * switches to the simulation together, once the whole list has been read.
 */
#include "host/AdsServing.h"

#include "plugins/SimulatedNetworks.h"

bool applyAdsServing(const std::string& list, std::string* error, const std::string& what) {
    bool admob = false, unity = false, fyber = false;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (name == "admob") {
            admob = true;
        } else if (name == "unity") {
            unity = true;
        } else if (name == "fyber") {
            fyber = true;
        } else if (!name.empty() && name != "none") {
            *error = what + ": '" + name + "' is not a network (admob, unity, fyber or none)";
            return false;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Reached only when the whole list was accepted, so a rejected list changes nothing. An empty
    // list, like "none", switches all three networks off.
    plugin::Simulation::setServing(plugin::Network::AdMob, admob);
    plugin::Simulation::setServing(plugin::Network::UnityAds, unity);
    plugin::Simulation::setServing(plugin::Network::Fyber, fyber);
    return true;
}
