/*
 * Turns each call into a log entry on the Services channel and does nothing else, so takeAds() and
 * takeHost() never return these.
 */
#include "plugins/OneSignal.h"

#include <string>

#include "plugins/CallLog.h"

namespace plugin {

namespace {
void note(std::string entry) { CallLog::record(Channel::Services, std::move(entry)); }
const char* text(bool on) { return on ? "true" : "false"; }
}  // namespace

void OneSignal::init() { note("onesignal.init"); }
// The std::string is needed because two C strings cannot be joined with +; true gives
// "onesignal.setSubscription:true".
void OneSignal::setSubscription(bool on) { note(std::string("onesignal.setSubscription:") + text(on)); }
void OneSignal::idsAvailable() { note("onesignal.idsAvailable"); }
void OneSignal::enableInAppAlertNotification(bool on) {
    note(std::string("onesignal.enableInAppAlertNotification:") + text(on));
}
void OneSignal::promptLocation() { note("onesignal.promptLocation"); }

}  // namespace plugin
