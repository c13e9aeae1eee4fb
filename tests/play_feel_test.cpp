// The feel of play: what a merge, a big moment, a refusal and the first game
// show and ring, that it all ends, and that the rules hear none of it.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "host/StateDump.h"
#include "play/MomentQueue.h"
#include "screens/GameOver.h"
#include "shell/MotionSetting.h"
#include "tests/PlayFixture.h"

namespace {

void walk(const eng::Node* n, const std::function<void(const eng::Node*)>& f) {
    f(n);
    for (const eng::Node* c : n->getChildren()) walk(c, f);
}

// Sprites of that picture drawn now (visible and not squashed to nothing all
// the way up, not faded out), but for those named.
int drawn(const eng::Node* root, const std::string& picture, std::vector<const eng::Node*> besides = {}) {
    int n = 0;
    walk(root, [&](const eng::Node* node) {
        const auto* s = dynamic_cast<const eng::Sprite*>(node);
        if (!s || s->getTexture() != picture || s->getOpacity() == 0) return;
        if (std::find(besides.begin(), besides.end(), node) != besides.end()) return;
        for (const eng::Node* up = s; up; up = up->getParent())
            if (!up->isVisible() || up->getScaleX() == 0 || up->getScaleY() == 0) return;
        ++n;
    });
    return n;
}

// Decorative texts drawn now (the feel's captions, notices, ribbons and scores).
int said(const eng::Node* root, const std::string& text) {
    int n = 0;
    walk(root, [&](const eng::Node* node) {
        const auto* l = dynamic_cast<const eng::Label*>(node);
        if (!l || !l->isDecorative() || l->getString() != text || l->getOpacity() == 0) return;
        for (const eng::Node* up = l; up; up = up->getParent())
            if (!up->isVisible() || up->getScaleX() == 0 || up->getScaleY() == 0) return;
        ++n;
    });
    return n;
}

int nodes(const eng::Node* root) {
    int n = 0;
    walk(root, [&](const eng::Node*) { ++n; });
    return n;
}

int running(const eng::Node* root) {
    int n = 0;
    walk(root, [&](const eng::Node* node) { n += node->getNumberOfRunningActions(); });
    return n;
}

std::vector<std::string> accents() { return eng::Audio::get()->takePlayedAccents(); }

}  // namespace

class FeelOfPlay : public PlayTest {
protected:
    void TearDown() override {
        motion_setting::setReduced(false);
        PlayTest::TearDown();
    }
    void dropBrick(int column, int brick) {
        giveCurrent(brick);
        dropOn(column);
    }
    int shows(const std::string& picture) const { return drawn(play_, picture); }
    int says(const std::string& text) const { return said(play_, text); }
    // Pictures of bricks that are neither on the board nor in hand: the feel's copies.
    int copies(const std::string& picture) const {
        std::vector<const eng::Node*> rules{play_->currentBrick(), play_->nextBrick()};
        for (int c = 0; c < PlayArea::kColumns; ++c)
            for (int r = 0; r < indexLast; ++r) rules.push_back(in().slot[c][r]);
        return drawn(play_, picture, rules);
    }
    static int emitters(const eng::Node* root) {
        int n = 0;
        walk(root, [&](const eng::Node* node) { n += dynamic_cast<const eng::ParticleSystem*>(node) != nullptr; });
        return n;
    }
};

TEST_F(FeelOfPlay, EachStepOfAChainRingsAHigherToneOverTheRulesOwnSounds) {
    setColumn(0, {5, 4, 3, 2});
    start();
    accents();
    dropBrick(0, 2);
    wait(3.2);
    // 4 on 4, 8 on 8, 16 on 16, 32 on 32.
    EXPECT_EQ(accents(), (std::vector<std::string>{"chain_step_1.mp3", "chain_step_2.mp3", "chain_step_3.mp3",
                                                   "chain_step_4.mp3"}));
    EXPECT_EQ(count(effects(), "push.mp3"), 5) << "the landing and the four merges, as before";
    EXPECT_EQ(tags(0)[0], 6);
}

