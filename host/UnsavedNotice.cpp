#include "host/UnsavedNotice.h"

#include "engine/SettingsStore.h"

bool UnsavedNotice::showing() { return eng::SettingsStore::get()->savingFails(); }

// Low on the screen, above the banner and below the board, clear of the
// score and the buttons at the top.
eng::Rect UnsavedNotice::card() { return {204, 74, 360, 50}; }

void UnsavedNotice::draw(overlay::Canvas& out) const {
    if (!showing()) return;
    const eng::Rect r = card();
    const eng::Color3B white{255, 255, 255};
    if (!overlay::picture(out, *metrics_, "demo_ad_card.png", {r.midX(), r.midY()}, r.size.width, r.size.height,
                          0.92f, {200, 90, 40}))
        overlay::fill(out, r, {200, 90, 40}, 0.92f);
    overlay::text(out, *metrics_, "Progress not saved yet - retrying", 19, {r.midX(), r.midY()}, white);
}
