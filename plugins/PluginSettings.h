#pragma once
// Configuration of the ad plug-ins: account identifiers and how each placement
// is set up. It lives here, never in game code. The account identifiers can be
// overridden by MERGEFALL_ADMOB_APP_ID, MERGEFALL_UNITY_GAME_ID and
// MERGEFALL_FYBER_APP_ID.
#include <string>
#include <vector>

namespace plugin {

struct PluginSettings {
    std::string admobAppId = "sim-admob-app";
    std::string unityGameId = "sim-unity-game";
    std::string fyberAppId = "sim-fyber-app";

    // AdMob: the banner placement, the placements that pay a reward, and the reward.
    std::string admobBannerPlacement = "home";
    std::vector<std::string> admobRewardedPlacements = {"rewarded"};
    std::string admobRewardCurrency = "coins";
    double admobRewardAmount = 1;
    // Unity Ads: the placements that are rewarded videos.
    std::vector<std::string> unityRewardedPlacements = {"rewardedVideo"};

    bool isAdMobRewarded(const std::string& placement) const;
    bool isUnityRewarded(const std::string& placement) const;

    static PluginSettings fromEnvironment();
    // fromEnvironment(), read once for the whole run.
    static const PluginSettings& current();
};

}  // namespace plugin
