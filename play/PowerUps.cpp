#include "play/PowerUps.h"

#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Format.h"
#include "play/PlaySnapshot.h"
#include "shell/Globals.h"
#include "shell/PressSteps.h"

namespace {

using namespace rules::timing;

std::unique_ptr<eng::Label> hudLabel(const std::string& text, float size) {
    return eng::Label::createWithTTF(text, "GOTHICB.TTF", size);
}

void standard(eng::Node* n) { n->setScale(design::sx(), design::stdScaleY()); }

eng::Sprite* place(eng::Node* screen, const std::string& file, float x, float y, int z = 0) {
    auto* s = screen->addChild(eng::Sprite::create(file), z);
    s->setPosition(design::pos(x, y));
    standard(s);
    return s;
}

// The hammer swings down and back up again: 19 frames there, the same 19 back.
eng::Animation hammerSwing() {
    eng::Animation swing;
    swing.delayPerUnit = kHammerSwingFrameSeconds;
    for (int f = 1; f <= kHammerSwingFrames; ++f) swing.frames.push_back(eng::format("hammer_use_%d.png", f));
    for (int f = kHammerSwingFrames; f >= 1; --f) swing.frames.push_back(eng::format("hammer_use_%d.png", f));
    return swing;
}

// The splinters of the crushed brick, in its own colour.
eng::Animation crushSplinters(int exponent) {
    eng::Animation effect;
    effect.delayPerUnit = kCrushFrameSeconds;
    for (int f = 1; f <= kCrushFrames; ++f) effect.frames.push_back(eng::format("effect_%d_%d.png", exponent, f));
    return effect;
}

bool inside(const eng::Node* n, eng::Vec2 location) { return n->getBoundingBox().containsPoint(location); }

}  // namespace

void PowerUps::addDiscardButton(eng::Node* screen, int discardsUsed) {
    discardsUsed_ = discardsUsed;
    discardGlow_ = place(screen, "skip_bricks_glow.png", 660, 820);
    discardGlow_->setVisible(false);
    discardButton_ = place(screen, "discard_video_button_fill_0.png", 660, 820, 1);
    auto fill = eng::ProgressTimer::create(eng::Sprite::create("discard_video_button_fill_1.png"));
    fill->setType(eng::ProgressTimer::Type::Bar);
    fill->setMidpoint({0.5f, 0});
    fill->setBarChangeRate({0, 1});
    fill->setPosition(discardButton_->getPosition());
    standard(fill.get());
    fill->setPercentage(rules::kDiscardFillPercentPerUse * static_cast<float>(discardsUsed));
    discardFill_ = screen->addChild(std::move(fill), 0);
    discardOverlay_ = screen->addChild(eng::Sprite::create("discard_video_button_fill_2.png"), 0);
    discardOverlay_->setPosition(discardButton_->getPosition());
    standard(discardOverlay_);
    auto discards = hudLabel(eng::format("%d/2", discardsUsed), 28);
    discards->setColor(eng::Color3B::white());
    discards->setPosition(115, 70);
    discardCounterLabel_ = discardOverlay_->addChild(std::move(discards));
}

void PowerUps::addHammerButton(eng::Node* screen) {
    hammerGlow_ = place(screen, "hammer_button_glow.png", 75, 820);
    hammerGlow_->setVisible(false);
    hammerButton_ = place(screen, "hammer_button.png", 75, 820);
}

