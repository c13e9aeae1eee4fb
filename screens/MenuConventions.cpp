/*
 * Supplies the pieces the menu screens are assembled from, as free functions around a few globals.
 * A touch listener writes the touch position to `location` and only then runs the screen's
 * handler, which asks isHit, isIdle and isReady whether a button may react. The sound functions
 * keep the button picture and the engine volumes in step with SFX. placeScoreCard combines the
 * placing and sound helpers into the part that two screens share.
 */
#include "screens/MenuConventions.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Format.h"
#include "board/BoardRules.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace menu {

namespace {
// Music plays quieter than the effects, which go to 1.0 when sound is on.
constexpr float kMusicVolume = 0.4f;
constexpr float kPopInFactor = 3.0f;
constexpr float kPopInSeconds = 0.1f;
}  // namespace

float standardScaleX() { return design::stdScaleX(); }
float standardScaleY() { return design::stdScaleY(); }

void setStandardScale(eng::Node* node) { node->setScale(standardScaleX(), standardScaleY()); }

void setFullScreenScale(eng::Node* node) { node->setScale(design::sx(), design::sy()); }

// The screen owns the new sprite. The returned pointer is for later use by the screen and holds
// only as long as the sprite stays its child.
eng::Sprite* placeSprite(eng::Node* screen, const std::string& file, float x, float y, int z) {
    auto* s = screen->addChild(eng::Sprite::create(file), z);
    s->setPosition(design::pos(x, y));
    setStandardScale(s);
    return s;
}

eng::Label* placeLabel(eng::Node* screen, const std::string& text, float size, float x, float y, eng::Color3B colour) {
    auto* l = screen->addChild(eng::Label::createWithTTF(text, kFont, size));
    l->setPosition(design::pos(x, y));
    setStandardScale(l);
    l->setColor(colour);
    return l;
}

void listenForTouches(eng::Layer* screen, std::function<void()> onBegan, bool swallow) {
    auto track = [screen](eng::Touch* t) { location = screen->convertToNodeSpace(t->getLocation()); };
    eng::TouchListener l;
    // The position is stored before onBegan runs, because the handler's isHit tests read
    // `location`. In the other order they would test the previous touch.
    l.onTouchBegan = [track, began = std::move(onBegan)](eng::Touch* t) {
        track(t);
        if (began) began();
        return true;
    };
    l.onTouchMoved = track;
    l.onTouchEnded = track;
    l.swallowTouches = swallow;
    eng::Director::getInstance()->getEventDispatcher()->addTouchListener(std::move(l), screen);
}

// A null button counts as not hit, so a condition that starts with isHit can go on to isIdle or
// isReady, which dereference without a check.
bool isHit(const eng::Node* button) { return button && button->getBoundingBox().containsPoint(location); }

bool isIdle(const eng::Node* node) { return node->getNumberOfRunningActions() == 0; }

// 254 looks the same as 255 on screen, so the opacity serves as a flag that needs no extra field.
bool isReady(const eng::Node* button) { return button->getOpacity() == kReadyOpacity; }

// Only the last step makes the button ready again. If the sequence is stopped early, the button
// stays at 254 and isReady keeps refusing it.
eng::ActionPtr pressFeedbackBusy(float d) {
    return eng::Sequence::create(eng::FadeTo::create(0, kBusyOpacity), pressSteps(d),
                                 eng::FadeTo::create(0, kReadyOpacity));
}

// The action does not hide the node itself: the caller sets scale 0 before running it, or the node
// stands at its old size through the delay. With a delay of 0.15 s the node jumps to triple size
// at 0.15 s and has settled at 0.25 s.
eng::ActionPtr popIn(float delay) {
    const float x = standardScaleX(), y = standardScaleY();
    return eng::Sequence::create(eng::DelayTime::create(delay),
                                 eng::ScaleTo::create(0, kPopInFactor * x, kPopInFactor * y),
                                 eng::ScaleTo::create(kPopInSeconds, x, y));
}

void stopForBackKey(eng::Node* screen) {
    screen->unscheduleAllCallbacks();
    eng::Audio::get()->stopAllEffects();
}

void clickedSound() { eng::Audio::get()->playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f); }

// Off stays off for the next screen too, until something switches it on again.
void setInputEnabled(bool on) { eng::Director::getInstance()->getEventDispatcher()->setEnabled(on); }

const char* soundImage(const SoundButtonLook& look) { return SFX ? look.onImage : look.offImage; }

void applySound(const SoundButtonLook& look) {
    auto* audio = eng::Audio::get();
    audio->setEffectsVolume(SFX ? 1.0f : 0.0f);
    if (look.withMusic) audio->setBackgroundMusicVolume(SFX ? kMusicVolume : 0.0f);
}

// Callers test isReady first: the button is busy for 0.4 + 0.5 = 0.9 s, so a quick second tap does
// not flip the setting back. Switching off plays no tap sound.
void toggleSound(eng::Sprite* button, const SoundButtonLook& look) {
    button->runAction(pressFeedbackBusy(0.5f));
    auto* audio = eng::Audio::get();
    if (SFX) {
        button->setTexture(look.offImage);
        SFX = false;
        audio->setEffectsVolume(0.0f);
        if (look.withMusic) audio->setBackgroundMusicVolume(0.0f);
        return;
    }
    // Here the effects volume is still 0 from the time sound was off. With tapBeforeRaise false
    // the tap starts after the volume is back at 1.0.
    if (look.tapBeforeRaise) clickedSound();
    button->setTexture(look.onImage);
    SFX = true;
    audio->setEffectsVolume(1.0f);
    if (look.withMusic) audio->setBackgroundMusicVolume(kMusicVolume);
    if (!look.tapBeforeRaise) clickedSound();
}

ScoreCard placeScoreCard(eng::Layer* screen, const SoundButtonLook& sound, const ScoreCardLayout& layout) {
    // With SCORE 120 and a stored best of 100, the record becomes 120 and the best label below
    // reads that new value.
    if (SCORE > GameRecord::bestScore()) GameRecord::bestScore.set(SCORE);
    ScoreCard card;
    card.background = screen->addChild(eng::Sprite::create(eng::format("g_bg_%d.png", flgBg)));
    card.background->setPosition(design::pos(384, 512));
    setFullScreenScale(card.background);

    card.homeButton = placeSprite(screen, "g_home_button.png", 50, 980, layout.homeZ);
    card.soundButton = placeSprite(screen, soundImage(sound), 718, 980);
    applySound(sound);

    card.level = placeLabel(screen, eng::format("LEVEL %d", GameRecord::level()), layout.levelSize, 384, layout.levelY,
                            kWhite);
    card.title = placeLabel(screen, layout.title, layout.titleSize, 384, layout.titleY, layout.titleColour);
    card.score = placeLabel(screen, rules::scoreText(GameRecord::score(), SCORE), layout.scoreSize, 384,
                            layout.scoreY, kWhite);
    card.cup = placeSprite(screen, "cup_pause.png", 280, layout.bestY + 4);
    const float best = GameRecord::bestScore();
    card.best = placeLabel(screen, rules::scoreText(best, best), 55, 360, layout.bestY, kGold);
    // Anchored at its left edge, the number starts at x 360 and grows to the right. Centred, a
    // long score would spread back towards the cup at 280.
    card.best->setAnchorPoint({0, 0.5f});
    return card;
}

}  // namespace menu
