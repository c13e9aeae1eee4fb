#pragma once
// The play screen: the assembly of its parts and the engine's hooks. Its
// parts, each a class with a role of its own:
//   board/Board.h           the board as a plain value (bricks, what is on view and busy, the
//                           bricks in hand, the hint's stage, score, stage and level, each
//                           column's cascade bookkeeping, and when each busy window ends)
//   board/BoardRules.h      the decisions, as plain functions of plain values
//   play/BoardView.h        what the player sees of the board, and its effects no rule sees
//   play/Hud.h              level bar, pause button, 2048 counter, score and best score
//   play/PowerUps.h         discard, hammer mode and its swing, the reward hammer, the gift box
//   play/PopupWidget.h      the one popup every popup is (level-up, hammer, discard, gift offers)
// and the rules of play, which change the board and the record and tell the
// parts what to show, in files of one role each:
//   play/PlayCommands.cpp   the player's commands: aim, drop, discard, hammer, popup answers
//   play/TouchInput.cpp     touches turned into those commands (the finger's offset)
//   play/PlayScreenBuild.cpp createScene, init and its ordered build steps, back key
//   play/BoardRestore.cpp   the board rebuilt from the record
//   play/Dealing.cpp        initial bricks, cardGenrate, the first-play hand hint
//   play/DragDrop.cpp       per-frame targeting, stuck test, the drop rules
//   play/SharedEffects.cpp  sounds, saving a slot, the board's changes shown on its view
//   play/MergeCascade.cpp   the cascade steps, 2048 clearance and flight
//   play/Score.cpp          scorePlus, scoreCommon, lvlUp, lvlUp1, funClose, funClose1
//   play/SpecialBricks.cpp  wild card, bomb and hammer brick outcomes
//   play/HammerDiscard.cpp  hammer mode and crush, discard, gift box, pause
//   play/RewardPopups.cpp   offer popups, rewarded videos and their pollers
//   play/EndOfGame.cpp      gameOver
//   play/PlaySnapshot.cpp   the screen as a plain value for the dump, the players and the checks
// Screen changes go through shell/ScreenFlow.h; the screen builds no other
// screen. The rules read the board, never a sprite; every step of play (a
// drop, a cascade step, a hammer, a discard, a level-up's reward) reaches the
// record as one transaction.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "board/Board.h"
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play/BoardView.h"
#include "play/Hud.h"
#include "play/PlaySnapshot.h"
#include "play/PowerUps.h"
#include "play/PopupWidget.h"

namespace eng {
struct Touch;
}

class PlayArea : public eng::Layer {
public:
    static constexpr int kColumns = 4;
    // Slot storage per column; only rows 0 .. indexLast - 1 are ever used.
    static constexpr int kSlotRows = 12;
    static constexpr int kBadgeRows = 10;
    // Brick tags besides the exponents 1..11.
    static constexpr int kTagWild = rules::kTagWild;
    static constexpr int kTagBomb = rules::kTagBomb;
    static constexpr int kTagHammer = rules::kTagHammer;
    static constexpr int kTag2048 = rules::kTag2048;
    // The hand's opacity mirrors the first-play hint's stage (the board holds it).
    static constexpr uint8_t kHintFirst = 255;
    static constexpr uint8_t kHintSecond = 254;
    static constexpr uint8_t kHintEnded = 253;

    using Popup = PlayPopup;

    static std::unique_ptr<eng::Scene> createScene();
    PlayArea();
    ~PlayArea() override;

    // ---- engine hooks ------------------------------------------------------------
    // Builds the screen in its fixed order (the dump's texts follow it).
    bool init();
    void onKeyReleased(int keyCode) override;
    void update(float dt) override;

    // ---- the player's commands (play/PlayCommands.cpp) --------------------------
    // Touch (once it has found what a finger meant), the keys, a game pad, the
    // demo player and the tests play through these.
    // Lifts the current brick and holds it over the column's landing slot (the
    // drop outline shows there from the next frame); false when the screen
    // takes no move now (a popup, the pause, the end of the game, a brick still moving).
    bool aim(int column);
    // Aims at the column and lets go there: the drop rules decide what happens.
    bool drop(int column);
    // Throws the current brick away when a discard is left (else it goes home).
    bool discard();
    // In hammer mode: crushes the column's top brick; false when it crushed nothing.
    bool hammer(int column);
    // The open popup's answer: yes (watch the video) or no; a level-up popup closes either way.
    bool answerPopup(bool yes);
    // The row the hammer crushes in a column: its highest brick on view; -1 for none.
    int hammerTarget(int column) const;

    // ---- the finger (play/TouchInput.cpp) -----------------------------------------
    // The dragged brick rides this many design units above the finger.
    static constexpr float kFingerOffset = 100;
    // Where the finger is for a dragged brick to be at `brickAt`.
    static eng::Vec2 fingerUnderBrick(eng::Vec2 brickAt);