TEST_F(FeelOfPlay, AMergeShowsItsBurstAndScoreAndEverythingEndsAgain) {
    setColumn(1, {3, 2});
    start();
    const int nodesBefore = nodes(play_), runningBefore = running(play_), emittersBefore = emitters(play_);
    dropBrick(1, 2);
    wait(0.62);
    // The merged 8 squashes on a copy of its own and floats "+8".
    EXPECT_EQ(copies("big_bricks_3.png"), 1);
    EXPECT_EQ(shows("brick_flash.png"), 1);
    EXPECT_GT(emitters(play_), emittersBefore) << "the burst";
    EXPECT_EQ(says("+8"), 2) << "gold over its dark copy";
    EXPECT_EQ(in().slot[1][1]->getScaleX(), design::sx()) << "the rules' brick keeps its scale";
    wait(1.5);
    wait(1.5);
    // A still board again: the decoration has removed itself and runs nothing.
    EXPECT_EQ(nodes(play_), nodesBefore);
    EXPECT_EQ(running(play_), runningBefore);
}

TEST_F(FeelOfPlay, MomentsOfOneStepShowOneAfterAnotherInTheirOrder) {
    director()->runWithScene(eng::Scene::create());
    eng::Node* layer = director()->getRunningScene()->addChild(eng::Node::create());
    MomentQueue queue(layer);
    queue.add({MomentQueue::Rank::LevelUp, "ribbon_best.png", "level", {}, 1.0f, 1.0f, nullptr});
    queue.add({MomentQueue::Rank::NewBest, "ribbon_best.png", "best", {}, 1.0f, 1.0f, nullptr});
    queue.add({MomentQueue::Rank::Clear2048, "ribbon_2048.png", "2048", {}, 1.0f, 1.0f, nullptr});
    queue.start();
    const struct {
        double at;
        const char* showing;
    } kSeen[] = {{0.1, "2048"}, {1.1, "best"}, {2.1, "level"}};
    double t = 0;
    for (const auto& seen : kSeen) {
        wait(seen.at - t);
        t = seen.at;
        for (const char* text : {"2048", "best", "level"})
            EXPECT_EQ(said(layer, text), text == std::string(seen.showing) ? 1 : 0) << text << " at " << t;
    }
    wait(1.0);
    EXPECT_FALSE(queue.showing());
    EXPECT_EQ(running(layer), 0);
}

TEST_F(FeelOfPlay, A2048ThatLevelsUpIsShownOverThePopupAndThenTheLevel) {
    // 8 onto a full column 1024 .. 8 raises the top to 16 and chains to 2048,
    // crossing the end of stage 1 at the last merge.
    setColumn(0, {10, 9, 8, 7, 6, 5, 4, 3});
    store()->setFloatForKey("globleHighScore", 50);
    start();
    dropBrick(0, 3);
    for (int i = 0; i < 8 * 36 && snap().popup == PlayPopup::None; ++i) frames(1);
    ASSERT_EQ(snap().popup, PlayPopup::LevelUp);
    frames(2);
    EXPECT_EQ(says("2048 CLEARED!"), 1) << "the clearance comes first, over the popup";
    EXPECT_EQ(says("NEW BEST!"), 0) << "the best was passed long before, and shown then";
    EXPECT_TRUE(GameRecord::bestRaised());
}

TEST_F(FeelOfPlay, TheBinRefusedForWantOfDiscardsSaysSoAndItsGlowEndsWithTheDrag) {
    store()->setIntegerForKey("globleflgAdsCnt", 1);
    start();
    giveCurrent(2);
    dragTo(in().discardButton->getPosition());
    wait(1.0);  // the next brick is dealt into the hand
    ASSERT_EQ(snap().discardFill, 100) << "the second discard is taken";
    giveCurrent(2);
    hold(in().discardButton->getPosition());
    ASSERT_FALSE(in().discardGlow->isVisible()) << "a full bin does not glow";
    effects();
    up(fingerFor(in().discardButton->getPosition()));
    frames(2);
    EXPECT_EQ(effects(), std::vector<std::string>{"wrong_item.mp3"});
    EXPECT_EQ(says("No discards left: tap the bin to watch a video"), 1);
    EXPECT_EQ(copies("big_bricks_2.png"), 1) << "the brick in hand shakes on a copy";
}

TEST_F(FeelOfPlay, TheBinsGlowGoesWhenTheDragEndsElsewhere) {
    start();
    giveCurrent(2);
    hold(in().discardButton->getPosition());
    ASSERT_TRUE(in().discardGlow->isVisible());
    move(fingerFor({384, 980}));
    frames(1);
    up(fingerFor({384, 980}));
    frames(2);
    EXPECT_FALSE(in().discardGlow->isVisible());
}

