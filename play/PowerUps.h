#pragma once
// The play screen's power-ups as the player sees them: the discard button with
// its fill and counter, the hammer button with its count or video badge, hammer
// mode (glow, hint, a marker over each column's top brick), the hammer's swing
// and the splinters of the crushed brick, the reward hammer's flight, and the
// gift box. It keeps whether hammer mode is on and which offer the gift box
// makes; when a power-up may be used and what it does to the board and the
// record is the play screen's rules' business.
#include <functional>

#include "board/BoardRules.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

struct PlaySnapshot;

class PowerUps {
public:
    static constexpr int kColumns = 4;

    // Built in the screen's order: the discard button; the hammer button; its
    // count, badge and icon, the swinging and the reward hammer, the hint
    // (just above `hintY`) and the splinters; the gift box; a marker per column.
    void addDiscardButton(eng::Node* screen, int discardsUsed);
    void addHammerButton(eng::Node* screen);
    void addHammerParts(eng::Node* screen, int hammers, float hintY);
    void addGiftBox(eng::Node* screen);
    void addColumnMarker(eng::Node* screen, int column);

    // ---- discard ----
    // The discards used in this game, as the fill and the counter show them.
    bool anyDiscardUsed() const { return discardsUsed_ > 0; }
    bool discardLeft() const { return discardsUsed_ < rules::kDiscardsPerGame; }
    const eng::Node* discardButton() const { return discardButton_; }
    // A tap on the discard button asks for a video while a discard is used and no press is running.
    bool discardTakesTap(eng::Vec2 location) const;
    void showDiscardsUsed(int used);
    void showDiscardGlow(bool shown) { discardGlow_->setVisible(shown); }
    void pressDiscard();
    // The invitation to watch a video for a discard: every 5 s two short pulses.
    void startDiscardPulse();
    void restartDiscardPulse();
    void endDiscardPulse();

    // ---- hammer ----
    bool hammerMode() const { return hammerMode_; }
    bool hammerButtonTouched(eng::Vec2 location) const;
    bool hammerIconIdle() const { return hammerIcon_->getNumberOfRunningActions() == 0; }
    bool hammerSwinging() const { return flyingHammer_->getNumberOfRunningActions() != 0; }
    // Hammer mode on, a marker over the top brick at `tops[c]` of each column where `marked[c]`.
    void enterHammerMode(const eng::Vec2* tops, const bool* marked);
    void leaveHammerMode();
    // The bricks shown per column when hammer mode began.
    void setShownCount(int column, int n) { shownCount_[column] = n; }
    // The count while hammers are left, else the video badge.
    void showHammers(int hammers);
    void showHammerCount(int hammers);
    void showCountOrBadge(bool hammersLeft);
    // The swing onto the slot at `at`; `onBlow` runs when it lands, halfway through.
    void swingAt(eng::Vec2 at, bool fromTheRight, int exponent, std::function<void()> onBlow);
    static float swingSeconds();
    // The reward hammer flies from `from` into the button, then `landed` runs.
    void flyRewardHammer(eng::Vec2 from, float delaySeconds, float flightSeconds, std::function<void()> landed);

    // ---- gift box ----
    // A tap on the gift box, unless its press still runs.
    bool giftTapped(eng::Vec2 location) const;
    void pressGift();
    // 1: the gift box offers a hammer; 0: a discard.
    int giftKind() const { return giftKind_; }
    void setGiftKind(int kind) { giftKind_ = kind; }

    // Its part of the screen's plain value.
    void describe(const eng::Node* screen, PlaySnapshot& s) const;

private:
    friend struct PlayAreaAccess;

    eng::Sprite* discardGlow_ = nullptr;
    eng::Sprite* discardButton_ = nullptr;
    eng::ProgressTimer* discardFill_ = nullptr;
    eng::Sprite* discardOverlay_ = nullptr;
    eng::Label* discardCounterLabel_ = nullptr;
    eng::Sprite* hammerGlow_ = nullptr;
    eng::Sprite* hammerButton_ = nullptr;
    eng::Label* hammerCountLabel_ = nullptr;
    eng::Sprite* hammerVideoBadge_ = nullptr;
    eng::Sprite* hammerIcon_ = nullptr;
    eng::Sprite* flyingHammer_ = nullptr;
    eng::Sprite* rewardHammer_ = nullptr;
    eng::Label* hammerHintLabel_ = nullptr;
    eng::Sprite* crushEffect_ = nullptr;
    eng::Sprite* giftBox_ = nullptr;
    eng::Sprite* columnMarker_[kColumns]{};
    int discardsUsed_ = 0;
    bool hammerMode_ = false;
    int shownCount_[kColumns]{};
    int giftKind_ = 0;
    bool giftPressed_ = false;
};
