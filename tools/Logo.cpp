/*
 * Draws one word as separate letters, each measured alone so that the row can be centred on cx
 * before anything is painted. Every letter gets its own moved and tilted frame and three layers
 * from back to front: a dark extrusion, an outlined gradient face and a clipped gloss. Letters go
 * down from left to right, so where outlines overlap the later letter lies on top.
 */
#include "Logo.h"

#include <vector>

#include "Paint.h"
#include "Palette.h"
#include "Text.h"

namespace art {

void paintTitleWord(cairo_t* cr, const std::string& word, double cx, double cy, double size, int firstColour,
                    double drop) {
    const double spacing = size * 0.02;
    std::vector<double> widths;
    double total = 0;
    for (char ch : word) {
        widths.push_back(textWidth(cr, std::string(1, ch), size));
        total += widths.back() + spacing;
    }
    // The loop adds a gap after the last letter too; taking one back keeps the word centred.
    total -= spacing;
    const double cap = capHeight(cr, size);
    double x = cx - total / 2;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const std::string letter(1, word[i]);
        const double lx = x + widths[i] / 2;
        // The fall grows with the square of the index: drop 3 lowers four letters by 0, 1.05, 4.2
        // and 9.45.
        const double ly = cy + drop * double(i) * double(i) * 0.35;
        const double tilt = (i % 2 == 0 ? -0.05 : 0.05) + drop * 0.004 * double(i);
        // Steps two colours per letter and wraps at 10, so colour 11 is not used: firstColour 6
        // gives 6, 8, 10, 2. A firstColour below 1 makes brickColour throw.
        const Rgb base = brickColour(1 + (firstColour - 1 + int(i) * 2) % 10);
        Saved s(cr);
        cairo_translate(cr, lx, ly);
        cairo_rotate(cr, tilt);
        // Dark extrusion.
        TextStyle deep;
        deep.size = size;
        deep.fill = darker(base, 0.55);
        deep.stroke = size * 0.20;
        deep.strokeColour = darker(base, 0.55);
        deep.shadowAlpha = 0.5;
        deep.shadowBlur = size * 0.08;
        deep.shadowDy = size * 0.10;
        drawText(cr, letter, 0, size * 0.07, deep);
        // White outline and the coloured face.
        TextStyle face;
        face.size = size;
        face.gradient = true;
        face.fill = lighter(base, 0.35);
        face.fillBottom = darker(base, 0.1);
        face.stroke = size * 0.16;
        face.strokeColour = kWhite;
        drawText(cr, letter, 0, 0, face);
        // Gloss on the upper half of the letter.
        {
            Saved g(cr);
            // The box ends at 0.05 of the cap height above the letter's middle and tilts with the
            // letter, because the clip is set in the rotated frame.
            cairo_rectangle(cr, -widths[i], -cap / 2 - size * 0.1, widths[i] * 2, cap * 0.45 + size * 0.1);
            cairo_clip(cr);
            TextStyle gloss;
            gloss.size = size;
            gloss.fill = kWhite;
            gloss.fillAlpha = 0.28;
            drawText(cr, letter, 0, 0, gloss);
        }
        x += widths[i] + spacing;
    }
}

}  // namespace art