void PowerUps::addHammerParts(eng::Node* screen, int hammers, float hintY) {
    const eng::Vec2 parked = design::parkingPosition();
    auto count = hudLabel(eng::format("%d", hammers), 25);
    count->setColor(eng::Color3B::yellow());
    count->setPosition(36, 15);
    count->setScale(0);
    hammerCountLabel_ = hammerButton_->addChild(std::move(count));
    auto badge = eng::Sprite::create(eng::format("hammer_video_button_%d.png", design::themePictureIndex()));
    badge->setPosition(36, 15);
    badge->setScale(0);
    hammerVideoBadge_ = hammerButton_->addChild(std::move(badge));
    if (hammers >= 1)
        hammerCountLabel_->setScale(1);
    else
        hammerVideoBadge_->setScale(1);
    auto icon = eng::Sprite::create("hammer_in_button.png");
    icon->setPosition(35, 63);
    hammerIcon_ = hammerButton_->addChild(std::move(icon));
    flyingHammer_ = screen->addChild(eng::Sprite::create("hammer_use_1.png"), 40);
    flyingHammer_->setAnchorPoint({0.5f, 0});
    flyingHammer_->setPosition(parked);
    standard(flyingHammer_);
    rewardHammer_ = screen->addChild(eng::Sprite::create("hammer_in_button.png"), 100);
    rewardHammer_->setPosition(parked);
    standard(rewardHammer_);
    hammerHintLabel_ = screen->addChild(hudLabel("Tap on any top bricks to crush ", 30), 0);
    hammerHintLabel_->setColor(eng::Color3B::white());
    hammerHintLabel_->setPosition({384 * design::sx(), hintY + 20 * design::sy()});
    standard(hammerHintLabel_);
    hammerHintLabel_->setVisible(false);
    crushEffect_ = screen->addChild(eng::Sprite::create("effect_1_1.png"), 30);
    crushEffect_->setPosition(design::pos(384, 512));
    crushEffect_->setScale(0);
}

void PowerUps::addGiftBox(eng::Node* screen) {
    // Bobbing every two seconds.
    giftBox_ = screen->addChild(eng::Sprite::create("gift_box.png"), 0);
    giftBox_->setPosition({180 * design::sx(), hammerButton_->getPositionY()});
    standard(giftBox_);
    giftBox_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(kGiftBobPauseSeconds), eng::JumpBy::create(kGiftBobSeconds, {0, 0}, 5 * design::sy(), 2))));
}

void PowerUps::addColumnMarker(eng::Node* screen, int c) {
    auto marker = eng::Sprite::create("arrow.png");
    marker->setPosition(design::parkingPosition());
    marker->setScale(design::sx(), design::stdScaleY());
    columnMarker_[c] = screen->addChild(std::move(marker), 100);
    columnMarker_[c]->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::JumpBy::create(kColumnMarkerJumpSeconds, {0, 0}, 5 * design::sy(), 1),
                              eng::DelayTime::create(kColumnMarkerRestSeconds))));
}

bool PowerUps::discardTakesTap(eng::Vec2 location) const {
    return inside(discardButton_, location) && anyDiscardUsed() && discardFill_->getNumberOfRunningActions() == 0;
}

void PowerUps::showDiscardsUsed(int used) {
    discardsUsed_ = used;
    discardCounterLabel_->setString(eng::format("%d/2", used));
    discardFill_->setPercentage(rules::kDiscardFillPercentPerUse * static_cast<float>(used));
}

void PowerUps::pressDiscard() { discardFill_->runAction(design::pressSteps(kPressRestSeconds)); }

void PowerUps::startDiscardPulse() {
    const float sx = design::sx(), sy = design::stdScaleY();
    auto pulse = [&] {
        return eng::Sequence::create(eng::ScaleTo::create(kDiscardPulseStepSeconds, 1.05f * sx, 1.05f * sy),
                                     eng::ScaleTo::create(kDiscardPulseStepSeconds, sx, sy));
    };
    discardButton_->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::DelayTime::create(kDiscardPulsePauseSeconds), pulse(), pulse()), kForever));
}

void PowerUps::restartDiscardPulse() {
    discardButton_->stopAllActions();
    startDiscardPulse();
}

void PowerUps::endDiscardPulse() {
    discardButton_->stopAllActions();
    discardButton_->setScale(design::sx(), design::stdScaleY());
}

bool PowerUps::hammerButtonTouched(eng::Vec2 location) const { return inside(hammerButton_, location); }

void PowerUps::enterHammerMode(const eng::Vec2* tops, const bool* marked) {
    for (int c = 0; c < kColumns; ++c)
        if (marked[c]) columnMarker_[c]->setPosition(tops[c].x, tops[c].y + 55 * design::sy());
    hammerHintLabel_->setVisible(true);
    hammerGlow_->setVisible(true);
    hammerMode_ = true;
    hammerIcon_->runAction(eng::Sequence::create(eng::ScaleTo::create(design::kPressStepSeconds, design::kPressedFactor),
                                                 eng::ScaleTo::create(design::kPressStepSeconds, 1.0f),
                                                 eng::DelayTime::create(kPressRestSeconds)));
}

