#pragma once
// The colour themes as data. A row per theme: the number the record keeps,
// the number its HUD and popup pictures are drawn under (a theme may show
// another's), the colours of the play screen's labels on its backgrounds, and
// its thumbnail's place on the theme choice. The screens, the record's range
// check, the keyboard's buttons and the picture generator (whose palette has
// one entry per row) all read it: a new theme is a row here and a palette.
// Plain values only, so the generator can read it too.
#include <cstdint>
#include <iterator>

namespace themes {

struct Ink {
    uint8_t r, g, b;
};

struct Row {
    int number;        // "globleBg"
    int pictureIndex;  // the N of "pause_button_N.png", "cup_N.png", "level_up_pop_N.png" and the like
    Ink level, score, best;
    float thumbX, thumbY;  // design position on the theme choice
};

inline constexpr Ink kWhite{255, 255, 255};
inline constexpr Ink kGold{255, 186, 0};

inline constexpr Row kRows[] = {
    {1, 1, kWhite, kWhite, kGold, 194, 640},
    // A light theme: its labels are dark.
    {2, 2, {151, 85, 80}, {94, 95, 95}, {94, 95, 95}, 564, 640},
    // Its own backgrounds, theme 1's buttons and popups.
    {3, 1, kWhite, kWhite, kGold, 374, 380},
};
inline constexpr int kCount = static_cast<int>(std::size(kRows));

// The row of a theme number; nullptr for a number no theme has (a damaged record).
constexpr const Row* find(int number) {
    for (const Row& row : kRows)
        if (row.number == number) return &row;
    return nullptr;
}

// The theme numbers run from 1 to kCount.
constexpr bool numbersInOrder() {
    for (int i = 0; i < kCount; ++i)
        if (kRows[i].number != i + 1) return false;
    return true;
}
static_assert(numbersInOrder(), "themes are numbered 1, 2, 3 ... in their rows' order");

}  // namespace themes
