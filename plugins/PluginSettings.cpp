/*
 * Builds the plug-in settings from the defaults in the struct, replaces account identifiers from
 * the environment, and answers which placements are rewarded.
 */
#include "plugins/PluginSettings.h"

#include <algorithm>
#include <cstdlib>

namespace plugin {

namespace {

// An unset or empty variable keeps the default already in value.
void override(std::string& value, const char* variable) {
    const char* v = std::getenv(variable);
    if (v && *v) value = v;
}

// Exact, case-sensitive match: "Rewarded" does not find "rewarded".
bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

bool PluginSettings::isAdMobRewarded(const std::string& placement) const {
    return contains(admobRewardedPlacements, placement);
}

bool PluginSettings::isUnityRewarded(const std::string& placement) const {
    return contains(unityRewardedPlacements, placement);
}

PluginSettings PluginSettings::fromEnvironment() {
    PluginSettings s;
    override(s.admobAppId, "MERGEFALL_ADMOB_APP_ID");
    override(s.unityGameId, "MERGEFALL_UNITY_GAME_ID");
    override(s.fyberAppId, "MERGEFALL_FYBER_APP_ID");
    return s;
}

const PluginSettings& PluginSettings::current() {
    // Initialised at the first call, so later changes to the environment have no effect.
    static const PluginSettings settings = fromEnvironment();
    return settings;
}

}  // namespace plugin
