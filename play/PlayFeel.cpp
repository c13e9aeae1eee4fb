#include "play/PlayFeel.h"

#include <algorithm>
#include <cmath>

#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "engine/Label.h"
#include "play/PlayArea.h"
#include "plugins/AdMob.h"
#include "plugins/UnityAds.h"
#include "shell/FeelKit.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/MotionSetting.h"

namespace {

constexpr int kChainTones = 6;
constexpr eng::Color3B kGoldGlow{255, 205, 70};
constexpr eng::Color3B kRefusalGlow{255, 70, 70};
// Design positions of the HUD the Parts place (the 2048 counter, the best
// score, the middle of the screen), and the message line: under the board,
// above the banner advertisement, where it covers nothing of play.
constexpr eng::Vec2 kCounterAt{135, 930};
constexpr eng::Vec2 kBestAt{650, 990};
constexpr eng::Vec2 kMiddle{384, 512};
// Below the level-up popup, over the board's middle: a moment never hides
// behind the popup nor hides it.
constexpr eng::Vec2 kMomentAt{384, 340};
constexpr float kMomentScale = 1.3f;
constexpr eng::Vec2 kCaptionAt{384, 112};
constexpr eng::Vec2 kLevelTitleAt{384, 720};
// The lesson's line, over the columns it keeps shut.
constexpr eng::Vec2 kHintCaptionAt{474, 470};
constexpr const char* kHintText = "Drag the brick into the first column";
// Half the size of the bricks in hand, of the bin and of the hammer button.
constexpr eng::Vec2 kBrickHalf{86, 31};
constexpr eng::Vec2 kBinHalf{62, 56};
constexpr eng::Vec2 kHammerHalf{48, 48};

eng::Vec2 at(eng::Vec2 design) { return design::pos(design.x, design.y); }

eng::Rect around(eng::Vec2 centre, eng::Vec2 half) {
    return eng::Rect(centre.x - half.x, centre.y - half.y, 2 * half.x, 2 * half.y);
}

eng::Node* layerOn(PlayArea* area, int z) { return area->addChild(eng::Node::create(), z); }

eng::Sprite* hiddenSprite(eng::Node* layer, const std::string& picture) {
    auto s = eng::Sprite::create(picture);
    s->setScale(design::sx(), design::stdScaleY());
    s->setVisible(false);
    return layer->addChild(std::move(s));
}

// Whether a tap on the bin can start a video now: the rules' own test, asked
// here of the networks themselves (availability questions are not logged).
bool videoToShow() {
    return isFyber || plugin::AdMob::isAvailable("rewarded") || plugin::UnityAds::isReady("rewardedVideo");
}

bool isSpecial(int tag) { return tag == rules::kTagWild || tag == rules::kTagBomb || tag == rules::kTagHammer; }

}  // namespace

PlayFeel* PlayFeel::attachTo(PlayArea* area) {
    auto feel = std::make_unique<PlayFeel>(area);
    PlayFeel* raw = area->addChild(std::move(feel), 20);
    raw->build();
    return raw;
}

PlayFeel::PlayFeel(PlayArea* area) : area_(area) {}

PlayFeel::~PlayFeel() {
    if (listener_) eng::Director::getInstance()->getEventDispatcher()->removeListener(listener_);
}

void PlayFeel::build() {
    veils_ = layerOn(area_, 9);
    shadowLayer_ = layerOn(area_, 10);
    liftLayer_ = layerOn(area_, 45);
    captions_ = layerOn(area_, 99);
    moments_ = layerOn(area_, 300);
    big_ = std::make_unique<MomentQueue>(moments_);
    lessons_ = std::make_unique<MomentQueue>(captions_);

    shadow_ = hiddenSprite(shadowLayer_, "lift_shadow.png");
    lifted_ = hiddenSprite(liftLayer_, "big_bricks_1.png");
    nextTag_ = feel::textOn(captions_, "caption_tag.png", "NEXT", 20, feel::kCaptionInk, {});
    nextTag_->setVisible(false);
    hintCaption_ = feel::textOn(captions_, "caption_bar.png", kHintText, 34, feel::kCaptionInk, at(kHintCaptionAt));
    // As wide as the three shut columns, no wider.
    hintCaption_->setScale(0.68f);
    hintCaption_->setVisible(false);

    last_ = area_->snapshot();
    for (int c = 0; c < PlaySnapshot::kColumns; ++c) {
        veil_[c] = hiddenSprite(veils_, "column_veil.png");
        const int rows = std::max(last_.rows, 1);
        veil_[c]->setPosition((last_.slotAt[c][0] + last_.slotAt[c][rows - 1]) * 0.5f);
    }
    for (eng::Node* n : area_->getChildren()) {
        const auto* s = dynamic_cast<const eng::Sprite*>(n);
        if (s && s->getTexture() == "skip_bricks_glow.png") discardGlow_ = n;
    }
    dressComboBadges();

    lastScore_ = SCORE;
    bestBefore_ = GameRecord::bestScore();
    // A game that already holds the best (resumed after it passed it) has had its mark.
    bestPassed_ = GameRecord::bestRaised() || (SCORE > 0 && SCORE >= bestBefore_);
    made2048_ = GameRecord::made2048();

    // Told once ever, after the first game's lesson.
    if (GameRecord::tutorialDone()) {
        teachOnce(GameRecord::toldHammer, "Hammer: tap it, then tap a top brick to crush it");
        teachOnce(GameRecord::toldBin, "Bin: drop a brick on it to throw the brick away");
    }

    eng::TouchListener watch;
    // Looks at every touch before the play screen does, and never claims one.
    watch.onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t->getLocation()); };
    listener_ = eng::Director::getInstance()->getEventDispatcher()->addTouchListener(std::move(watch), moments_);
    scheduleUpdate(eng::UpdateDue::OnChange);
}

