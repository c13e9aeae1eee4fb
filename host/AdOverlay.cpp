#include "host/AdOverlay.h"

#include <cmath>

#include "engine/Format.h"
#include "host/OverlayDrawing.h"

namespace {

const eng::Rect kPanel{84, 212, 600, 640};
const eng::Rect kClose{kPanel.maxX() - 96, kPanel.maxY() - 96, 80, 80};
const eng::Rect kBanner{0, 0, 768, 56};

eng::Color3B networkColour(plugin::Network n) {
    switch (n) {
    case plugin::Network::AdMob: return {52, 110, 220};
    case plugin::Network::UnityAds: return {45, 45, 52};
    case plugin::Network::Fyber: break;
    }
    return {0, 140, 128};
}

}  // namespace

AdOverlay::~AdOverlay() { detach(); }

void AdOverlay::follow(bool on) {
    if (on) {
        plugin::Simulation::setPresentationObserver([this](const plugin::Presentation& p) { observe(p); });
        if (const plugin::Presentation* p = plugin::Simulation::presenting()) observe(*p);
    } else {
        plugin::Simulation::setPresentationObserver(nullptr);
        shown_.reset();
    }
}

void AdOverlay::observe(const plugin::Presentation& p) {
    if (p.active) {
        shown_ = Shown{p, 0};
        forgetPress();
    } else {
        shown_.reset();
    }
}

void AdOverlay::finish(plugin::AdEnd how) {
    // The network reports the end back through the observer, which clears the overlay.
    if (!plugin::Simulation::end(how)) shown_.reset();
}

void AdOverlay::step(double seconds) {
    if (!shown_) return;
    shown_->seconds += seconds;
    if (shown_->ad.rewarded && shown_->seconds >= kRewardedLength) finish(plugin::AdEnd::Watched);
}

std::optional<eng::Rect> AdOverlay::closeButton() const {
    if (!shown_) return std::nullopt;
    if (!shown_->ad.rewarded && shown_->seconds < kInterstitialCloseAfter) return std::nullopt;
    return kClose;
}

bool AdOverlay::handleInput(const eng::InputEvent& in) {
    if (!shown_) return false;
    using K = eng::InputEvent::Kind;
    const std::optional<eng::Rect> close = closeButton();
    // A rewarded video closed before its count ran out pays nothing;
    // an interstitial can only be closed once it has been seen.
    const plugin::AdEnd closing = shown_->ad.rewarded ? plugin::AdEnd::Closed : plugin::AdEnd::Watched;
    if (in.kind == K::Back) {
        // The back key is a tap on the close button, once there is one.
        if (close) finish(closing);
        return true;
    }
    const bool onClose = close && close->containsPoint(in.location);
    if (tapped(in, onClose ? 1 : 0) != 0) finish(closing);
    return true;
}

void AdOverlay::draw(overlay::Canvas& out) const {
    eng::Backend& m = metrics();
    const eng::Color3B white{255, 255, 255};
    if (!shown_) {
        if (plugin::Simulation::bannerShown()) {
            overlay::fill(out, kBanner, networkColour(plugin::Network::AdMob), 0.92f);
            overlay::text(out, m, "AdMob banner - demo advertisement", 22, {kBanner.midX(), kBanner.midY()}, white);
        }
        return;
    }
    const plugin::Presentation& ad = shown_->ad;
    overlay::fill(out, {0, 0, 768, 1024}, {0, 0, 0}, 0.85f);
    // A rounded card in the network's colour; a plain box should its picture be missing.
    if (!overlay::picture(out, m, "demo_ad_card.png", {kPanel.midX(), kPanel.midY()}, 640, 680, 1,
                          networkColour(ad.network)))
        overlay::fill(out, kPanel, networkColour(ad.network));
    const float cx = kPanel.midX();
    overlay::text(out, m, plugin::networkName(ad.network), 56, {cx, kPanel.maxY() - 150}, white);
    overlay::text(out, m, ad.rewarded ? "Rewarded video" : "Advertisement", 40, {cx, kPanel.maxY() - 230}, white);
    if (!ad.placement.empty())
        overlay::text(out, m, "placement \"" + ad.placement + "\"", 26, {cx, kPanel.maxY() - 300}, white, 0.85f);
    overlay::text(out, m, "account " + ad.account, 22, {cx, kPanel.maxY() - 345}, white, 0.7f);
    overlay::text(out, m, "demo - no network is contacted", 22, {cx, kPanel.minY() + 40}, white, 0.7f);

    const double t = shown_->seconds;
    std::string status;
    if (ad.rewarded) {
        const int left = static_cast<int>(std::ceil(kRewardedLength - t));
        status = eng::format("Reward in %d s", left > 0 ? left : 0);
    } else if (t < kInterstitialCloseAfter) {
        status = eng::format("Close in %d s", static_cast<int>(std::ceil(kInterstitialCloseAfter - t)));
    } else {
        status = "Close the ad to go on";
    }
    overlay::text(out, m, status, 36, {cx, kPanel.minY() + 170}, {255, 230, 120});
    // The time bar: how much of the video has played, or of the wait for the close button.
    const double length = ad.rewarded ? kRewardedLength : kInterstitialCloseAfter;
    const float done = static_cast<float>(std::min(1.0, t / length));
    const eng::Rect bar{kPanel.minX() + 60, kPanel.minY() + 100, kPanel.size.width - 120, 14};
    overlay::fill(out, bar, {0, 0, 0}, 0.35f);
    overlay::fill(out, {bar.minX(), bar.minY(), bar.size.width * done, bar.size.height}, white);

    // The game's own close button, at its picture's own width.
    if (std::optional<eng::Rect> close = closeButton())
        drawCloseButton(out, *close, m.imageSize("close_button.png").width);
}
