#pragma once
// The small notice at the foot of the window while the record file refuses
// the game's changes (another program holds it, the disk is full or
// read-only): the player sees that progress waits to be saved, instead of
// finding it gone later. The store keeps trying meanwhile; the notice goes
// once everything is saved.
#include "engine/Backend.h"
#include "host/OverlayDrawing.h"

class UnsavedNotice {
public:
    explicit UnsavedNotice(eng::Backend* metrics) : metrics_(metrics) {}
    // Whether the notice shows now.
    static bool showing();
    void draw(overlay::Canvas& out) const;
    static eng::Rect card();

private:
    eng::Backend* metrics_;
};