// The combo badges' own face: a picture of ours under each badge's count,
// while the badge's shared picture is no longer drawn (its children still are).
void PlayFeel::dressComboBadges() {
    for (eng::Node* n : area_->getChildren()) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        if (!s || s->getTexture().rfind("small_box_", 0) != 0 || s->getChildren().empty()) continue;
        if (!dynamic_cast<const eng::Label*>(s->getChildren().front())) continue;
        // The 2048 counter shares the picture; it keeps it.
        if (std::fabs(s->getPositionX() - at(kCounterAt).x) < 1 && std::fabs(s->getPositionY() - at(kCounterAt).y) < 1)
            continue;
        auto face = eng::Sprite::create("combo_badge.png");
        const eng::Size box = s->getContentSize();
        face->setPosition({box.width / 2, box.height / 2});
        s->addChild(std::move(face), -1);
        s->setOpacity(0);
    }
}

void PlayFeel::onEnter() {
    eng::Node::onEnter();
    eng::Audio::get()->watchEffects(this, [this](const std::string& effect) {
        if (effect == "wrong_item.mp3") refusedDrop_ = true;
    });
}

void PlayFeel::onExit() {
    // A screen leaving after the next one came (a fade) leaves that one's watch alone.
    eng::Audio::get()->unwatchEffects(this);
    eng::Node::onExit();
}

void PlayFeel::update(float) {
    const PlaySnapshot now = area_->snapshot();
    mergedNow_ = false;
    answerMerges(now);
    answerScore(now);
    answerBigMoments(now);
    answerRefusals(now);
    followHeldBrick(now);
    teach(now);
    big_->start();
    lessons_->hold(now.popup != PlayPopup::None || now.hammerMode || now.dragging);
    lessons_->start();
    last_ = now;
    lastScore_ = SCORE;
}

void PlayFeel::answerMerges(const PlaySnapshot& now) {
    for (int c = 0; c < PlaySnapshot::kColumns; ++c) {
        // A column that was free has no chain running.
        if (!last_.columnBusy[c] && !last_.cascadePending[c]) chainStep_[c] = 0;
        for (int r = 0; r < now.rows; ++r) {
            const int tag = now.tags[c][r];
            if (now.shown[c][r] && !last_.shown[c][r]) chainStep_[c] = 0;  // a landing starts anew
            const bool grew = now.shown[c][r] && last_.shown[c][r] && tag == last_.tags[c][r] + 1 && tag >= 2 &&
                              tag < rules::kTag2048;
            if (!grew) continue;
            const int step = ++chainStep_[c];
            const eng::Vec2 p = now.slotAt[c][r];
            feel::squash(this, eng::format("big_bricks_%d.png", tag), p);
            feel::burst(this, eng::format("merge_burst_%d.plist", tag), p);
            eng::Audio::get()->playAccent(eng::format("chain_step_%d.mp3", std::min(step, kChainTones)));
            // From the second merge on the combo badge rises above the brick: the score keeps to its side.
            scoredAt_ = p + eng::Vec2((step >= 2 ? 72 : 0) * design::sx(), 44 * design::sy());
            mergedNow_ = true;
        }
    }
}

void PlayFeel::answerScore(const PlaySnapshot& now) {
    const double gained = SCORE - lastScore_;
    if (gained < 1) return;
    eng::Vec2 from = at({150, 940});
    if (mergedNow_) {
        from = scoredAt_;
    } else {
        // A bomb's column or a wild card's brick: the slot that changed.
        for (int c = 0; c < PlaySnapshot::kColumns; ++c)
            for (int r = 0; r < now.rows; ++r)
                if (now.shown[c][r] != last_.shown[c][r] || now.tags[c][r] != last_.tags[c][r]) from = now.slotAt[c][r];
    }
    feel::floatScore(this, static_cast<long long>(std::llround(gained)), from);
}

