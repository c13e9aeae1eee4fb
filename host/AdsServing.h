#pragma once
// Which simulated ad networks can serve, from a list such as the desktop's
// --ads flag or the page's ?ads= parameter.
#include <string>

// The networks named in the list ("admob,unity,fyber" or "none") can serve;
// the others cannot. False, with a reason naming `what`, for a name that is no network.
bool applyAdsServing(const std::string& list, std::string* error, const std::string& what = "--ads");
