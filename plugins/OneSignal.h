#pragma once
// Stand-in for the push-notification plug-in.
namespace plugin {
class OneSignal {
public:
    static void init();
    static void setSubscription(bool on);
    static void idsAvailable();
    static void enableInAppAlertNotification(bool on);
    static void promptLocation();
};
}  // namespace plugin
