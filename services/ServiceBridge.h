#pragma once
// The one place where the game meets the ad networks and the host application.
// The listener's callbacks only write the reward flags (flgAds, isVideoRunning,
// isFyber); the play screen polls them every frame.
#include <string>

#include "engine/Layer.h"
#include "plugins/AdMob.h"
#include "plugins/Fyber.h"
#include "plugins/UnityAds.h"

class ServiceBridge : public eng::Layer,
                      public plugin::AdMobListener,
                      public plugin::UnityAdsListener,
                      public plugin::FyberListener {
public:
    // Creates the listener object and registers it with AdMob, Unity Ads and Fyber.
    static void ShowBannerAds();
    // The banner placement.
    static void showAd();
    // The interstitial rotation.
    static void ShowadmobFullAd();
    // The rewarded-video rotation.
    static void rewardAd();
    // The host's exit prompt ("popup1"); ignored when the host has none.
    static void exitGame();
    static void MoreGameLink(std::string url);
    // The listener object, once created.
    static ServiceBridge* listener();

    // AdMob
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;
    // Unity Ads
    void unityAdsDidClick(const std::string& placement) override;
    void unityAdsPlacementStateChanged(const std::string& placement, int oldState, int newState) override;
    void unityAdsReady(const std::string& placement) override;
    void unityAdsDidError(int error, const std::string& message) override;
    void unityAdsDidStart(const std::string& placement) override;
    void unityAdsDidFinish(const std::string& placement, int finishState) override;
    // Fyber
    void onVirtualCurrencyConnectorFailed(int error, const std::string& errorCode, const std::string& message) override;
    void onVirtualCurrencyConnectorSuccess(double deltaOfCoins, const std::string& currencyId,
                                           const std::string& currencyName, const std::string& transactionId) override;
    void onCanShowInterstitial(bool canShow) override;
    void onInterstitialDidShow() override;
    void onInterstitialDismiss(const std::string& reason) override;
    void onInterstitialFailed() override;
    void onBrandEngageClientReceiveOffers(bool areOffersAvailable) override;
    void onBrandEngageClientChangeStatus(int status, const std::string& message) override;
    void onOfferWallFinish(int status) override;
};
