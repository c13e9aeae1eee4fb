#pragma once
// What the player sees of the board: a sprite per slot with its combo badge
// and its burst of particles, the outlines of empty columns, the drop
// outline, the landing dust, and the two bricks in hand. It mirrors
// board/Board.h and is never read back for a decision. The effects no rule
// sees (a landing's jump, the dust, a combo's badge, a burst) live here.
#include <string>

#include "board/Board.h"
#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

struct PlaySnapshot;

class BoardView {
public:
    static constexpr int kColumns = Board::kColumns;
    static constexpr int kSlotRows = Board::kSlotRows;
    static constexpr int kBadgeRows = 10;

    // Where the bricks in hand and the slots stand.
    void placeSlots(int rows);
    // Built in the screen's order: a column's empty outline, a brick in hand
    // (0 current, 1 next), each slot of a column, then the drop outline and the dust.
    void addEmptyOutline(eng::Node* screen, int column);
    void addHandBrick(eng::Node* screen, int which, int exponent);
    void addSlot(eng::Node* screen, int column, int row, int tag, bool shown);
    void addDropOutline(eng::Node* screen);
    void addDust(eng::Node* screen);

    // The board's changes, shown.
    void setBrick(int column, int row, int tag) { slot_[column][row]->setTag(tag); }
    void setHandBrick(int which, int tag) { hand_[which]->setTag(tag); }
    void show(int column, int row, bool shown);
    void run(int column, int row, eng::ActionPtr action) { slot_[column][row]->runAction(std::move(action)); }
    void stop(int column, int row) { slot_[column][row]->stopAllActions(); }

    // Effects no rule sees.
    eng::ActionPtr landingJump() const;
    void dustPuff(int column, int row);
    // The "xN" badge of a chain's Nth merge rises from the slot.
    void comboBadge(int column, int row, int merges);
    void burst(int column, int row) { slotEmitter_[column][row]->resetSystem(); }
    // The outline over the slot a release would take, or none.
    void showDropOutline(int column, int row);
    void hideDropOutline() { dropOutline_->setVisible(false); }
    void showEmptyOutline(int column, bool shown) { emptyOutline_[column]->setVisible(shown); }

    eng::Sprite* slot(int column, int row) const { return slot_[column][row]; }
    eng::Vec2 slotPosition(int column, int row) const { return slotPos_[column][row]; }
    eng::Sprite* hand(int which) const { return hand_[which]; }
    eng::Vec2 home(int which) const { return homePos_[which]; }
    eng::Vec2 emptyOutlinePosition(int column) const { return emptyOutline_[column]->getPosition(); }
    // The current brick overlaps the node (both in screen coordinates).
    bool overlapsCurrent(const eng::Node* node) const {
        return hand_[0]->getBoundingBox().intersectsRect(node->getBoundingBox());
    }

    // Its part of the screen's plain value: what each slot shows, where it is, what runs on it.
    void describe(const eng::Node* screen, int rows, PlaySnapshot& s) const;

private:
    friend struct PlayAreaAccess;

    eng::Vec2 homePos_[2]{};
    eng::Vec2 slotPos_[kColumns][kSlotRows]{};
    eng::Sprite* slot_[kColumns][kSlotRows]{};
    eng::Sprite* comboBadge_[kColumns][kBadgeRows]{};
    eng::Label* comboLabel_[kColumns][kBadgeRows]{};
    eng::ParticleSystem* slotEmitter_[kColumns][kSlotRows]{};
    eng::Sprite* emptyOutline_[kColumns]{};
    eng::Sprite* dropOutline_ = nullptr;
    eng::ParticleSystem* dustEmitter_ = nullptr;
    eng::Sprite* hand_[2]{};
};
