/*
 * Declares the Unity Ads calls and the listener that receives their results. A show returns
 * nothing: its outcome arrives later as a finish state.
 */
#pragma once
// Stand-in for the Unity Ads plug-in.
#include <string>

namespace plugin {

// Listeners receive these as plain int, so the numbers matter. Only 2 means the video was watched
// to the end; 1 means it was closed early.
enum UnityAdsFinishState { kUnityAdsFinishStateError = 0, kUnityAdsFinishStateSkipped = 1, kUnityAdsFinishStateCompleted = 2 };
// Error codes of unityAdsDidError.
enum UnityAdsError { kUnityAdsErrorShowError = 1 };

class UnityAdsListener {
public:
    virtual ~UnityAdsListener() = default;
    virtual void unityAdsDidClick(const std::string& placement) = 0;
    virtual void unityAdsPlacementStateChanged(const std::string& placement, int oldState, int newState) = 0;
    virtual void unityAdsReady(const std::string& placement) = 0;
    virtual void unityAdsDidError(int error, const std::string& message) = 0;
    virtual void unityAdsDidStart(const std::string& placement) = 0;
    // Also follows unityAdsDidError when a show fails, so a failed show gives two callbacks.
    virtual void unityAdsDidFinish(const std::string& placement, int finishState) = 0;
};

class UnityAds {
public:
    static void init();
    static void setListener(UnityAdsListener* listener);
    static UnityAdsListener* getListener();
    static bool isReady(const std::string& placement);
    static void show(const std::string& placement);
};

}  // namespace plugin