TEST_F(FeelOfPlay, ATapOnTheBinWithNoVideoToShowSaysSo) {
    store()->setIntegerForKey("globleflgAdsCnt", 2);
    start();
    effects();
    down(in().discardButton->getPosition());
    frames(1);
    up(in().discardButton->getPosition());
    frames(2);
    EXPECT_EQ(says("No video right now. Try again in a moment"), 1);
    EXPECT_TRUE(effects().empty()) << "the rules stay silent, as before";
}

TEST_F(FeelOfPlay, AHammerTapTheRulesRefuseAnswersAtTheButton) {
    setColumn(2, {3, 2});
    start();
    dropBrick(2, 2);  // column 2's chain runs: the hammer button stays shut
    frames(2);
    down(in().hammerButton->getPosition());
    frames(1);
    up(in().hammerButton->getPosition());
    frames(2);
    ASSERT_FALSE(snap().hammerMode);
    int red = 0;
    walk(play_, [&](const eng::Node* n) {
        const auto* s = dynamic_cast<const eng::Sprite*>(n);
        if (s && s->getTexture() == "particle_dot.png" && s->getColor() == eng::Color3B{255, 70, 70}) ++red;
    });
    EXPECT_GE(red, 1);
}

TEST_F(FeelOfPlay, TheFirstGameVeilsTheShutColumnsAndSaysWhatToDo) {
    firstPlay();
    start();
    EXPECT_EQ(snap().openColumns, 1);
    EXPECT_EQ(shows("column_veil.png"), 3);
    EXPECT_EQ(says("Drag the brick into the first column"), 1);
    EXPECT_EQ(says("Hammer: tap it, then tap a top brick to crush it"), 0) << "no other lesson during the first one";
    // Two drops on column 0 end the lesson: every column opens.
    for (int k = 0; k < 2; ++k) {
        dropOn(0);
        wait(1.6);
    }
    ASSERT_EQ(snap().openColumns, 4);
    EXPECT_EQ(shows("column_veil.png"), 0);
    EXPECT_EQ(says("Drag the brick into the first column"), 0);
}

TEST_F(FeelOfPlay, EachSpecialBrickAndPowerUpIsExplainedOnceEver) {
    start();
    wait(0.1);
    EXPECT_EQ(says("Hammer: tap it, then tap a top brick to crush it"), 1);
    EXPECT_TRUE(GameRecord::toldHammer());
    EXPECT_FALSE(GameRecord::toldBin()) << "remembered once shown, not before";
    wait(2.6);
    EXPECT_EQ(says("Bin: drop a brick on it to throw the brick away"), 1) << "the bin's lesson after the hammer's";
    EXPECT_TRUE(GameRecord::toldBin());
    wait(2.6);
    giveCurrent(PlayArea::kTagWild);
    frames(2);
    EXPECT_EQ(says("Wild card: raises a column's top brick one step"), 1);
    EXPECT_TRUE(GameRecord::toldWildCard());
    EXPECT_FALSE(GameRecord::toldBomb());
    // A new screen tells none of them again.
    build();
    wait(0.8);
    for (const char* caption : {"Hammer: tap it, then tap a top brick to crush it",
                                "Bin: drop a brick on it to throw the brick away",
                                "Wild card: raises a column's top brick one step"})
        EXPECT_EQ(says(caption), 0) << caption;
    // The next brick wears its tag.
    EXPECT_EQ(says("NEXT"), 1);
}

TEST_F(FeelOfPlay, ANewBestIsMarkedOnceAndBannedOnTheGameOverScreen) {
    const struct {
        float bestBefore;
        bool raised;
    } kCases[] = {{5, true}, {0, false}, {1000, false}};
    for (const auto& k : kCases) {
        SetUp();  // each case from a fresh install
        setColumn(1, {3, 2});
        store()->setFloatForKey("globleHighScore", k.bestBefore);
        start();
        dropBrick(1, 2);
        wait(0.7);  // 4 on 4 scores 8
        EXPECT_EQ(GameRecord::bestRaised(), k.raised) << "best before " << k.bestBefore;
        EXPECT_EQ(says("NEW BEST!"), k.raised ? 1 : 0) << "best before " << k.bestBefore;
        director()->reset();
        director()->runWithScene(GameOver::createScene());
        frames(90);  // both pop in once the fade from the board would be over
        eng::Node* screen = director()->getRunningScene();
        EXPECT_EQ(said(screen, "NEW BEST!"), k.raised ? 1 : 0) << "best before " << k.bestBefore;
        EXPECT_EQ(said(screen, "The board is full"), 1);
        EXPECT_FALSE(GameRecord::bestRaised()) << "the banner is shown once";
    }
}

