#include "tests/soak/Monkey.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play/PlayArea.h"
#include "tests/PlayAreaAccess.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "shell/ThemeTable.h"

namespace soak {

namespace {

constexpr float kWidth = 768, kHeight = 1024;

PlayArea* playOnTop() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getName() != "PlayArea" || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<PlayArea*>(scene->getChildren().front());
}

// Where a finger could aim on the screen on top: the middle of every picture
// and menu item that is drawn (visible all the way up, not squashed to nothing,
// on the screen) and is not a full-screen background.
void collectTargets(const eng::Node* n, std::vector<eng::Vec2>& out) {
    if (!n->isVisible()) return;
    if (dynamic_cast<const eng::Sprite*>(n) || dynamic_cast<const eng::MenuItemImage*>(n)) {
        const eng::Size size = n->getContentSize();
        const eng::Rect box = eng::transformRect(eng::Rect(0, 0, size.width, size.height), n->nodeToWorldTransform());
        const bool drawn = box.size.width > 1 && box.size.height > 1;
        const bool onScreen = box.midX() >= 0 && box.midX() <= kWidth && box.midY() >= 0 && box.midY() <= kHeight;
        const bool background = box.size.width * box.size.height > 0.5f * kWidth * kHeight;
        if (drawn && onScreen && !background) out.push_back({box.midX(), box.midY()});
    }
    for (const eng::Node* c : n->getChildren()) collectTargets(c, out);
}

// The row a brick dropped on the column would take now.
int landingRow(PlayArea* play, int c) {
    for (int r = 0; r < indexLast; ++r) {
        const eng::Sprite* s = PlayAreaAccess(*play).slot[c][r];
        if (s->getScaleX() == 0 || s->getTag() == 0) return r;
    }
    return indexLast - 1;
}

}  // namespace