    // ---- the screen seen from outside (play/PlaySnapshot.cpp) -----------------
    PlaySnapshot snapshot() const;
    // The popup on top ("levelUp", "levelUpNoReward", "hammerOffer", "giftOffer"; nullptr for none).
    const char* popupName() const;
    eng::Sprite* currentBrick() const { return view_.hand(0); }
    eng::Sprite* nextBrick() const { return view_.hand(1); }

private:
    // Tests reach the nodes and the bookkeeping through tests/PlayAreaAccess.h;
    // everything else looks at the screen through snapshot().
    friend struct PlayAreaAccess;

    // ---- set-up and screen hooks (play/PlayScreenBuild.cpp) -----------------
    // The steps of init, in their order.
    void startFreshScreen();
    void buildBackgrounds();
    void buildProgress();
    void buildScoreRow();
    void buildDiscardButton();
    void buildHammerButton();
    void buildGiftBox();
    void buildHandAndDust();
    void startPlay();
    // A picture at a design position and the standard scale.
    eng::Sprite* placeSprite(const std::string& file, float x, float y, int z = 0);
    // The discard button's invitation to watch a video: every 5 s two short pulses.
    void startDiscardPulse();

    // ---- board restore (play/BoardRestore.cpp) ------------------------------
    void restoreBoard();
    void sanitizeRecord();
    void buildColumn(int column);
    void ParticleReset(int column, int row);

    // ---- dealing (play/Dealing.cpp) ------------------------------------------
    // Exponent of a brick dealt when the screen is built.
    int initialBrickExponent();
    void cardGenrate();
    // One special-brick test of the deal (its own draw first); true when dealt.
    bool trySpecialBrick(int tag, rules::Special kind, bool& nextFlag, const char* picture);
    void playDealAnimation(eng::Sprite* brick);
    void advanceHandHint();
    // The hand loop from the current brick to the bottom of column 0.
    void runHandLoop(float delaySeconds);

    // ---- touch (play/TouchInput.cpp) ------------------------------------------
    static eng::Vec2 brickAboveFinger(eng::Vec2 finger);
    // Always claims the touch; converts it into `location` and runs the dispatch.
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    // ---- drag and drop (play/DragDrop.cpp) -----------------------------------
    // Targeting of one frame; true when a column was found (the rest of the frame is skipped).
    bool updateTargeting();
    void landingScan(int column);
    bool targetTest(int column);
    void updateDiscardGlow();
    void stuckTest();
    // The board as the rules see it: one slot, and the stuck test on the top row.
    rules::Slot slotView(int column, int row) const;
    bool boardStuck() const;
    void reskinTheme();
    void updateEmptyColumnOutlines();
    // What the drop rules see of a release over the column now.
    rules::DropSituation dropSituation(int column) const;
    // The release of the held brick over what the frame's targeting found,
    // as one step of play (one record transaction).
    void letGo();
    void release();
    void equalBrickOntoFullColumn(int column);
    void landBrick(int column, int row);
    void failedDrop();
    void endOfDrop();
    // Shared effects and bookkeeping of the rule files (play/SharedEffects.cpp).
    static void playSound(const char* effect);
    // A full column's top brick one step up, with its sound, jump and dust; the new tag.
    int raiseTopBrick(int column, int row);
    // A slot's brick, or a brick in hand (0 current, 1 next), on the board and on its sprite.
    void setSlotBrick(int column, int row, int tag);
    // A slot's brick put on view or hidden at once, on the board and on its sprite.
    void showSlot(int column, int row, bool shown);
    // Marks the slot hidden on the board, as the last step of an action that shrinks its sprite to nothing.
    eng::ActionPtr hideSlotAction(int column, int row);
    void setHandBrick(int which, int tag);
    void setHint(Board::Hint stage);
    void parkHandHint();
    void landingJump(int column, int row);
    // Runs an action on a slot's sprite, the slot busy on the board until it ends;
    // and stops whatever runs there.
    void runOnSlot(int column, int row, eng::ActionPtr action);
    // Runs an action on the current brick's sprite, the brick not idle on the board until it ends.
    void runOnCurrent(eng::ActionPtr action);
    // Runs a wait of the screen's own, the screen not settled on the board until it ends.
    void runOnScreen(eng::ActionPtr action);
    // The play clock the board's times are on (board/Board.h): it stops while the screen is covered.
    Board::Time playTime() const;
    void onEnter() override;
    void onExit() override;
    // Adds to the score, on the board and in SCORE, which the other screens show.
    void addScore(float points);
    void stopSlot(int column, int row);
    void saveSlot(int column, int row, int value);
    void startCascade(int column);
    void currentBrickHome();
    void hideDropOutline();
    bool overlapsCurrent(const eng::Node* node) const;
    bool isIdle(const eng::Node* node) const { return node->getNumberOfRunningActions() == 0; }
    bool isShown(const eng::Node* node) const { return node->getScaleX() != 0; }
    int topRow() const;
    // Discard test and discard of a drop that landed in no column (play/HammerDiscard.cpp);
    // true when the brick was discarded, false for a failed drop.
    bool tryDiscardDrop();

