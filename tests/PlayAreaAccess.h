#pragma once
// The tests' way into the play screen's nodes and bookkeeping, which are
// private to the screen: references to each of them, for one screen.
#include <deque>

#include "play/PlayArea.h"
#include "shell/Globals.h"

struct PlayAreaAccess {
    explicit PlayAreaAccess(PlayArea& p)
        : area(p),
          background(p.background),
          topBackground(p.topBackground),
          dropLine(p.dropLine),
          progressFrame(p.hud_.progressFrame_),
          progressBar(p.hud_.progressBar_),
          levelLabel(p.hud_.levelLabel_),
          pauseButton(p.hud_.pauseButton_),
          counterBox(p.hud_.counterBox_),
          counterLabel(p.hud_.counterLabel_),
          scoreLabel(p.hud_.scoreLabel_),
          cupIcon(p.hud_.cupIcon_),
          bestScoreLabel(p.hud_.bestScoreLabel_),
          discardGlow(p.powerUps_.discardGlow_),
          discardButton(p.powerUps_.discardButton_),
          discardFill(p.powerUps_.discardFill_),
          discardOverlay(p.powerUps_.discardOverlay_),
          discardCounterLabel(p.powerUps_.discardCounterLabel_),
          hammerGlow(p.powerUps_.hammerGlow_),
          hammerButton(p.powerUps_.hammerButton_),
          flying2048(p.flying2048),
          hammerCountLabel(p.powerUps_.hammerCountLabel_),
          hammerVideoBadge(p.powerUps_.hammerVideoBadge_),
          hammerIcon(p.powerUps_.hammerIcon_),
          flyingHammer(p.powerUps_.flyingHammer_),
          rewardHammer(p.powerUps_.rewardHammer_),
          hammerHintLabel(p.powerUps_.hammerHintLabel_),
          crushEffect(p.powerUps_.crushEffect_),
          giftBox(p.powerUps_.giftBox_),
          handHint(p.handHint),
          homePos(p.view_.homePos_),
          slotPos(p.view_.slotPos_),
          slot(p.view_.slot_),
          comboBadge(p.view_.comboBadge_),
          comboLabel(p.view_.comboLabel_),
          slotEmitter(p.view_.slotEmitter_),
          emptyOutline(p.view_.emptyOutline_),
          columnMarker(p.powerUps_.columnMarker_),
          dropOutline(p.view_.dropOutline_),
          dustEmitter(p.view_.dustEmitter_),
          brick(p.view_.hand_),
          restoreBuffer(p.restoreBuffer),
          openColumns(p.openColumns),
          landingRow(p.board_.landingRow_),
          targetColumn(p.targetColumn),
          targetRow(p.targetRow),
          mergeRow(p.board_.mergeRow_),
          comboCount(p.board_.combo_),
          boardBusy(p.board_.columnBusy_),
          board(p.board_),
          dragging(p.dragging),
          nextIsWild(p.nextIsWild),
          nextIsBomb(p.nextIsBomb),
          nextIsHammer(p.nextIsHammer),
          hammerRow(p.hammerRow),
          stageScore(p.stageScore),
          stageStart(p.stageStart),
          levelPopup(p.levelPopup_.kind_),
          levelBgMenu(p.levelPopup_.blank_),
          levelPopupImage(p.levelPopup_.picture_),
          levelTitle(p.levelPopup_.text_[0]),
          levelPraise(p.levelPopup_.text_[1]),
          levelReward(p.levelPopup_.text_[2]),
          levelCloseMenu(p.levelPopup_.buttons_),
          queuedLevelUps(p.queuedLevelUps),
          hammerMode(p.powerUps_.hammerMode_),
          filledCount(p.powerUps_.shownCount_),
          giftKind(p.powerUps_.giftKind_),
          offerPopup(p.offerPopup_.kind_),
          offerBgMenu(p.offerPopup_.blank_),
          offerPopupImage(p.offerPopup_.picture_),
          offerButtonsMenu(p.offerPopup_.buttons_) {}
    // A slot's brick, or a brick in hand (0 current, 1 next), put in as the game
    // puts one in: on the board and on its sprite.
    void setSlotBrick(int column, int row, int tag) const { area.setSlotBrick(column, row, tag); }
    void setHandBrick(int which, int tag) const { area.setHandBrick(which, tag); }
    void showSlot(int column, int row, bool shown) const { area.showSlot(column, row, shown); }
    // The level bar's fill, on the board and on the bar.
    void setProgress(float percent) const {
        area.board_.setProgress(percent);
        area.hud_.showProgress(area.board_.progress());
    }

