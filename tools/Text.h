// Text painted into pictures, in the game's own font (loaded once through
// FreeType and shared by every painting thread; cairo locks the face).
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Colour.h"

namespace art {

// Loads the font file; throws std::runtime_error with the reason on failure.
void loadFont(const std::filesystem::path& file);
void releaseFont();

enum class Align { Left, Centre, Right };

struct TextStyle {
    double size = 30;
    Rgb fill = kWhite;
    double fillAlpha = 1;
    bool gradient = false;  // vertical gradient from `fill` (top) to `fillBottom`
    Rgb fillBottom = kWhite;
    double stroke = 0;  // outline width, painted under the fill
    Rgb strokeColour = kBlack;
    double strokeAlpha = 1;
    double shadowBlur = 0, shadowDx = 0, shadowDy = 0, shadowAlpha = 0;
    Rgb shadowColour = kBlack;
};

double textWidth(cairo_t* cr, const std::string& text, double size);
double capHeight(cairo_t* cr, double size);
// Largest size not above `size` at which the text fits in maxWidth.
double fitSize(cairo_t* cr, const std::string& text, double size, double maxWidth);

// One line; x by `align`, y is the middle of the capital letters.
void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style,
              Align align = Align::Centre);

// Greedy word wrap ("\n" forces a break).
std::vector<std::string> wrapText(cairo_t* cr, const std::string& text, double size, double maxWidth);
// Lines centred as a block around yMiddle.
void drawLines(cairo_t* cr, const std::vector<std::string>& lines, double x, double yMiddle, double lineHeight,
               const TextStyle& style, Align align = Align::Centre);

}  // namespace art
