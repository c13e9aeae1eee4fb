#include "play/BoardView.h"

#include "board/BoardRules.h"
#include "engine/Format.h"
#include "play/PlaySnapshot.h"
#include "shell/Globals.h"

using namespace rules::timing;

void BoardView::placeSlots(int rows) {
    for (int k = 0; k < 2; ++k) homePos_[k] = design::pos(384, 860 + 100.0f * k);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < rows; ++r) slotPos_[c][r] = design::pos(114 + 180.0f * c, 215 + 66.0f * r);
}

void BoardView::addEmptyOutline(eng::Node* screen, int c) {
    auto outline = eng::Sprite::create("big_bricks_outline.png");
    outline->setPosition(slotPos_[c][0]);
    outline->setScale(design::sx(), design::stdScaleY());
    outline->setOpacity(100);
    emptyOutline_[c] = screen->addChild(std::move(outline), 0);
}

void BoardView::addHandBrick(eng::Node* screen, int which, int exponent) {
    auto b = eng::Sprite::create(eng::format("big_bricks_%d.png", exponent));
    b->setPosition({384 * design::sx(), 1100 * design::sy() + 90.0f * which});
    b->setScale(design::sx(), design::stdScaleY());
    hand_[which] = screen->addChild(std::move(b), 11 - which, exponent);
}

void BoardView::addSlot(eng::Node* screen, int c, int r, int tag, bool shown) {
    const float sx = design::sx(), sy = design::sy(), stdY = design::stdScaleY();
    auto s = eng::Sprite::create(eng::format("big_bricks_%d.png", shown ? tag : 1));
    s->setScale(shown ? sx : 0, stdY);
    s->setPosition(slotPos_[c][r]);
    slot_[c][r] = screen->addChild(std::move(s), r, tag);

    auto badge = eng::Sprite::create(eng::format("small_box_%d.png", r + 1));
    badge->setPosition(slotPos_[c][r] + eng::Vec2(0, 60 * sy));
    badge->setScale(0, stdY);
    comboBadge_[c][r] = screen->addChild(std::move(badge), r);
    auto text = eng::Label::createWithTTF(eng::format("x%d", r), "GOTHICB.TTF", 35);
    text->setColor(eng::Color3B::white());
    text->setPosition({comboBadge_[c][r]->getContentSize().width / 2, comboBadge_[c][r]->getContentSize().height / 2});
    comboLabel_[c][r] = comboBadge_[c][r]->addChild(std::move(text));

    auto burst = eng::ParticleSystem::create(eng::format("celebration_%d.plist", c + 1));
    burst->setPosition(slotPos_[c][r]);
    burst->setScale(sx, stdY);
    slotEmitter_[c][r] = screen->addChild(std::move(burst), 40);
    slotEmitter_[c][r]->stopSystem();
}

void BoardView::addDropOutline(eng::Node* screen) {
    auto target = eng::Sprite::create("big_bricks_outline.png");
    target->setScale(design::sx(), design::stdScaleY());
    target->setPosition(design::parkingPosition());
    dropOutline_ = screen->addChild(std::move(target), 10);
}

void BoardView::addDust(eng::Node* screen) {
    // Placed before each use.
    dustEmitter_ = screen->addChild(eng::ParticleSystem::create("dustFall.plist"), 40);
    dustEmitter_->setScale(design::sx(), design::stdScaleY());
    dustEmitter_->stopSystem();
}

void BoardView::show(int c, int r, bool shown) { slot_[c][r]->setScaleX(shown ? design::sx() : 0); }

eng::ActionPtr BoardView::landingJump() const {
    return eng::Sequence::create(eng::JumpBy::create(kLandingJumpSeconds, {0, 0}, 5 * design::sy(), 1),
                                 eng::DelayTime::create(kLandingRestSeconds));
}

void BoardView::dustPuff(int c, int r) {
    const eng::Sprite* s = slot_[c][r];
    dustEmitter_->setPosition({s->getPositionX(), s->getPositionY() - 20 * design::sy()});
    dustEmitter_->resetSystem();
}

void BoardView::comboBadge(int c, int row, int merges) {
    comboLabel_[c][row]->setString(eng::format("x%d", merges));
    comboBadge_[c][row]->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0, design::sx(), design::stdScaleY()),
        eng::MoveBy::create(kComboBadgeRiseSeconds, {0, 50 * design::sy()}), eng::ScaleTo::create(0, 0.0f),
        eng::MoveBy::create(0, {0, -50 * design::sy()})));
}

void BoardView::showDropOutline(int c, int r) {
    dropOutline_->setPosition(slot_[c][r]->getPosition());
    dropOutline_->setVisible(true);
}

void BoardView::describe(const eng::Node* screen, int rows, PlaySnapshot& s) const {
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const eng::Sprite* at = slot_[c][r];
            s.shown[c][r] = at->getScaleX() != 0;
            s.busy[c][r] = at->getNumberOfRunningActions() != 0;
            s.slotAt[c][r] = screen->convertToWorldSpace(slotPos_[c][r]);
            const eng::Size size = at->getContentSize();
            s.slotBox[c][r] = eng::transformRect(eng::Rect(0, 0, size.width, size.height), at->nodeToWorldTransform());
        }
    }
}
