/*
 * Declares the Fyber calls and the callbacks that answer them. Register a listener first: results
 * arrive later through it, and a callback that finds none registered is dropped.
 */
#pragma once
// Stand-in for the Fyber plug-in.
#include <string>

namespace plugin {

class FyberListener {
public:
    virtual ~FyberListener() = default;
    virtual void onVirtualCurrencyConnectorFailed(int error, const std::string& errorCode, const std::string& message) = 0;
    virtual void onVirtualCurrencyConnectorSuccess(double deltaOfCoins, const std::string& currencyId,
                                                   const std::string& currencyName, const std::string& transactionId) = 0;
    virtual void onCanShowInterstitial(bool canShow) = 0;
    virtual void onInterstitialDidShow() = 0;
    // The simulation passes "finished" for an ad watched to the end and "closed" for one closed
    // early.
    virtual void onInterstitialDismiss(const std::string& reason) = 0;
    // Covers both a show refused while not serving and an ad that failed on screen.
    virtual void onInterstitialFailed() = 0;
    virtual void onBrandEngageClientReceiveOffers(bool areOffersAvailable) = 0;
    virtual void onBrandEngageClientChangeStatus(int status, const std::string& message) = 0;
    virtual void onOfferWallFinish(int status) = 0;
};

class Fyber {
public:
    static void setListener(FyberListener* listener);
    static FyberListener* getListener();
    static void showInterstitial();
    static void requestOffers(const std::string& placement);
};

}  // namespace plugin