int Monkey::roll(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

float Monkey::between(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(rng_() % 1000001) / 1000000.0f;
}

eng::Vec2 Monkey::anywhere() { return {between(-20, kWidth + 20), between(-20, kHeight + 20)}; }

eng::Vec2 Monkey::jitter(eng::Vec2 p, float by) { return {p.x + between(-by, by), p.y + between(-by, by)}; }

void Monkey::prepareRecord() {
    if (seed_ % 3 == 1) return;
    in_.storeBool("FirstTimeLaunch", true);
    in_.storeBool("FirstTimeLaunchHand", true);
    const int stage = 1 + roll(6);
    const float score = rules::stageStartScore(stage) +
                        between(0.5f, 0.98f) * (10.0f * static_cast<float>(stage) + 40.0f) * 100.0f;
    in_.storeInt("globleProgrssScore", stage);
    in_.storeInt("globleLvl", stage + roll(5));
    in_.storeFloat("globleScore", std::round(score));
    in_.storeFloat("globleHighScore", std::round(score) + static_cast<float>(roll(3) * 5000));
    in_.storeInt("globleHammer", roll(4));
    in_.storeInt("globleflgAdsCnt", roll(3));
    in_.storeInt("globle2048Count", roll(3));
    in_.storeInt("globleExtraCard", roll(3));
    in_.storeInt("globleBg", 1 + roll(themes::kCount));
    in_.storeBool("flgExtra1", roll(2) == 0);
    in_.storeBool("flgExtra2", roll(2) == 0);
    in_.storeBool("flgExtra3", roll(2) == 0);
    for (int c = 0; c < GameRecord::kColumns; ++c) {
        const int height = roll(8);
        int below = 0;
        for (int r = 0; r < GameRecord::kStoredRows; ++r) {
            int v = 0;
            if (r < height) {
                // Bigger towards the bottom, never equal to the brick below.
                do v = std::max(1, 10 - r - roll(4)); while (v == below);
            }
            in_.storeInt(GameRecord::cardKey(c, r), v);
            in_.storeInt(GameRecord::rocketKey(c, r), 0);
            below = v;
        }
    }
}

void Monkey::step() {
    if (in_.stopped()) return;
    if (plugin::Simulation::presenting())
        adStep();
    else if (PlayArea* play = playOnTop())
        playStep(play);
    else
        menuStep();
    pause();
}

void Monkey::pause() {
    const int r = roll(100);
    if (r < 62)
        in_.frames(static_cast<uint64_t>(roll(10)));
    else if (r < 88)
        in_.frames(static_cast<uint64_t>(10 + roll(50)));
    else if (r < 99)
        in_.frames(static_cast<uint64_t>(60 + roll(180)));
    else
        in_.frames(static_cast<uint64_t>(300 + roll(900)));
}

void Monkey::adStep() {
    // An ad covers the game: the thumb can only end it, or leave the app for a while.
    const int r = roll(100);
    if (r < 35) {
        const int how = roll(4);
        in_.endAd(how < 2 ? plugin::AdEnd::Watched : how == 2 ? plugin::AdEnd::Closed : plugin::AdEnd::Failed);
    } else if (r < 40) {
        common(52);  // background and back
    } else if (r < 50) {
        common(60);  // a network switched on or off
    }
}

void Monkey::playStep(PlayArea* play) {
    if (roll(100) < focus_) {
        dropOnColumn(play);
        return;
    }
    const int r = roll(100);
    if (r < 20) {
        dropOnColumn(play);
    } else if (r < 54) {
        dragBrick(play, jitter(PlayAreaAccess(*play).discardButton->getPosition(), 20));
    } else if (r < 56) {
        dragBrick(play, anywhere());
    } else if (r < 59) {
        // Hammer mode and a blow at the top brick of some column.
        // Both places are taken now: the screen may be gone once frames have run.
        const int c = roll(PlayArea::kColumns);
        const int top = std::max(0, landingRow(play, c) - 1);
        const eng::Vec2 button = play->convertToWorldSpace(PlayAreaAccess(*play).hammerButton->getPosition());
        const eng::Vec2 brick = play->convertToWorldSpace(PlayAreaAccess(*play).slotPos[c][top]);
        in_.tap(jitter(button, 10));
        in_.frames(static_cast<uint64_t>(roll(30)));
        in_.tap(jitter(brick, 10));
    } else if (r < 70) {
        tapSomething();
    } else {
        // Mostly taps and drags; the back key and the ad switches less often
        // than on the menus, so games get long.
        static const int kinds[] = {0, 10, 20, 30, 45, 53, 60, 70, 85, 90, 95};
        common(kinds[roll(sizeof kinds / sizeof kinds[0])]);
    }
}

void Monkey::menuStep() {
    if (roll(100) < 55)
        tapSomething();
    else
        common(roll(100));
}

void Monkey::common(int r) {
    if (r < 25) {
        in_.tap(anywhere());
    } else if (r < 40) {
        dragAnywhere();
    } else if (r < 50) {
        in_.backKey();
    } else if (r < 58) {
        in_.background();
        in_.frames(static_cast<uint64_t>(roll(300)));
        in_.foreground();
    } else if (r < 78) {
        const plugin::Network n[] = {plugin::Network::AdMob, plugin::Network::UnityAds, plugin::Network::Fyber};
        in_.serve(n[roll(3)], roll(2) == 0);
    } else if (r < 86) {
        // With nothing on screen a stray end does nothing.
        in_.endAd(static_cast<plugin::AdEnd>(roll(3)));
    } else if (r < 94) {
        // A long press that wanders off.
        in_.down(anywhere());
        in_.frames(static_cast<uint64_t>(roll(120)));
        in_.up(anywhere());
    } else {
        in_.frames(static_cast<uint64_t>(roll(600)));
    }
}

void Monkey::tapSomething() {
    std::vector<eng::Vec2> targets;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) collectTargets(scene, targets);
    if (targets.empty()) {
        in_.tap(anywhere());
        return;
    }
    const eng::Vec2 at = jitter(targets[static_cast<size_t>(roll(static_cast<int>(targets.size())))], 8);
    // Now and then the finger rests a while before it lifts.
    if (roll(5) == 0) {
        in_.down(at);
        in_.frames(static_cast<uint64_t>(2 + roll(40)));
        in_.up(at);
    } else {
        in_.tap(at);
    }
}

