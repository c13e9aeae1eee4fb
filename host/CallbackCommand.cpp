/*
 * Parses one line of text into a call on an ad listener. A table gives each callback its service,
 * the kinds of its parameters and a function that makes the call. deliver() finds the entry by
 * name, converts the words one by one as the kinds demand, checks that the service has a listener
 * and only then calls. The first problem ends the work with a message, so a listener is never
 * called with part of its arguments.
 */
#include "host/CallbackCommand.h"

#include <cctype>
#include <functional>
#include <sstream>
#include <vector>

#include "host/NumberText.h"
#include "plugins/AdMob.h"
#include "plugins/Fyber.h"
#include "plugins/UnityAds.h"

namespace callback_command {

namespace {

// How deliver() reads a parameter. Text is exactly one word; Rest is everything left on the line,
// spaces included, and ends the conversion, so it can only stand last in a parameter list.
enum class Param { Text, Rest, Int, Number, Bool, FinishState };

// Converted arguments, grouped by type and not by position: Text and Rest share text, Int and
// FinishState share ints. For "reward" with two words and a number, the number is the third
// argument but sits in numbers[0].
struct Values {
    std::vector<std::string> text;
    std::vector<int> ints;
    std::vector<double> numbers;
    std::vector<bool> bools;
};

enum class Service { AdMob, Unity, Fyber };

struct Callback {
    const char* name;
    Service service;
    std::vector<Param> params;
    std::function<void(const Values&)> call;
};

// Asked anew at each use, so a listener registered or replaced later is picked up. The result can
// be null; registered() is checked before a table function uses it.
plugin::AdMobListener* admob() { return plugin::AdMob::getListener(); }
plugin::UnityAdsListener* unity() { return plugin::UnityAds::getListener(); }
plugin::FyberListener* fyber() { return plugin::Fyber::getListener(); }

using P = Param;
// The indices in each function must agree with the parameter kinds beside it: deliver() fills the
// vectors from those kinds, and nothing checks the indices. Built once, on first use, and kept, so
// pointers to its entries stay valid.
const std::vector<Callback>& table() {
    static const std::vector<Callback> t = {
        {"adViewDidReceiveAd", Service::AdMob, {P::Text}, [](const Values& v) { admob()->adViewDidReceiveAd(v.text[0]); }},
        {"adViewDidFailToReceiveAdWithError", Service::AdMob, {P::Text, P::Rest},
         [](const Values& v) { admob()->adViewDidFailToReceiveAdWithError(v.text[0], v.text[1]); }},
        {"adViewWillPresentScreen", Service::AdMob, {P::Text},
         [](const Values& v) { admob()->adViewWillPresentScreen(v.text[0]); }},
        {"adViewDidDismissScreen", Service::AdMob, {P::Text},
         [](const Values& v) { admob()->adViewDidDismissScreen(v.text[0]); }},
        {"adViewWillDismissScreen", Service::AdMob, {P::Text},
         [](const Values& v) { admob()->adViewWillDismissScreen(v.text[0]); }},
        {"adViewWillLeaveApplication", Service::AdMob, {P::Text},
         [](const Values& v) { admob()->adViewWillLeaveApplication(v.text[0]); }},
        {"reward", Service::AdMob, {P::Text, P::Text, P::Number},
         [](const Values& v) { admob()->reward(v.text[0], v.text[1], v.numbers[0]); }},
        {"unityAdsDidClick", Service::Unity, {P::Text}, [](const Values& v) { unity()->unityAdsDidClick(v.text[0]); }},
        {"unityAdsPlacementStateChanged", Service::Unity, {P::Text, P::Int, P::Int},
         [](const Values& v) {
             unity()->unityAdsPlacementStateChanged(v.text[0], v.ints[0], v.ints[1]);
         }},
        {"unityAdsReady", Service::Unity, {P::Text}, [](const Values& v) { unity()->unityAdsReady(v.text[0]); }},
        {"unityAdsDidError", Service::Unity, {P::Int, P::Rest},
         [](const Values& v) { unity()->unityAdsDidError(v.ints[0], v.text[0]); }},
        {"unityAdsDidStart", Service::Unity, {P::Text}, [](const Values& v) { unity()->unityAdsDidStart(v.text[0]); }},
        {"unityAdsDidFinish", Service::Unity, {P::Text, P::FinishState},
         [](const Values& v) { unity()->unityAdsDidFinish(v.text[0], v.ints[0]); }},
        {"onVirtualCurrencyConnectorFailed", Service::Fyber, {P::Int, P::Text, P::Rest},
         [](const Values& v) {
             fyber()->onVirtualCurrencyConnectorFailed(v.ints[0], v.text[0], v.text[1]);
         }},
        {"onVirtualCurrencyConnectorSuccess", Service::Fyber, {P::Number, P::Text, P::Text, P::Text},
         [](const Values& v) {
             fyber()->onVirtualCurrencyConnectorSuccess(v.numbers[0], v.text[0], v.text[1], v.text[2]);
         }},
        {"onCanShowInterstitial", Service::Fyber, {P::Bool},
         [](const Values& v) { fyber()->onCanShowInterstitial(v.bools[0]); }},
        {"onInterstitialDidShow", Service::Fyber, {}, [](const Values&) { fyber()->onInterstitialDidShow(); }},
        {"onInterstitialDismiss", Service::Fyber, {P::Rest},
         [](const Values& v) { fyber()->onInterstitialDismiss(v.text[0]); }},
        {"onInterstitialFailed", Service::Fyber, {}, [](const Values&) { fyber()->onInterstitialFailed(); }},
        {"onBrandEngageClientReceiveOffers", Service::Fyber, {P::Bool},
         [](const Values& v) { fyber()->onBrandEngageClientReceiveOffers(v.bools[0]); }},
        {"onBrandEngageClientChangeStatus", Service::Fyber, {P::Int, P::Rest},
         [](const Values& v) { fyber()->onBrandEngageClientChangeStatus(v.ints[0], v.text[0]); }},
        {"onOfferWallFinish", Service::Fyber, {P::Int},
         [](const Values& v) { fyber()->onOfferWallFinish(v.ints[0]); }},
    };
    return t;
}

const char* describe(Param p) {
    switch (p) {
    case Param::Text: return "a word";
    case Param::Rest: return "a text";
    case Param::Int: return "a whole number";
    case Param::Number: return "a number";
    case Param::Bool: return "true or false";
    case Param::FinishState: break;
    }
    return "completed, skipped, error or 0 to 2";
}

bool registered(Service s) {
    switch (s) {
    case Service::AdMob: return admob() != nullptr;
    case Service::Unity: return unity() != nullptr;
    case Service::Fyber: break;
    }
    return fyber() != nullptr;
}

// The rest of the text after its first `words` words, without the spaces around it.
std::string afterWords(const std::string& text, size_t words) {
    // std::isspace is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0;
    // One round more than there are words to skip: the last round only passes the spaces before
    // the rest. With "unityAdsDidError 2 no  fill" and words = 2, it skips the name and the 2 and
    // returns "no  fill", inner spaces kept.
    for (size_t w = 0; w <= words; ++w) {
        while (i < text.size() && space(text[i])) ++i;
        if (w == words) break;
        while (i < text.size() && !space(text[i])) ++i;
    }
    size_t j = text.size();
    while (j > i && space(text[j - 1])) --j;
    return text.substr(i, j - i);
}

}  // namespace

std::string deliver(const std::string& text) {
    std::vector<std::string> args;
    {
        std::istringstream in(text);
        for (std::string w; in >> w;) args.push_back(w);
    }
    if (args.empty()) return "callback needs a callback name";
    const std::string& name = args[0];
    const Callback* cb = nullptr;
    for (const Callback& c : table()) {
        if (name == c.name) cb = &c;
    }
    if (!cb) return "unknown callback '" + name + "'";

    // Filled from left to right; a value that failed to convert may be in here too, but the
    // function then returns before the call.
    Values values;
    const size_t given = args.size() - 1;
    for (size_t i = 0; i < cb->params.size(); ++i) {
        const Param p = cb->params[i];
        // Handled before the count check below, so a missing text becomes an empty string and not
        // an error. The i + 1 words to skip are the callback's name and the i arguments already
        // read.
        if (p == Param::Rest) {
            values.text.push_back(afterWords(text, i + 1));
            break;
        }
        if (i >= given) return name + " needs " + std::to_string(cb->params.size()) + " argument(s), got " +
                               std::to_string(given);
        const std::string& a = args[i + 1];
        bool ok = true;
        switch (p) {
        case Param::Text: values.text.push_back(a); break;
        case Param::Int: {
            int v = 0;
            ok = number_text::toInt(a, &v);
            values.ints.push_back(v);
            break;
        }
        case Param::Number: {
            double v = 0;
            ok = number_text::toDouble(a, &v);
            values.numbers.push_back(v);
            break;
        }
        case Param::Bool:
            ok = a == "true" || a == "false" || a == "1" || a == "0";
            values.bools.push_back(a == "true" || a == "1");
            break;
        // The three words stand for the plugin's constants; other input must be a whole number
        // from 0 to 2. The result goes into ints, where unityAdsDidFinish reads it.
        case Param::FinishState: {
            int v = -1;
            if (a == "error") v = plugin::kUnityAdsFinishStateError;
            else if (a == "skipped") v = plugin::kUnityAdsFinishStateSkipped;
            else if (a == "completed") v = plugin::kUnityAdsFinishStateCompleted;
            else ok = number_text::toInt(a, &v) && v >= 0 && v <= 2;
            values.ints.push_back(v);
            break;
        }
        case Param::Rest: break;
        }
        if (!ok) return name + " argument " + std::to_string(i + 1) + " must be " + describe(p) + ", not '" + a + "'";
    }
    // Surplus words are an error only without a Rest parameter, which would have taken them in:
    // "onOfferWallFinish 1 2" is refused with "takes 1 argument(s), got 2".
    const bool takesRest = !cb->params.empty() && cb->params.back() == Param::Rest;
    if (!takesRest && given > cb->params.size())
        return name + " takes " + std::to_string(cb->params.size()) + " argument(s), got " + std::to_string(given);
    // Checked last, so a mistyped line gets its own message even before the game has registered a
    // listener. It also guards the call below, which uses the listener without a null check.
    if (!registered(cb->service)) return "no listener is registered for " + name + " yet (launch first)";
    cb->call(values);
    return {};
}

}  // namespace callback_command
