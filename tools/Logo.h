// The game's title lettering: chunky letters, each in a brick colour, with a
// white outline, a dark drop and a gloss.
#pragma once

#include <cairo.h>

#include <string>

namespace art {

// Word centred on (cx, cy, middle of the capitals). firstColour picks the
// brick colour of the first letter; drop > 0 lets letters tumble downwards
// (each one a little lower and more tilted), for "FALL".
void paintTitleWord(cairo_t* cr, const std::string& word, double cx, double cy, double size, int firstColour,
                    double drop = 0);

}  // namespace art