void PlayFeel::answerBigMoments(const PlaySnapshot& now) {
    const int made = GameRecord::made2048();
    if (made > made2048_) {
        eng::Vec2 from = at(kMiddle);
        for (int c = 0; c < PlaySnapshot::kColumns; ++c)
            for (int r = 0; r < now.rows; ++r)
                if (last_.shown[c][r] && last_.tags[c][r] >= rules::kTag2048 - 1 && now.tags[c][r] == 0)
                    from = now.slotAt[c][r];
        feel::burst(this, "gold_burst.plist", from);
        using namespace rules::timing;
        const float atMiddle = k2048ShowSeconds + k2048ToCentreSeconds;
        const float atCounter = atMiddle + k2048GrowSeconds + k2048HoldSeconds + k2048ToCounterSeconds + k2048ShrinkSeconds;
        // The flying brick's arrivals, answered on this node's own clock.
        runAction(eng::Sequence::create(eng::DelayTime::create(atMiddle), eng::CallFunc::create([this] {
                                            feel::burst(moments_, "gold_burst.plist", at(kMiddle));
                                        }),
                                        eng::DelayTime::create(atCounter - atMiddle), eng::CallFunc::create([this] {
                                            feel::pulse(moments_, at(kCounterAt), kGoldGlow, 170);
                                            feel::burst(moments_, "merge_burst_11.plist", at(kCounterAt));
                                        })));
        big_->add({MomentQueue::Rank::Clear2048, "ribbon_2048.png", "2048 CLEARED!", at(kMomentAt), 1.3f, kMomentScale,
                   nullptr});
    }
    made2048_ = made;

    if (!bestPassed_ && bestBefore_ > 0 && SCORE > bestBefore_) {
        bestPassed_ = true;
        GameRecord::bestRaised.set(true);
        big_->add({MomentQueue::Rank::NewBest, "ribbon_best.png", "NEW BEST!", at(kMomentAt), 1.3f, kMomentScale, [this] {
                       feel::pulse(moments_, at(kBestAt), kGoldGlow, 150);
                   }});
    }

    if (now.labels.level != last_.labels.level)
        big_->add({MomentQueue::Rank::LevelUp, "", "", at(kLevelTitleAt), 0.8f, 1.0f, [this] {
                       feel::burst(moments_, "gold_burst.plist", at(kLevelTitleAt));
                       feel::pulse(moments_, at(kLevelTitleAt), kGoldGlow, 360);
                   }});
}

bool PlayFeel::onTouchBegan(eng::Vec2 touch) {
    if (isPauseGameOver || last_.popup != PlayPopup::None) return false;
    const PlaySnapshot now = area_->snapshot();
    if (around(now.currentAt, kBrickHalf).containsPoint(touch) && now.currentIdle && !now.dragging) return false;
    if (around(now.discardButtonAt, kBinHalf).containsPoint(touch)) {
        if (now.discardFill > 0 && !videoToShow()) {
            notify("No video right now. Try again in a moment");
            feel::pulse(moments_, now.discardButtonAt, kRefusalGlow, 150);
        }
        return false;
    }
    tapAt_ = touch;
    hammersAtTap_ = GameRecord::hammers();
    if (now.hammerMode)
        pendingTap_ = Tap::HammerMode;
    else if (around(now.hammerButtonAt, kHammerHalf).containsPoint(touch) && hammersAtTap_ >= 1)
        pendingTap_ = Tap::Hammer;
    return false;
}

void PlayFeel::answerRefusals(const PlaySnapshot& now) {
    if (now.dragging) lastDragBox_ = around(now.currentAt, kBrickHalf);
    if (refusedDrop_) {
        refusedDrop_ = false;
        const bool overBin = lastDragBox_.intersectsRect(around(now.discardButtonAt, kBinHalf));
        if (overBin) {
            if (now.discardFill >= 100)
                notify("No discards left: tap the bin to watch a video");
            else if (!GameRecord::tutorialDone())
                notify("Finish the first lesson to use the bin");
            feel::pulse(moments_, now.discardButtonAt, kRefusalGlow, 150);
        }
        shakeStandIn(area_->currentBrick()->getTexture(), now.currentAt, 1.06f);
    }
    // The bin's glow belongs to the drag: it goes with it.
    if (last_.dragging && !now.dragging && discardGlow_) discardGlow_->setVisible(false);

    // A hammer tap that changed nothing was refused: the button, or the place tapped, answers.
    const Tap tap = pendingTap_;
    pendingTap_ = Tap::None;
    if (tap == Tap::Hammer && !now.hammerMode && now.popup == PlayPopup::None)
        refuse(now.hammerButtonAt);
    else if (tap == Tap::HammerMode && now.hammerMode && GameRecord::hammers() == hammersAtTap_ &&
             !around(now.hammerButtonAt, kHammerHalf).containsPoint(tapAt_))
        refuse(tapAt_);
}