void PowerUps::leaveHammerMode() {
    hammerHintLabel_->setVisible(false);
    hammerGlow_->setVisible(false);
    for (auto* marker : columnMarker_) marker->setPosition(design::parkingPosition());
    hammerMode_ = false;
}

void PowerUps::showHammers(int hammers) {
    hammerCountLabel_->setString(eng::format("%d", hammers));
    if (hammers <= 0) showCountOrBadge(false);
}

void PowerUps::showHammerCount(int hammers) {
    showCountOrBadge(true);
    hammerCountLabel_->setString(eng::format("%d", hammers));
}

void PowerUps::showCountOrBadge(bool hammersLeft) {
    hammerCountLabel_->setScale(hammersLeft ? 1 : 0);
    hammerVideoBadge_->setScale(hammersLeft ? 0 : 1);
}

float PowerUps::swingSeconds() {
    const eng::Animation swing = hammerSwing();
    return swing.delayPerUnit * static_cast<float>(swing.frames.size());
}

void PowerUps::swingAt(eng::Vec2 at, bool fromTheRight, int exponent, std::function<void()> onBlow) {
    const float sx = design::sx(), sy = design::sy();
    hammerMode_ = false;
    const float side = fromTheRight ? -1.0f : 1.0f;
    flyingHammer_->setFlippedX(fromTheRight);
    flyingHammer_->runAction(eng::Sequence::create(
        eng::Place::create({at.x + side * 100 * sx, at.y + 20 * sy}), eng::Animate::create(hammerSwing()),
        eng::CallFunc::create(std::move(onBlow)), eng::MoveBy::create(kHammerLeaveSeconds, {-side * 1000 * sx, 0})));
    crushEffect_->runAction(eng::Sequence::create(
        eng::Place::create({at.x, at.y + 20 * sy}), eng::DelayTime::create(kCrushStartSeconds),
        eng::ScaleTo::create(0, sx, design::stdScaleY()), eng::Animate::create(crushSplinters(exponent)),
        eng::ScaleTo::create(0, 0)));
}

void PowerUps::flyRewardHammer(eng::Vec2 from, float delaySeconds, float flightSeconds, std::function<void()> landed) {
    std::vector<eng::ActionPtr> steps;
    if (delaySeconds > 0) {
        steps.push_back(eng::DelayTime::create(delaySeconds));
        steps.push_back(eng::Place::create(from));
    } else {
        rewardHammer_->setPosition(from);
    }
    steps.push_back(eng::MoveTo::create(flightSeconds, hammerButton_->getPosition()));
    steps.push_back(eng::Place::create(design::parkingPosition()));
    steps.push_back(eng::CallFunc::create(std::move(landed)));
    rewardHammer_->runAction(eng::Sequence::create(std::move(steps)));
}

bool PowerUps::giftTapped(eng::Vec2 location) const {
    return inside(giftBox_, location) && !giftPressed_;
}

void PowerUps::pressGift() {
    // The box takes no second tap while its press runs (it shows a touch less opaque).
    giftPressed_ = true;
    giftBox_->setOpacity(254);
    giftBox_->runAction(eng::Sequence::create(design::pressSteps(kPressRestSeconds), eng::FadeTo::create(0, 255),
                                              eng::CallFunc::create([this] { giftPressed_ = false; })));
}

void PowerUps::describe(const eng::Node* screen, PlaySnapshot& s) const {
    s.hammerMode = hammerMode_;
    s.labels.hammers = hammerCountLabel_->getString();
    s.labels.discards = discardCounterLabel_->getString();
    s.discardFill = discardFill_->getPercentage();
    s.giftKind = giftKind_;
    s.discardButtonAt = screen->convertToWorldSpace(discardButton_->getPosition());
    s.hammerButtonAt = screen->convertToWorldSpace(hammerButton_->getPosition());
}
