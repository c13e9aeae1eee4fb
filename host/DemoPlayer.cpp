#include "host/DemoPlayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "host/AdOverlay.h"
#include "host/ScreenLookup.h"
#include "play/PlayArea.h"
#include "shell/Globals.h"

namespace {

using screen_lookup::findPicture;
using screen_lookup::worldCentre;

// The player's own touch id, apart from the mouse's (0) and the fingers' (1..),
// so a person's clicks during a demo do not tangle with its drags.
constexpr int kTouchId = 90;

// Bricks on the board from which it makes a telling picture.
constexpr int kBoardPictureBricks = 10;

// The play screen running when a planned command falls due (the one it was
// planned on may have gone), if any.
PlayArea* playScreenNow() {
    auto* director = eng::Director::getInstance();
    return director->inTransition() ? nullptr : screen_lookup::playAreaOf(director->getRunningScene());
}

bool buttonReady(const eng::Node* n) { return n && n->getNumberOfRunningActions() == 0 && n->getOpacity() == 255; }

std::string boardSignature(const PlaySnapshot& play) {
    std::string sig;
    for (int c = 0; c < PlaySnapshot::kColumns; ++c)
        for (int r = 0; r < play.rows; ++r) {
            sig += std::to_string(play.shown[c][r] && play.tags[c][r] != 0 ? play.tags[c][r] : 0);
            sig += ',';
        }
    sig += '|';
    sig += std::to_string(play.current);
    sig += '|';
    sig += std::to_string(play.next);
    return sig;
}

bool playIdle(const PlaySnapshot& play) {
    return !play.dragging && !play.hammerMode && !isPauseGameOver && !play.anyColumnBusy() && play.currentIdle &&
           play.current != 0 && play.currentShown && !play.gameOverPending &&
           eng::Director::getInstance()->getEventDispatcher()->isEnabled();
}

std::string brickName(int tag) {
    switch (tag) {
    case PlayArea::kTagWild: return "wild card";
    case PlayArea::kTagBomb: return "bomb";
    case PlayArea::kTagHammer: return "hammer";
    default: break;
    }
    return tag >= 1 && tag <= 30 ? std::to_string(1L << tag) : "?";
}

}  // namespace

std::string DemoPlayer::describe(const Drop& d) {
    return "drop " + std::to_string(d.number) + ": " + brickName(d.brick) + " on column " + std::to_string(d.column) +
           ", " + d.level + ", score " + d.score;
}

DemoPlayer::DemoPlayer(Deliver deliver, Pace pace, const AdOverlay* ads)
    : deliver_(std::move(deliver)), pace_(pace), ads_(ads) {}

bool DemoPlayer::stableFor(const std::string& state, int frames) {
    if (state == lastState_) {
        ++stableFrames_;
    } else {
        lastState_ = state;
        stableFrames_ = 0;
    }
    return stableFrames_ >= frames;
}

void DemoPlayer::tap(eng::Vec2 at) {
    using K = eng::InputEvent::Kind;
    planned_.push_back({0, [this, at] { deliver_({K::Down, kTouchId, at}); }});
    planned_.push_back({1, [this, at] { deliver_({K::Up, kTouchId, at}); }});
}

int DemoPlayer::chooseColumn(int brick, const int* tops, const int* counts, int columns, int rows, int skip) {
    auto usable = [&](int c) { return c != skip; };
    auto full = [&](int c) { return counts[c] >= rows; };
    auto pick = [&](auto better) {
        int best = -1;
        for (int c = 0; c < columns; ++c)
            if (usable(c) && better(c, best)) best = c;
        return best;
    };
    auto emptiest = [&] {
        return pick([&](int c, int best) { return !full(c) && (best < 0 || counts[c] < counts[best]); });
    };
    auto fullest = [&](bool fullAllowed) {
        return pick([&](int c, int best) {
            return (fullAllowed || !full(c)) && (best < 0 || counts[c] > counts[best]);
        });
    };

    if (brick == PlayArea::kTagWild) {
        // It raises a top brick by one step: the higher the pile, the more it helps.
        const int c = fullest(true);
        return c >= 0 && counts[c] > 0 ? c : emptiest();
    }
    if (brick == PlayArea::kTagBomb) {
        const int c = fullest(false);
        return c >= 0 ? c : -1;
    }
    if (brick == PlayArea::kTagHammer) return emptiest();

    // An equal top brick merges at once, on a full column too.
    for (int c = 0; c < columns; ++c)
        if (usable(c) && counts[c] > 0 && tops[c] == brick) return c;
    // A top one step higher merges as soon as the dropped brick has grown once.
    for (int c = 0; c < columns; ++c)
        if (usable(c) && !full(c) && counts[c] > 0 && tops[c] == brick + 1) return c;
    return emptiest();
}

void DemoPlayer::reportSettledDrop(const PlaySnapshot& play) {
    if (!dropPending_) return;
    dropPending_ = false;
    if (boardSignature(play) == boardBefore_) {
        // Nothing changed: the brick went back home. Try elsewhere next time.
        skipColumn_ = pending_.column;
        return;
    }
    skipColumn_ = -1;
    ++dropsPlayed_;
    pending_.number = ++drops_;
    pending_.level = play.labels.level;
    pending_.score = play.labels.score;
    if (onDrop) onDrop(pending_);
}