    // The screen's own steps, for cases that start one in the middle of play.
    void cardGenrate() const { area.cardGenrate(); }
    void scoreCommon() const { area.scoreCommon(); }
    Board::Time playTime() const { return area.playTime(); }
    // Ends whatever runs on the bricks in hand at once (a deal, the slide-in).
    void stopHandBricks() const {
        area.currentBrick()->stopAllActions();
        area.nextBrick()->stopAllActions();
        area.board_.freeCurrent();
    }
    // The score as a merge changes it, or set outright (on the board and in SCORE).
    void addScore(float points) const { area.addScore(points); }
    void setScore(float score) const {
        SCORE = score;
        area.board_.setScore(score);
    }
    void ParticleReset(int column, int row) const { area.ParticleReset(column, row); }
    bool overlapsCurrent(const eng::Node* node) const { return area.overlapsCurrent(node); }

    PlayArea& area;
    eng::Sprite*& background;
    eng::Sprite*& topBackground;
    eng::Sprite*& dropLine;
    eng::Sprite*& progressFrame;
    eng::ProgressTimer*& progressBar;
    eng::Label*& levelLabel;
    eng::Sprite*& pauseButton;
    eng::Sprite*& counterBox;
    eng::Label*& counterLabel;
    eng::Label*& scoreLabel;
    eng::Sprite*& cupIcon;
    eng::Label*& bestScoreLabel;
    eng::Sprite*& discardGlow;
    eng::Sprite*& discardButton;
    eng::ProgressTimer*& discardFill;
    eng::Sprite*& discardOverlay;
    eng::Label*& discardCounterLabel;
    eng::Sprite*& hammerGlow;
    eng::Sprite*& hammerButton;
    eng::Sprite*& flying2048;
    eng::Label*& hammerCountLabel;
    eng::Sprite*& hammerVideoBadge;
    eng::Sprite*& hammerIcon;
    eng::Sprite*& flyingHammer;
    eng::Sprite*& rewardHammer;
    eng::Label*& hammerHintLabel;
    eng::Sprite*& crushEffect;
    eng::Sprite*& giftBox;
    eng::Sprite*& handHint;
    eng::Vec2 (&homePos)[2];
    eng::Vec2 (&slotPos)[PlayArea::kColumns][PlayArea::kSlotRows];
    eng::Sprite* (&slot)[PlayArea::kColumns][PlayArea::kSlotRows];
    eng::Sprite* (&comboBadge)[PlayArea::kColumns][PlayArea::kBadgeRows];
    eng::Label* (&comboLabel)[PlayArea::kColumns][PlayArea::kBadgeRows];
    eng::ParticleSystem* (&slotEmitter)[PlayArea::kColumns][PlayArea::kSlotRows];
    eng::Sprite* (&emptyOutline)[PlayArea::kColumns];
    eng::Sprite* (&columnMarker)[PlayArea::kColumns];
    eng::Sprite*& dropOutline;
    eng::ParticleSystem*& dustEmitter;
    eng::Sprite* (&brick)[2];
    int (&restoreBuffer)[PlayArea::kColumns][PlayArea::kSlotRows];
    int& openColumns;
    int (&landingRow)[PlayArea::kColumns];
    int& targetColumn;
    int& targetRow;
    int (&mergeRow)[PlayArea::kColumns];
    int (&comboCount)[PlayArea::kColumns];
    bool (&boardBusy)[PlayArea::kColumns];
    Board& board;
    bool& dragging;
    bool& nextIsWild;
    bool& nextIsBomb;
    bool& nextIsHammer;
    int& hammerRow;
    float& stageScore;
    float& stageStart;
    PlayArea::Popup& levelPopup;
    eng::Menu*& levelBgMenu;
    eng::Sprite*& levelPopupImage;
    eng::Label*& levelTitle;
    eng::Label*& levelPraise;
    eng::Label*& levelReward;
    eng::Menu*& levelCloseMenu;
    std::deque<bool>& queuedLevelUps;
    bool& hammerMode;
    int (&filledCount)[PlayArea::kColumns];
    int& giftKind;
    PlayArea::Popup& offerPopup;
    eng::Menu*& offerBgMenu;
    eng::Sprite*& offerPopupImage;
    eng::Menu*& offerButtonsMenu;
};
