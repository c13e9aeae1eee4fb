// Rebuilding the board from the record when the play screen is built. Bricks
// are never objects of their own: each slot keeps one sprite for the screen's
// lifetime and the sprite's tag, horizontal scale and actions are the board.
#include "board/BoardRules.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "play/PlayArea.h"
#include "shell/GameRecord.h"
#include "shell/Globals.h"

namespace {
}  // namespace

int PlayArea::topRow() const { return indexLast - 1; }

// A brick equal to the one directly below it can only be in the record while a
// cascade step was pending when the screen was left; it is dropped here so the
// restored board never starts with an unmerged pair. Its writes (of 0 over
// every empty slot above an empty one, too) reach the record as one
// transaction: a kill halfway leaves the record as it was, for the next
// restore to clean alike, and the play screen is built without a disk
// transaction per slot.
void PlayArea::sanitizeRecord() {
    GameRecord::together([this] {
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < indexLast; ++r) restoreBuffer[c][r] = GameRecord::card(c, r);
            const unsigned cleared = rules::sanitizeColumn(restoreBuffer[c], indexLast);
            for (int r = 1; r < indexLast; ++r)
                if (cleared & (1u << r)) saveSlot(c, r, 0);
        }
    });
}

void PlayArea::buildColumn(int c) {
    const float sx = design::sx(), sy = design::sy(), stdY = design::stdScaleY();
    const eng::Vec2 parked = design::parkingPosition();

    auto outline = eng::Sprite::create("big_bricks_outline.png");
    outline->setPosition(slotPos[c][0]);
    outline->setScale(sx, stdY);
    outline->setOpacity(100);
    emptyOutline[c] = addChild(std::move(outline), 0);

    auto marker = eng::Sprite::create("arrow.png");
    marker->setPosition(parked);
    marker->setScale(sx, stdY);
    columnMarker[c] = addChild(std::move(marker), 100);
    columnMarker[c]->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::JumpBy::create(rules::timing::kColumnMarkerJumpSeconds, {0, 0}, 5 * sy, 1),
        eng::DelayTime::create(rules::timing::kColumnMarkerRestSeconds))));

    if (c < 2) {
        const int index = c;
        int exponent = initialBrickExponent();
        auto b = eng::Sprite::create(eng::format("big_bricks_%d.png", exponent));
        b->setPosition({384 * sx, 1100 * sy + 90.0f * index});
        b->setScale(sx, stdY);
        brick[index] = addChild(std::move(b), 11 - index, exponent);
        if (index == 0)
            board_.setCurrent(exponent);
        else
            board_.setNext(exponent);
    }

    for (int r = 0; r < indexLast; ++r) {
        int value = GameRecord::card(c, r);
        restoreBuffer[c][r] = value;
        bool brickShown = value >= 1 && value <= kTag2048;
        auto s = eng::Sprite::create(eng::format("big_bricks_%d.png", brickShown ? value : 1));
        s->setScale(brickShown ? sx : 0, stdY);
        s->setPosition(slotPos[c][r]);
        slot[c][r] = addChild(std::move(s), r, value);
        board_.setBrick(c, r, value);
        board_.setShown(c, r, brickShown);

        auto badge = eng::Sprite::create(eng::format("small_box_%d.png", r + 1));
        badge->setPosition(slotPos[c][r] + eng::Vec2(0, 60 * sy));
        badge->setScale(0, stdY);
        comboBadge[c][r] = addChild(std::move(badge), r);
        auto text = eng::Label::createWithTTF(eng::format("x%d", r), "GOTHICB.TTF", 35);
        text->setColor(eng::Color3B::white());
        text->setPosition({comboBadge[c][r]->getContentSize().width / 2, comboBadge[c][r]->getContentSize().height / 2});
        comboLabel[c][r] = comboBadge[c][r]->addChild(std::move(text));

        auto burst = eng::ParticleSystem::create(eng::format("celebration_%d.plist", c + 1));
        burst->setPosition(slotPos[c][r]);
        burst->setScale(sx, stdY);
        slotEmitter[c][r] = addChild(std::move(burst), 40);
        slotEmitter[c][r]->stopSystem();
    }

    emptyOutline[c]->setVisible(board_.brick(c, 0) == 0);
}

void PlayArea::restoreBoard() {
    for (int k = 0; k < 2; ++k) homePos[k] = design::pos(384, 860 + 100.0f * k);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < indexLast; ++r) slotPos[c][r] = design::pos(114 + 180.0f * c, 215 + 66.0f * r);

    sanitizeRecord();
    for (int c = 0; c < kColumns; ++c) buildColumn(c);

    auto target = eng::Sprite::create("big_bricks_outline.png");
    target->setScale(design::sx(), design::stdScaleY());
    target->setPosition(design::parkingPosition());
    dropOutline = addChild(std::move(target), 10);
}

void PlayArea::ParticleReset(int column, int row) {
    playSound("bomb.mp3");
    slotEmitter[column][row]->resetSystem();
}