void PlayFeel::refuse(eng::Vec2 where) {
    feel::pulse(moments_, where, kRefusalGlow, 130);
    eng::Sprite* ring = hiddenSprite(moments_, "particle_dot.png");
    ring->setColor(kRefusalGlow);
    ring->setPosition(where);
    ring->setVisible(true);
    ring->setScale(1.4f * design::sx(), 1.4f * design::stdScaleY());
    feel::shake(ring);
    ring->runAction(eng::Sequence::create(eng::FadeTo::create(feel::kShakeSeconds, 0),
                                          eng::CallFuncN::create([](eng::Node* n) { n->removeFromParent(); })));
}

// The brick in hand shakes its head: a copy of it, a little larger so that the
// brick never shows beside it, shakes over it and goes.
void PlayFeel::shakeStandIn(const std::string& picture, eng::Vec2 where, float scale) {
    eng::Sprite* copy = hiddenSprite(liftLayer_, picture);
    copy->setPosition(where);
    copy->setScale(scale * design::sx(), scale * design::stdScaleY());
    copy->setVisible(true);
    feel::shake(copy);
    copy->runAction(eng::Sequence::create(eng::DelayTime::create(feel::kShakeSeconds),
                                          eng::CallFuncN::create([](eng::Node* n) { n->removeFromParent(); })));
}

void PlayFeel::followHeldBrick(const PlaySnapshot& now) {
    const bool held = now.dragging && now.currentShown;
    shadow_->setVisible(held);
    lifted_->setVisible(held);
    if (!held) return;
    const float lift = motion_setting::reduced() ? 1.0f : 1.08f;
    lifted_->setTexture(area_->currentBrick()->getTexture());
    lifted_->setPosition(now.currentAt + eng::Vec2(0, motion_setting::reduced() ? 0 : 6 * design::sy()));
    lifted_->setScale(lift * design::sx(), lift * design::stdScaleY());
    shadow_->setPosition(now.currentAt + eng::Vec2(10 * design::sx(), -20 * design::sy()));
}

void PlayFeel::teach(const PlaySnapshot& now) {
    const bool lesson = now.openColumns < PlaySnapshot::kColumns && !GameRecord::tutorialDone();
    for (int c = 0; c < PlaySnapshot::kColumns; ++c) veil_[c]->setVisible(lesson && c >= now.openColumns);
    hintCaption_->setVisible(lesson && !now.dragging);

    const eng::Sprite* next = area_->nextBrick();
    nextTag_->setVisible(now.next != 0 && next->getScaleX() != 0);
    nextTag_->setPosition(next->getPosition() + eng::Vec2(-92 * design::sx(), 24 * design::sy()));

    struct Lesson {
        int tag;
        const GameRecord::Entry<bool>& told;
        const char* text;
    };
    static const Lesson kLessons[] = {
        {rules::kTagWild, GameRecord::toldWildCard, "Wild card: raises a column's top brick one step"},
        {rules::kTagBomb, GameRecord::toldBomb, "Bomb: clears its column from where it lands"},
        {rules::kTagHammer, GameRecord::toldHammerBrick, "Hammer brick: drop it to get one more hammer"}};
    for (int tag : {now.current, now.next}) {
        if (!isSpecial(tag) || (tag == last_.current || tag == last_.next)) continue;
        for (const Lesson& l : kLessons)
            if (l.tag == tag) teachOnce(l.told, l.text, 3.2f);
    }
}

// The record remembers a lesson once it has been shown, not when it was
// queued: a screen left before its turn tells it next time, and no write
// falls inside a drag (lessons wait for the drag to end).
void PlayFeel::teachOnce(const GameRecord::Entry<bool>& told, const std::string& text, float seconds) {
    if (told() || queuedLessons_.count(text)) return;
    queuedLessons_.insert(text);
    lessons_->add({MomentQueue::Rank::Lesson, "caption_bar.png", text, at(kCaptionAt), seconds, 1.0f, [&told] {
                       if (!told()) told.set(true);
                   }});
}


void PlayFeel::notify(const std::string& text) {
    lessons_->interrupt({MomentQueue::Rank::Lesson, "caption_bar.png", text, at(kCaptionAt), 2.4f, 1.0f, nullptr});
}
