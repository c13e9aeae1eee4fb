#pragma once
// The built-in player of the demo mode and of the benchmarks. It taps the menus'
// buttons as a person does, and plays through the play screen's own commands,
// the ones a finger's touches become: it taps play on the main menu, and when the
// play screen is idle it drops the current brick onto a column chosen by a
// greedy rule (a column whose top brick is equal, else one whose top is one
// step higher, else the emptiest), closes level-up popups and offers, closes
// interstitials once they can be closed and sits through rewarded videos, and
// on the game over screen taps replay (or stops, for a one-game run).
//
// It finds the buttons of the menu screens by their pictures
// ("play_button.png", "btn_1.png", "close_button.png", "no_button.png").
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/InputEvent.h"

class AdOverlay;
class PlayArea;
struct PlaySnapshot;
namespace eng {
class Node;
}

class DemoPlayer {
public:
    // Frames the screen must stay idle before the player acts, and frames a drag takes.
    struct Pace {
        int settleFrames;
        int dragFrames;
    };
    static constexpr Pace kWindowPace{24, 18};
    static constexpr Pace kFastPace{3, 4};

    enum class Moment { MenuShown, BoardInPlay, GameOverShown };
    struct Drop {
        int number = 0;   // drops so far in this game
        int column = 0;
        int brick = 0;    // tag of the brick dropped
        std::string level, score;  // the play screen's labels once the board settled
    };

    // "drop 12: 32 on column 2, LEVEL 1, score 156"
    static std::string describe(const Drop& d);

    using Deliver = std::function<void(const eng::InputEvent&)>;
    DemoPlayer(Deliver deliver, Pace pace, const AdOverlay* ads);

    // One frame of play; call it before each Director::mainLoop.
    void step();

    std::function<void(Moment)> onMoment;
    std::function<void(const Drop&)> onDrop;
    // After a game over: tap replay (true) or only wait (false).
    bool replayAfterGameOver = true;
    int gamesOver() const { return gamesOver_; }
    // Drops that changed the board, over all games.
    int dropsPlayed() const { return dropsPlayed_; }

    // The column the greedy rule picks for `brick` (a tag) on a board of
    // top-brick tags and brick counts per column; -1 when no column takes it.
    // `skip` (a column, or -1) is left out: the last drop there changed nothing.
    static int chooseColumn(int brick, const int* tops, const int* counts, int columns, int rows, int skip = -1);

private:
    // A touch to deliver, or a command to give the play screen, after some frames.
    struct Planned {
        int waitFrames;
        std::function<void()> act;
    };
    void tap(eng::Vec2 at);
    void playScreen(PlayArea* play);
    void planDrop(const PlaySnapshot& play);
    void reportSettledDrop(const PlaySnapshot& play);
    bool stableFor(const std::string& state, int frames);

    Deliver deliver_;
    Pace pace_;
    const AdOverlay* ads_;
    std::deque<Planned> planned_;
    std::string lastState_;
    int stableFrames_ = 0;
    std::string screen_;      // the running screen's name
    bool momentTold_ = false;  // its moment was told

    // The current game.
    int drops_ = 0;
    bool boardMoment_ = false;
    bool dropPending_ = false;
    Drop pending_;
    std::string boardBefore_;
    int skipColumn_ = -1;
    int gamesOver_ = 0;
    int dropsPlayed_ = 0;
};
