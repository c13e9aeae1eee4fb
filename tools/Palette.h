// The game's colours: the eleven brick colours and a palette per theme of shell/ThemeTable.h.
#pragma once

#include "Colour.h"

namespace art {

// Face colour of the brick with exponent n (1 = "2" ... 11 = "2048").
Rgb brickColour(int n);
// Value shown on the brick with exponent n.
int brickValue(int n);

struct Theme {
    const char* name = "";
    bool dark = true;
    Rgb bgTop, bgBottom;        // play background
    Rgb panelTop, panelBottom;  // board panel
    Rgb panelEdge;
    Rgb well, lane;          // board well and its lane stripes
    Rgb accent, accentDeep;  // progress fill, highlights
    Rgb ink;                 // text and icons drawn on the panel
    Rgb menuTop, menuBottom;  // menu-screen background (white labels on it)
    Rgb popTop, popBottom, popEdge;  // popup panels (white labels on them)
    Rgb ribbon, ribbonDeep;
};

const Theme& theme(int n);  // n = 1 .. themes::kCount (shell/ThemeTable.h)

}  // namespace art
