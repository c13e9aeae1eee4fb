#pragma once
// Every call the game makes to the plug-ins and to the host, as
// "service.operation:argument" (no ":" for calls without an argument), in order.
// Three channels:
//   Ads      - AdMob, Unity Ads and Fyber: init, setListener, cache, show,
//              showInterstitial, requestOffers. Availability queries
//              (isAvailable, isReady) and getListener are not calls worth
//              noting and are never recorded.
//   Host     - the host application and the platform prompts the player sees:
//              "popup1", "openURL:<address>", "review.show".
//   Services - start-up calls to the other services: "onesignal.*", "review.init".
// all() keeps every channel in one ordered list (the launch order reads it);
// takeAds()/takeHost() hand out what was added to their channel since the
// previous take (the automation dump reads them).
#include <string>
#include <vector>

namespace plugin {

enum class Channel { Ads, Host, Services };

class CallLog {
public:
    static void record(Channel channel, std::string entry);
    static const std::vector<std::string>& all();
    static std::vector<std::string> takeAds();
    static std::vector<std::string> takeHost();
    static void clear();
};

}  // namespace plugin
