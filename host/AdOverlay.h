#pragma once
// The simulated ad networks made visible: while a network presents an ad, a
// demo advertisement covers the game and takes all input. An interstitial
// gets its close button after a few seconds; a rewarded video counts down and
// is watched to the end when the count runs out, or closed early by its close
// button. The back key closes an ad as a tap on its close button does, once
// that button shows. The banner is a strip along the bottom while it is up.
#include <optional>

#include "host/OverlayCard.h"
#include "plugins/SimulatedNetworks.h"

// Follows the networks' presentations between attach() and detach().
class AdOverlay : public OverlayCard {
public:
    static constexpr double kInterstitialCloseAfter = 3.0;
    static constexpr double kRewardedLength = 5.0;

    using OverlayCard::OverlayCard;
    ~AdOverlay() override;

    bool active() const { return shown_.has_value(); }
    // Time on screen passes; a rewarded video whose count ran out is watched.
    void step(double seconds);
    bool handleInput(const eng::InputEvent& in) override;
    void draw(overlay::Canvas& out) const override;
    // Where the ad can be closed now; nothing while it cannot be closed yet.
    std::optional<eng::Rect> closeButton() const;
    bool rewarded() const { return shown_ && shown_->ad.rewarded; }

private:
    struct Shown {
        plugin::Presentation ad;
        double seconds = 0;
    };
    void follow(bool on) override;
    void observe(const plugin::Presentation& p);
    void finish(plugin::AdEnd how);

    std::optional<Shown> shown_;
};
