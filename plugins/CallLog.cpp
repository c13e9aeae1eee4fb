/*
 * Holds the call history in one static Log, created on first use. An entry always joins the full
 * list, and Ads or Host entries are also copied to their own list.
 */
#include "plugins/CallLog.h"

#include <utility>

namespace plugin {

namespace {

struct Log {
    std::vector<std::string> all, ads, host;
};

Log& log() {
    static Log l;
    return l;
}

}  // namespace

void CallLog::record(Channel channel, std::string entry) {
    Log& l = log();
    // Services entries match neither test, so they are found only through all().
    if (channel == Channel::Ads) l.ads.push_back(entry);
    if (channel == Channel::Host) l.host.push_back(entry);
    l.all.push_back(std::move(entry));
}

const std::vector<std::string>& CallLog::all() { return log().all; }

// Leaves an empty list behind, so a repeated take returns nothing new, while all() still has the
// entries.
std::vector<std::string> CallLog::takeAds() { return std::exchange(log().ads, {}); }

std::vector<std::string> CallLog::takeHost() { return std::exchange(log().host, {}); }

void CallLog::clear() { log() = Log{}; }

}  // namespace plugin
