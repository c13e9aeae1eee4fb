#pragma once
// The simulated ad networks made visible: while a network presents an ad, a
// demo advertisement covers the game and takes all input. An interstitial
// gets its close button after a few seconds; a rewarded video counts down and
// is watched to the end when the count runs out, or closed early by its close
// button. The back key closes an ad as a tap on its close button does, once
// that button shows. The banner is a strip along the bottom while it is up.
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/InputEvent.h"
#include "host/OverlayDrawing.h"
#include "plugins/SimulatedNetworks.h"

class AdOverlay {
public:
    static constexpr double kInterstitialCloseAfter = 3.0;
    static constexpr double kRewardedLength = 5.0;

    explicit AdOverlay(eng::Backend* metrics) : metrics_(metrics) {}
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Starts (stops) following the networks' presentations.
    void attach();
    void detach();

    bool active() const { return shown_.has_value(); }
    // Time on screen passes; a rewarded video whose count ran out is watched.
    void step(double seconds);
    // True when the overlay took the input (all input, while an ad is shown).
    bool handleInput(const eng::InputEvent& in);
    void draw(overlay::Canvas& out) const;
    // Where the ad can be closed now; nothing while it cannot be closed yet.
    std::optional<eng::Rect> closeButton() const;
    bool rewarded() const { return shown_ && shown_->ad.rewarded; }

private:
    struct Shown {
        plugin::Presentation ad;
        double seconds = 0;
    };
    void observe(const plugin::Presentation& p);
    void finish(plugin::AdEnd how);

    eng::Backend* metrics_;
    bool attached_ = false;
    std::optional<Shown> shown_;
    bool closePressed_ = false;
};
