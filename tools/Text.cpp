/*
 * Measures, wraps and paints text through cairo, using one font held in globals for the whole
 * process. loadFont must succeed before anything is measured or drawn, because face() throws while
 * no font is loaded. Measuring and painting both go through select(), so a width found by
 * textWidth matches what drawText later paints. The fitting, wrapping and block layout functions
 * are built on those two.
 */
#include "Text.h"

#include <cairo-ft.h>
#include <ft2build.h>

#include "Paint.h"
#include FT_FREETYPE_H

#include <sstream>
#include <stdexcept>

namespace art {

namespace {

// gCairoFace doubles as the "loaded" flag. It refers to gFace, which in turn belongs to gLibrary,
// so they are released in the reverse order of creation.
FT_Library gLibrary = nullptr;
FT_Face gFace = nullptr;
cairo_font_face_t* gCairoFace = nullptr;

cairo_font_face_t* face() {
    if (!gCairoFace) throw std::runtime_error("font not loaded");
    return gCairoFace;
}

void select(cairo_t* cr, double size) {
    cairo_set_font_face(cr, face());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    // With hinting off, glyph sizes and advances grow in proportion to the font size, which
    // fitSize and the cap height scaling of callers depend on.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

}  // namespace

void loadFont(const std::filesystem::path& file) {
    if (gCairoFace) return;
    if (FT_Init_FreeType(&gLibrary) != 0) throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(gLibrary, file.c_str(), 0, &gFace) != 0) {
        // Shutting the library down and clearing the pointer lets a later call start afresh with
        // another file.
        FT_Done_FreeType(gLibrary);
        gLibrary = nullptr;
        throw std::runtime_error("cannot read font " + file.string() + " (missing or not a font file)");
    }
    gCairoFace = cairo_ft_font_face_create_for_ft_face(gFace, 0);
    if (cairo_font_face_status(gCairoFace) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo cannot use font " + file.string());
}

void releaseFont() {
    if (gCairoFace) cairo_font_face_destroy(gCairoFace);
    gCairoFace = nullptr;
    // cairo keeps scaled fonts cached; drop them before the face goes away.
    cairo_debug_reset_static_data();
    // cairo does not own a face passed in from FreeType, so it is freed here, after cairo's
    // references are gone and before the library that holds it.
    if (gFace) FT_Done_Face(gFace);
    if (gLibrary) FT_Done_FreeType(gLibrary);
    gFace = nullptr;
    gLibrary = nullptr;
}

double textWidth(cairo_t* cr, const std::string& text, double size) {
    Saved s(cr);
    select(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The advance, unlike the inked width, counts trailing spaces and side bearings.
    return e.x_advance;
}

double capHeight(cairo_t* cr, double size) {
    Saved s(cr);
    select(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    // cairo's y axis points down, so the top of the H has a negative bearing; the sign is flipped
    // to give a positive height.
    return -e.y_bearing;
}

double fitSize(cairo_t* cr, const std::string& text, double size, double maxWidth) {
    double w = textWidth(cr, text, size);
    // A width of 200 at size 40 with maxWidth 150 gives size 30. Text that already fits, or has no
    // width, keeps its size.
    return w > maxWidth && w > 0 ? size * maxWidth / w : size;
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& st, Align align) {
    if (text.empty()) return;
    const double width = textWidth(cr, text, st.size);
    const double cap = capHeight(cr, st.size);
    double left = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
    // With y = 100 and a cap height of 20 the baseline is 110, so capitals cover 90 to 110.
    const double baseline = y + cap / 2;
    auto path = [&](cairo_t* c) {
        // The font is selected again on each use because the context handed in by softShadow need
        // not be cr.
        select(c, st.size);
        cairo_move_to(c, left, baseline);
        cairo_text_path(c, text.c_str());
    };
    if (st.shadowAlpha > 0) {
        softShadow(
            cr,
            [&](cairo_t* c) {
                path(c);
                // The outline is included so that the shadow matches the outlined letters and not
                // just their bare shapes.
                if (st.stroke > 0) {
                    cairo_set_line_width(c, st.stroke);
                    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                    cairo_stroke_preserve(c);
                }
            },
            st.shadowBlur, st.shadowDx, st.shadowDy, st.shadowColour, st.shadowAlpha);
    }
    Saved s(cr);
    cairo_new_path(cr);
    path(cr);
    if (st.stroke > 0) {
        setColour(cr, st.strokeColour, st.strokeAlpha);
        cairo_set_line_width(cr, st.stroke);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke straddles the letter edge, and the fill painted next covers its inner half: a
        // stroke of 4 shows about 2 outside an opaque fill. Preserving the path leaves it for that
        // fill.
        cairo_stroke_preserve(cr);
    }
    if (st.gradient)
        setVertical(cr, baseline - cap, baseline, st.fill, st.fillBottom, st.fillAlpha, st.fillAlpha);
    else
        setColour(cr, st.fill, st.fillAlpha);
    cairo_fill(cr);
}

std::vector<std::string> wrapText(cairo_t* cr, const std::string& text, double size, double maxWidth) {
    std::vector<std::string> lines;
    std::stringstream paragraphs(text);
    std::string para;
    while (std::getline(paragraphs, para, '\n')) {
        std::stringstream words(para);
        std::string word, line;
        while (words >> word) {
            std::string tryLine = line.empty() ? word : line + " " + word;
            // A word is never split, so one wider than maxWidth gets a line of its own and sticks
            // out. Runs of spaces collapse to one.
            if (!line.empty() && textWidth(cr, tryLine, size) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
        }
        // Runs for blank paragraphs too, which keeps an empty line in the result; wholly empty
        // text gives no lines.
        lines.push_back(line);
    }
    return lines;
}

void drawLines(cairo_t* cr, const std::vector<std::string>& lines, double x, double yMiddle, double lineHeight,
               const TextStyle& style, Align align) {
    // Three lines of height 30 around 100 land at 70, 100 and 130.
    const double first = yMiddle - lineHeight * (double(lines.size()) - 1) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(cr, lines[i], x, first + lineHeight * double(i), style, align);
}

}  // namespace art