    // ---- merge cascade (play/MergeCascade.cpp) ------------------------------
    void cascadeStep(int column);
    // Hides an emptied slot at once; it stays busy a moment so that no brick lands in it at once.
    void vanish(int column, int row);
    // Asks for the column's next step 0.6 s from now (one pending request per column).
    void requestCascadeStep(int column);
    void clear2048Cascade(int column, int row);
    void clear2048WildCard(int column, int row);
    void fly2048From(eng::Vec2 start);
    static const char* cascadeKey(int column);

    // ---- score, progress and level (play/Score.cpp) -------------------------
    void scorePlus(int column);
    void scoreCommon();
    void lvlUp();
    void lvlUp1();
    void funClose();
    void funClose1();
    // Builds the level-up popup (with or without the reward line).
    void openLevelPopup(bool withReward);
    void removeLevelPopup();
    void openQueuedLevelUp();
    void rotateSpecialFlags();
    void flyRewardHammer(eng::Vec2 from, float delaySeconds, float flightSeconds);
    void showHammerCount();

    // ---- special bricks (play/SpecialBricks.cpp) ----------------------------
    void wildCardOntoEmptyColumn(int column);
    void wildCardOntoColumn(int column);
    void wildCardOntoFullColumn(int column);
    void bombLanding(int column, int row);
    void hammerLanding(int column, int row);

    // ---- touch dispatch, hammer, discard, gift, pause (play/HammerDiscard.cpp) ----
    void leaveHammerMode();
    void enterHammerMode();
    void crushTopBrick(int column, int row);
    void startDiscardVideo();
    void tapGiftBox();
    void pauseGame();

    // ---- reward popups and videos (play/RewardPopups.cpp) --------------------
    void funHmrPopup();
    void funGiftPopup();
    void ResumeBtnGiftClicked();
    void cancleBtnGiftClicked();
    void ResumeBtnClicked();
    void cancleBtnClicked();
    void getGiftReward();
    void getReward();
    void funReward();
    // A hammer more, or a discard back, in the record and on the buttons.
    void giveHammer();
    void giveDiscard();
    using Poller = void (PlayArea::*)();
    // Starts a rewarded video and polls its outcome every frame with `poller`.
    void startRewardedVideo(Poller poller, const std::string& pollerKey);
    void openOfferPopup(const std::string& picture, Popup kind);
    void removeOfferPopup();

    // The popup on top: an offer popup over a level-up popup.
    Popup shownPopup() const;

    // ---- end of game (play/EndOfGame.cpp) -----------------------------------
    void gameOver();

    // ---- power-ups, reward popups and end of game -------------------------------
    // `location` lies inside the node's bounding box (both in play-screen coordinates).
    bool touchInside(const eng::Node* node) const;
    bool anyColumnBusy() const;
    // The discard counter label and the discard fill for `used` discards.
    void showDiscardsUsed(int used);
    // Ends whatever the discard button is doing and starts its video invitation anew.
    void restartDiscardPulse();
    // A rewarded video can be shown now: Fyber has offers, or AdMob or Unity Ads has one loaded.
    static bool rewardedVideoAvailable();

    // Picks the current brick up when it is idle (a drag begins, hammer mode ends).
    bool lift();
    bool takesCommands() const;
    // The slot a command aims a column's brick at: the lowest one without a brick on view.
    int aimedRow(int column) const;


    // ---- HUD (built by play/PlayScreenBuild.cpp) ------------------------------
    eng::Sprite* background = nullptr;
    eng::Sprite* topBackground = nullptr;
    eng::Sprite* dropLine = nullptr;
    Hud hud_;
    eng::Sprite* flying2048 = nullptr;
    eng::Sprite* handHint = nullptr;

    // ---- board (play/BoardRestore.cpp) ---------------------------------------
    BoardView view_;
    int restoreBuffer[kColumns][kSlotRows]{};

    // ---- board bookkeeping ----------------------------------------------------
    int openColumns = 0;
    int targetColumn = 0;
    int targetRow = 0;
    Board board_;
    // The engine time the play clock starts from, moved on by every stretch the screen spent covered.
    Board::Time clockStart_ = 0;
    Board::Time coveredSince_ = -1;
    bool dragging = false;
    // The next brick is a special brick of that kind.
    bool nextIsWild = false;
    bool nextIsBomb = false;
    bool nextIsHammer = false;
    int hammerRow = 0;
    // The game has ended: nothing is picked up or crushed any more.
    bool gameEnded = false;

    // ---- score bookkeeping (play/Score.cpp) -----------------------------------
    float stageScore = 0;  // score within the current stage
    float stageStart = 0;  // score at which the current stage began
    // The level-up popup; an offer popup may open over it.
    PopupWidget levelPopup_;
    // Level-ups reached while a level-up popup was open (true = with reward); each
    // opens when the one before it is closed.
    std::deque<bool> queuedLevelUps;

    // ---- power-ups and offer popups (play/HammerDiscard.cpp, play/RewardPopups.cpp) ----
    PowerUps powerUps_;
    PopupWidget offerPopup_;
};
