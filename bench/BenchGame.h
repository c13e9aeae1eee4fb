#pragma once
// The real game inside the benchmark program, brought up the way the headless
// runner brings it up (a record store, the headless backend, a host that only
// takes note, no ad network serving), with a player that plays it through the
// touch path as the demo player does, and the figures a frame-time run needs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "play/PlayArea.h"
#include "plugins/CallLog.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/DebugLog.h"
#include "shell/GameRandom.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"
#include "app/NativeEntry.h"
#include "tests/soak/SoakGame.h"

namespace bench {

using Clock = std::chrono::steady_clock;
inline double microsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// A folder for record files, removed with everything in it. MERGEFALL_BENCH_DIR
// picks where (default: the temp folder); it should be on the disk the game's
// data lives on, since fsync on a RAM file system costs nothing.
class BenchDir {
public:
    BenchDir() {
        namespace fs = std::filesystem;
        const char* chosen = std::getenv("MERGEFALL_BENCH_DIR");
        std::string tmpl =
            ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) / "mergefall-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed in " + tmpl);
        path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct Spread {
    double median = 0, p99 = 0, worst = 0;
    size_t over = 0;  // samples above the limit given
};
inline Spread spreadOf(std::vector<double> v, double limit) {
    Spread s;
    if (v.empty()) return s;
    for (double x : v) s.over += x > limit ? 1 : 0;
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.p99 = at(0.99);
    s.worst = v.back();
    return s;
}

// One run of the game, as the soak brings it up: the process's program-wide
// state as at start-up, the given store installed, the application created.
class BenchGame : public soak::SoakGame {
public:
    BenchGame(std::unique_ptr<eng::SettingsStore> store, uint64_t seed)
        : SoakGame(seed, std::move(store), MERGEFALL_DEFAULT_ASSETS) {}
};

// The first node on screen showing `picture` (a sprite or a menu item).
inline const eng::Node* findPicture(const eng::Node* root, const std::string& picture) {
    const auto drawn = [](const eng::Node* n) {
        for (; n; n = n->getParent())
            if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
        return true;
    };
    for (const eng::Node* child : root->getChildren()) {
        const std::string* shown = nullptr;
        if (auto* s = dynamic_cast<const eng::Sprite*>(child)) shown = &s->getTexture();
        if (auto* m = dynamic_cast<const eng::MenuItemImage*>(child)) shown = &m->getNormalImage();
        if (shown && *shown == picture && drawn(child)) return child;
        if (const eng::Node* found = findPicture(child, picture)) return found;
    }
    return nullptr;
}

inline eng::Vec2 centreOf(const eng::Node* n) {
    const eng::Size cs = n->getContentSize();
    return n->convertToWorldSpace({cs.width / 2, cs.height / 2});
}

inline PlayArea* playAreaOf(eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<PlayArea*>(child)) return p;
    return nullptr;
}

// Plays as the demo does, at its fast pace: play on the main menu; on an idle
// board a drag of the current brick onto an equal top, else onto a top one
// step higher, else onto the emptiest column; closes popups and offers; replay
// on the game over screen; backs out of any other screen.
class Player {
public:
    static constexpr int kTouchId = 90;
    static constexpr int kSettleFrames = 3;
    static constexpr int kDragFrames = 4;

    int drops() const { return drops_; }
    int gamesOver() const { return gamesOver_; }

    enum class Kind { Down, Move, Up, Back };
    struct Input {
        int wait;
        Kind kind;
        eng::Vec2 at;
    };
    // One frame of play, before each Director::mainLoop: the inputs due in
    // this frame (the caller hands them to deliver(), timed as game work).
    std::vector<Input> step() {
        std::vector<Input> now;
        if (!planned_.empty()) {
            if (planned_.front().wait > 0) {
                --planned_.front().wait;
                return now;
            }
            while (!planned_.empty() && planned_.front().wait == 0) {
                now.push_back(planned_.front());
                planned_.pop_front();
            }
            return now;
        }
        decide();
        return now;
    }
    static void deliver(const Input& p) {
        auto* events = eng::Director::getInstance()->getEventDispatcher();
        switch (p.kind) {
        case Kind::Down: events->touchBegan(kTouchId, p.at); break;
        case Kind::Move: events->touchMoved(kTouchId, p.at); break;
        case Kind::Up: events->touchEnded(kTouchId, p.at); break;
        case Kind::Back: events->keyReleased(6); break;
        }
    }

private:
    void decide() {
        auto* director = eng::Director::getInstance();
        eng::Scene* scene = director->getRunningScene();
        if (!scene || director->inTransition()) return settle("transition", 0), void();
        const std::string name = scene->getName();
        if (name != screen_) {
            screen_ = name;
            counted_ = false;
        }
        if (name == "MainScreen") {
            const eng::Node* play = findPicture(scene, "play_button.png");
            if (settle("menu", kSettleFrames) && play && play->getOpacity() == 255) tap(centreOf(play));
        } else if (name == "PlayArea") {
            if (PlayArea* play = playAreaOf(scene)) playScreen(play);
        } else if (name == "GameOver") {
            const eng::Node* replay = findPicture(scene, "btn_1.png");
            if (!counted_) {
                counted_ = true;
                ++gamesOver_;
            }
            if (settle("gameover", kSettleFrames) && replay && replay->getNumberOfRunningActions() == 0 &&
                replay->getOpacity() == 255)
                tap(centreOf(replay));
        } else if (name == "PauseGame" || name == "Theme") {
            if (settle(name, kSettleFrames)) planned_.push_back({0, Kind::Back, {}});
        } else {
            settle(name, 0);
        }
    }