void DemoPlayer::planDrop(const PlaySnapshot& play) {
    int tops[PlaySnapshot::kColumns] = {}, counts[PlaySnapshot::kColumns] = {};
    const int columns = std::clamp(play.openColumns, 0, static_cast<int>(PlaySnapshot::kColumns));
    int bricks = 0;
    for (int c = 0; c < columns; ++c) {
        counts[c] = play.bricksIn(c);
        tops[c] = counts[c] > 0 ? play.tags[c][counts[c] - 1] : 0;
    }
    for (int c = 0; c < PlaySnapshot::kColumns; ++c) bricks += play.bricksIn(c);
    if (!boardMoment_ && bricks >= kBoardPictureBricks) {
        boardMoment_ = true;
        if (onMoment) onMoment(Moment::BoardInPlay);
    }

    const int brick = play.current;
    int column = chooseColumn(brick, tops, counts, columns, play.rows, skipColumn_);
    if (column < 0) column = chooseColumn(brick, tops, counts, columns, play.rows);
    if (column < 0) return;  // nothing fits: the game is about to end by itself
    // The brick is held over the column as long as a hand's drag there takes,
    // and dropped a frame after it arrives.
    const int n = std::max(1, pace_.dragFrames);
    planned_.push_back({0, [column] {
                            if (PlayArea* now = playScreenNow()) now->aim(column);
                        }});
    planned_.push_back({2 * n + 2, [column] {
                            if (PlayArea* now = playScreenNow()) now->drop(column);
                        }});

    boardBefore_ = boardSignature(play);
    pending_ = Drop{};
    pending_.column = column;
    pending_.brick = brick;
    dropPending_ = true;
}

void DemoPlayer::playScreen(PlayArea* area) {
    const PlaySnapshot play = area->snapshot();
    if (play.popup != PlayPopup::None) {
        const bool offer = play.popup == PlayPopup::HammerOffer || play.popup == PlayPopup::GiftOffer;
        const char* button = offer ? "no_button.png" : "close_button.png";
        const eng::Node* b = findPicture(area, button);
        if (stableFor(std::string("popup:") + button, pace_.settleFrames) && b &&
            b->getNumberOfRunningActions() == 0)
            // As long after as a tap on it would take.
            planned_.push_back({2, [] {
                                    if (PlayArea* now = playScreenNow()) now->answerPopup(false);
                                }});
        return;
    }
    if (!playIdle(play)) {
        stableFor("play:busy", 0);
        return;
    }
    if (!stableFor("play:" + boardSignature(play), pace_.settleFrames)) return;
    reportSettledDrop(play);
    planDrop(play);
}

void DemoPlayer::step() {
    if (!planned_.empty()) {
        Planned& next = planned_.front();
        if (next.waitFrames > 0) {
            --next.waitFrames;
            return;
        }
        // Every input due now goes out in this frame.
        while (!planned_.empty() && planned_.front().waitFrames == 0) {
            const std::function<void()> act = std::move(planned_.front().act);
            planned_.pop_front();
            act();
        }
        return;
    }

    if (ads_ && ads_->active()) {
        // Interstitials are closed once they can be; rewarded videos are watched.
        std::optional<eng::Rect> close = ads_->closeButton();
        if (stableFor(close ? "ad:closable" : "ad:wait", pace_.settleFrames) && close && !ads_->rewarded())
            tap({close->midX(), close->midY()});
        return;
    }

    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!scene || director->inTransition()) {
        stableFor("transition", 0);
        return;
    }
    const std::string name = scene->getName();
    if (name != screen_) {
        screen_ = name;
        momentTold_ = false;
    }

    if (name == "MainScreen") {
        const eng::Node* play = findPicture(scene, "play_button.png");
        if (!stableFor("menu", pace_.settleFrames) || !play || play->getOpacity() != 255) return;
        // The title drops in over the first two seconds; the menu's picture waits for it.
        const eng::Node* title = findPicture(scene, "title_ani_2.png");
        if (!momentTold_ && title && title->getNumberOfRunningActions() != 0) return;
        if (!momentTold_) {
            momentTold_ = true;
            if (onMoment) onMoment(Moment::MenuShown);
        }
        tap(worldCentre(play));
        return;
    }
    if (name == "PlayArea") {
        if (PlayArea* play = screen_lookup::playAreaOf(scene)) playScreen(play);
        return;
    }
    if (name == "GameOver") {
        const eng::Node* replay = findPicture(scene, "btn_1.png");
        if (!stableFor("gameover", pace_.settleFrames) || !buttonReady(replay)) return;
        if (!momentTold_) {
            momentTold_ = true;
            ++gamesOver_;
            drops_ = 0;
            boardMoment_ = false;
            dropPending_ = false;
            skipColumn_ = -1;
            if (onMoment) onMoment(Moment::GameOverShown);
        }
        if (replayAfterGameOver) tap(worldCentre(replay));
        return;
    }
    if (name == "PauseGame" || name == "Theme") {
        // Not screens the demo opens; it backs out of them.
        if (stableFor(name, pace_.settleFrames)) planned_.push_back({0, [this] { deliver_({eng::InputEvent::Kind::Back, 0, {}}); }});
        return;
    }
    stableFor(name, 0);
}
