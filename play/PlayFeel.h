#pragma once
// The play screen's feel: how a merge lands, how a big moment is staged, how
// a refusal answers, and the first game's lessons. It watches the screen from
// outside, the way the dump does (PlayArea::snapshot(), the record, the sounds
// the rules play, the touches they are given), and answers on nodes of its
// own; it never runs an action on a node the rules read, never decides
// anything, and never delays a rule. Its layers sit between the rules' own
// nodes by their draw order:
//   veils      z 9    over the board, under the two bricks
//   shadow     z 10   under the current brick
//   this node  z 20   squash, bursts and floating scores over the board
//   lift       z 45   the held brick's lifted copy
//   captions   z 99   one-line lessons and notices, under the hand: what
//                     moves stays on top of what keeps still, so the browser
//                     can move it on a layer of its own
//   moments    z 300  2048, new best, level: over the popups
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "play/MomentQueue.h"
#include "play/PlaySnapshot.h"
#include "shell/GameRecord.h"

class PlayArea;

class PlayFeel : public eng::Node {
public:
    // Adds the feel to a play screen whose nodes are all built.
    static PlayFeel* attachTo(PlayArea* area);
    explicit PlayFeel(PlayArea* area);
    ~PlayFeel() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    void build();
    void dressComboBadges();
    // What changed since the last look, and the answer to each.
    void answerMerges(const PlaySnapshot& now);
    void answerScore(const PlaySnapshot& now);
    void answerBigMoments(const PlaySnapshot& now);
    void answerRefusals(const PlaySnapshot& now);
    void followHeldBrick(const PlaySnapshot& now);
    void teach(const PlaySnapshot& now);
    bool onTouchBegan(eng::Vec2 at);
    // A lesson on the caption line, one at a time, shown once ever.
    void teachOnce(const GameRecord::Entry<bool>& told, const std::string& text, float seconds = 2.6f);
    // A notice that answers the player now, ahead of any lesson.
    void notify(const std::string& text);
    void shakeStandIn(const std::string& picture, eng::Vec2 at, float scale);
    void refuse(eng::Vec2 at);

    PlayArea* area_;
    eng::Node* veils_ = nullptr;
    eng::Node* shadowLayer_ = nullptr;
    eng::Node* liftLayer_ = nullptr;
    eng::Node* captions_ = nullptr;
    eng::Node* moments_ = nullptr;
    eng::Sprite* shadow_ = nullptr;
    eng::Sprite* lifted_ = nullptr;
    eng::Node* nextTag_ = nullptr;
    eng::Sprite* veil_[PlaySnapshot::kColumns]{};
    eng::Node* hintCaption_ = nullptr;
    eng::Node* discardGlow_ = nullptr;
    std::unique_ptr<MomentQueue> big_;
    std::unique_ptr<MomentQueue> lessons_;
    std::set<std::string> queuedLessons_;

    PlaySnapshot last_;
    double lastScore_ = 0;
    float bestBefore_ = 0;
    bool bestPassed_ = false;
    int made2048_ = 0;
    // Merges of the running chain, per column.
    int chainStep_[PlaySnapshot::kColumns]{};
    // Where the merges of this look were, for the score that floats up.
    eng::Vec2 scoredAt_;
    bool mergedNow_ = false;
    // The brick's box in the last look of a drag, and sounds the rules played since.
    eng::Rect lastDragBox_;
    bool refusedDrop_ = false;
    // A tap on the hammer button or the bin that the next look judges.
    enum class Tap { None, Hammer, HammerMode, Bin };
    Tap pendingTap_ = Tap::None;
    eng::Vec2 tapAt_;
    int hammersAtTap_ = 0;
    uint64_t listener_ = 0;
};