    bool settle(const std::string& state, int frames) {
        if (state == last_) {
            ++stable_;
        } else {
            last_ = state;
            stable_ = 0;
        }
        return stable_ >= frames;
    }
    void tap(eng::Vec2 at) {
        planned_.push_back({0, Kind::Down, at});
        planned_.push_back({1, Kind::Up, at});
    }
    static bool shown(const eng::Sprite* s) { return s && s->getScaleX() != 0 && s->getTag() != 0; }
    static int bricksIn(const PlayArea* play, int column) {
        int n = 0;
        while (n < indexLast && shown(play->slot[column][n])) ++n;
        return n;
    }
    static bool idle(const PlayArea* play) {
        const eng::Sprite* current = play->currentBrick();
        return !play->dragging && !play->hammerMode && !isPauseGameOver && !play->anyColumnBusy() &&
               current->getNumberOfRunningActions() == 0 && current->getTag() != 0 && current->getScaleX() != 0 &&
               !play->isScheduled("gameOver") && eng::Director::getInstance()->getEventDispatcher()->isEnabled();
    }
    static std::string signature(const PlayArea* play) {
        std::string sig;
        for (int c = 0; c < PlayArea::kColumns; ++c)
            for (int r = 0; r < indexLast; ++r) {
                const eng::Sprite* s = play->slot[c][r];
                sig += std::to_string(shown(s) ? s->getTag() : 0) + ",";
            }
        return sig + "|" + std::to_string(play->currentBrick()->getTag());
    }

    void playScreen(PlayArea* play) {
        if (play->levelPopup != PlayArea::Popup::None || play->offerPopup != PlayArea::Popup::None) {
            const char* button = play->offerPopup != PlayArea::Popup::None ? "no_button.png" : "close_button.png";
            const eng::Node* b = findPicture(play, button);
            if (settle(std::string("popup:") + button, kSettleFrames) && b && b->getNumberOfRunningActions() == 0)
                tap(centreOf(b));
            return;
        }
        if (!idle(play)) return settle("busy", 0), void();
        const std::string sig = signature(play);
        if (!settle(sig, kSettleFrames)) return;
        // The last drop changed nothing (the brick went home): try another column.
        skip_ = sig == before_ ? column_ : -1;
        planDrop(play);
        before_ = sig;
    }

    void planDrop(PlayArea* play) {
        const int columns = std::clamp(play->openColumns, 0, static_cast<int>(PlayArea::kColumns));
        int counts[PlayArea::kColumns] = {}, tops[PlayArea::kColumns] = {};
        for (int c = 0; c < columns; ++c) {
            counts[c] = bricksIn(play, c);
            tops[c] = counts[c] > 0 ? play->slot[c][counts[c] - 1]->getTag() : 0;
        }
        const int brick = play->currentBrick()->getTag();
        int column = choose(brick, tops, counts, columns, skip_);
        if (column < 0) column = choose(brick, tops, counts, columns, -1);
        if (column < 0) return;
        column_ = column;
        const int row = std::min(counts[column], indexLast - 1);
        // The brick rides 100 design units above the finger.
        const eng::Vec2 start = centreOf(play->currentBrick());
        const eng::Vec2 slotAt = play->convertToWorldSpace(play->slotPos[column][row]);
        const eng::Vec2 end{slotAt.x, slotAt.y - 100 * design::sy()};
        planned_.push_back({0, Kind::Down, start});
        for (int i = 1; i <= kDragFrames; ++i) {
            const float t = static_cast<float>(i) / kDragFrames;
            planned_.push_back({1, Kind::Move, start + (end - start) * (1 - (1 - t) * (1 - t))});
        }
        planned_.push_back({2, Kind::Up, end});
        ++drops_;
    }

    static int choose(int brick, const int* tops, const int* counts, int columns, int skip) {
        const int rows = indexLast;
        int emptiest = -1, fullest = -1;
        for (int c = 0; c < columns; ++c) {
            if (c == skip) continue;
            if (counts[c] < rows && (emptiest < 0 || counts[c] < counts[emptiest])) emptiest = c;
            if (fullest < 0 || counts[c] > counts[fullest]) fullest = c;
        }
        if (brick == PlayArea::kTagWild) return fullest >= 0 && counts[fullest] > 0 ? fullest : emptiest;
        if (brick == PlayArea::kTagBomb) return fullest >= 0 && counts[fullest] < rows ? fullest : emptiest;
        if (brick == PlayArea::kTagHammer) return emptiest;
        for (int c = 0; c < columns; ++c)
            if (c != skip && counts[c] > 0 && tops[c] == brick) return c;
        for (int c = 0; c < columns; ++c)
            if (c != skip && counts[c] > 0 && counts[c] < rows && tops[c] == brick + 1) return c;
        return emptiest;
    }

    std::deque<Input> planned_;
    std::string last_, screen_, before_;
    int stable_ = 0;
    bool counted_ = false;
    int drops_ = 0, gamesOver_ = 0;
    int column_ = -1, skip_ = -1;
};

}  // namespace bench