void Monkey::dragAnywhere() {
    eng::Vec2 p = anywhere();
    in_.down(p);
    const int moves = 1 + roll(6);
    for (int i = 0; i < moves; ++i) {
        in_.frames(static_cast<uint64_t>(roll(4)));
        p = jitter(p, 150);
        in_.move(p);
    }
    in_.frames(static_cast<uint64_t>(roll(3)));
    in_.up(p);
}

void Monkey::dragBrick(PlayArea* play, eng::Vec2 brickAt) {
    // Mostly the thumb waits for the brick to settle after its deal; now and
    // then it grabs at a moving one.
    for (int i = 0; i < 90 && roll(10) != 0 && play->currentBrick()->getNumberOfRunningActions() != 0; ++i) {
        in_.frames(1);
        play = playOnTop();
        if (!play) return;
    }
    const eng::Vec2 from = play->convertToWorldSpace(play->currentBrick()->getPosition());
    const eng::Vec2 finger = play->convertToWorldSpace(PlayArea::fingerUnderBrick(brickAt));
    in_.down(jitter(from, 15));
    in_.frames(static_cast<uint64_t>(1 + roll(2)));
    const int steps = 1 + roll(4);
    for (int i = 1; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        in_.move(jitter(from + (finger - from) * t, 20));
        in_.frames(static_cast<uint64_t>(1 + roll(2)));
    }
    in_.move(finger);
    // Usually held over the target a frame or more, so the update can aim; sometimes let go at once.
    in_.frames(static_cast<uint64_t>(roll(10) == 0 ? 0 : 1 + roll(3)));
    in_.up(finger);
}

void Monkey::dropOnColumn(PlayArea* play) {
    const int open = std::clamp(PlayAreaAccess(*play).openColumns, 1, PlayArea::kColumns);
    int c = roll(roll(8) == 0 ? PlayArea::kColumns : open);
    if (roll(100) < skill_) {
        // A fair player: onto an equal brick if there is one, else onto the
        // smallest brick above it, else into an empty column; never onto a full one.
        const int current = play->currentBrick()->getTag();
        int best = -100000;
        for (int k = 0; k < open; ++k) {
            const int row = landingRow(play, k);
            const eng::Sprite* landing = PlayAreaAccess(*play).slot[k][row];
            const bool full = (landing->getScaleX() != 0) && landing->getTag() != 0;
            const eng::Sprite* onto = full ? landing : row > 0 ? PlayAreaAccess(*play).slot[k][row - 1] : nullptr;
            const int below = onto && (onto->getScaleX() != 0) ? onto->getTag() : 0;
            int value;
            if (current >= PlayArea::kTagWild)
                value = current == PlayArea::kTagBomb ? row : full ? -1000 : below;
            else if (below == current)
                value = 1000 + row;
            else if (full)
                value = -1000;
            else if (below == 0)
                value = 100;
            else if (below > current)
                value = 500 - 10 * (below - current) - row;
            else
                value = -10 * (current - below) - row;
            // A column still busy with its cascade takes nothing yet.
            if (PlayAreaAccess(*play).boardBusy[k]) value -= 5000;
            value = value * 4 + roll(4);
            if (value > best) {
                best = value;
                c = k;
            }
        }
    }
    dragBrick(play, jitter(PlayAreaAccess(*play).slotPos[c][landingRow(play, c)], roll(4) == 0 ? 40 : 6));
}

}  // namespace soak