TEST_F(FeelOfPlay, UnderReducedMotionAMergeFlashesWithoutSquashRiseOrParticles) {
    motion_setting::setReduced(true);
    setColumn(1, {3, 2});
    start();
    const int emittersBefore = emitters(play_);
    dropBrick(1, 2);
    wait(0.62);
    EXPECT_EQ(shows("brick_flash.png"), 1);
    EXPECT_EQ(copies("big_bricks_3.png"), 0) << "no squashing copy";
    EXPECT_EQ(emitters(play_), emittersBefore) << "no burst";
    eng::Node* score = nullptr;
    walk(play_, [&](const eng::Node* n) {
        const auto* l = dynamic_cast<const eng::Label*>(n);
        if (l && l->isDecorative() && l->getString() == "+8") score = n->getParent();
    });
    ASSERT_NE(score, nullptr) << "the score still shows";
    const float y = score->getPositionY();
    wait(0.2);
    EXPECT_EQ(score->getPositionY(), y) << "and keeps its place";
}

TEST_F(FeelOfPlay, TheComboBadgesWearTheirOwnFaceAndTheCounterKeepsItsPicture) {
    start();
    auto face = [](const eng::Node* n) {
        for (const eng::Node* c : n->getChildren())
            if (const auto* s = dynamic_cast<const eng::Sprite*>(c); s && s->getTexture() == "combo_badge.png") return true;
        return false;
    };
    for (int r = 0; r < indexLast; ++r) {
        EXPECT_EQ(in().comboBadge[2][r]->getOpacity(), 0) << "row " << r;
        EXPECT_TRUE(face(in().comboBadge[2][r])) << "row " << r;
    }
    EXPECT_EQ(in().counterBox->getOpacity(), 255);
    EXPECT_FALSE(face(in().counterBox));
}

TEST_F(FeelOfPlay, TheDumpKeepsTheRulesTextsAndSoundsAndListsTheDecorationApart) {
    setColumn(1, {3, 2});
    start();
    state_dump::json({});  // what came before the drop
    dropBrick(1, 2);
    wait(0.62);
    const std::string dump = state_dump::json({});
    EXPECT_NE(dump.find("\"sounds\":[\"push.mp3\",\"push.mp3\"]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"accents\":[\"chain_step_1.mp3\"]"), std::string::npos);
    const size_t texts = dump.find("\"texts\":"), decor = dump.find("\"decorTexts\":");
    ASSERT_NE(texts, std::string::npos);
    ASSERT_NE(decor, std::string::npos);
    const std::string screenTexts = dump.substr(texts, dump.find(']', texts) - texts);
    const std::string decorTexts = dump.substr(decor, dump.find(']', decor) - decor);
    EXPECT_EQ(screenTexts.find("+8"), std::string::npos) << "the floating score is none of the screen's texts";
    EXPECT_NE(decorTexts.find("\"+8\""), std::string::npos) << decorTexts;
}

TEST(EffectWatch, AScreenLeavingAfterTheNextOneCameLeavesThatOnesWatchAlone) {
    eng::Audio* audio = eng::Audio::get();
    audio->reset();
    std::vector<std::string> oldHeard, newHeard;
    int oldScreen = 0, newScreen = 0;
    audio->watchEffects(&oldScreen, [&](const std::string& e) { oldHeard.push_back(e); });
    audio->watchEffects(&newScreen, [&](const std::string& e) { newHeard.push_back(e); });
    audio->unwatchEffects(&oldScreen);  // the old screen's fade ends after the new one came
    audio->playEffect("wrong_item.mp3");
    EXPECT_TRUE(oldHeard.empty());
    EXPECT_EQ(newHeard, std::vector<std::string>{"wrong_item.mp3"});
    audio->unwatchEffects(&newScreen);
    audio->playEffect("push.mp3");
    EXPECT_EQ(newHeard.size(), 1u);
    audio->reset();
}
