/*
 * Shape helpers append closed outlines to the current path and leave painting to the caller, while
 * the gradient helpers replace the current source. The shadow and glow functions all pass through
 * paintBlurredMask, which records a drawing, rasterises its coverage in device pixels, blurs that
 * and stamps it in one colour. Callers draw the shape itself afterwards, on top.
 */
#include "Paint.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace art {

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a 100 by 40 box asked for radius 30 gets 20.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the previous shape's end to the first
    // arc. The straight sides come from the lines cairo adds between successive arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void pill(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, std::min(w, h) / 2);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale cannot be inverted and would put the context into an error state, so an empty
    // ellipse adds nothing.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // The path survives the restore, since cairo does not save it with the state. Dropping the
    // scale here keeps a later stroke evenly wide.
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner corners; with 5 points each step is 36
        // degrees.
        double a = rotation - kPi / 2 + i * kPi / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void roundStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    // Tips are cut by a quadratic through the tip so the star looks friendly.
    const int n = points * 2;
    std::vector<double> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
        double a = rotation - kPi / 2 + i * kPi / points;
        double r = (i % 2 == 0) ? outer : inner;
        xs[i] = cx + r * std::cos(a);
        ys[i] = cy + r * std::sin(a);
    }
    // Each edge is cut 18 % from both ends, and the corner is replaced by a curve. It must stay
    // below 0.5, or the cuts on one edge would pass each other.
    const double t = 0.18;
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
        // Adding n first keeps the index of the corner before 0 from going negative.
        int p = (i + n - 1) % n, q = (i + 1) % n;
        double ax = xs[i] + (xs[p] - xs[i]) * t, ay = ys[i] + (ys[p] - ys[i]) * t;
        double bx = xs[i] + (xs[q] - xs[i]) * t, by = ys[i] + (ys[q] - ys[i]) * t;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        // Both control points sit on the corner, so the curve is pulled towards it without
        // reaching it. Inner corners are rounded in the same way as the tips.
        cairo_curve_to(cr, xs[i], ys[i], xs[i], ys[i], bx, by);
    }
    cairo_close_path(cr);
}

void setVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alphaTop, double alphaBottom) {
    setLinear(cr, 0, y0, 0, y1, top, bottom, alphaTop, alphaBottom);
}

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c0, Rgb c1, double a0, double a1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStop(p, 0, c0, a0);
    addStop(p, 1, c1, a1);
    // The context takes its own reference, so the destroy below only gives up ours. Coordinates
    // are fixed to the matrix in force at this call.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Two concentric circles: the inner colour also fills the area within r0, and the outer one
// continues beyond r1, so fade to alpha 0 if nothing should show there.
void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb inner, Rgb outer, double a0, double a1) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    addStop(p, 0, inner, a0);
    addStop(p, 1, outer, a1);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

namespace {

// Box filter along rows (contiguous samples).
void boxRows(std::vector<float>& data, int w, int h, int radius, std::vector<float>& line) {
    if (radius <= 0) return;
    // The divisor stays the full window even at the borders, so samples outside count as zero and
    // edges fade out.
    const float norm = 1.0f / float(2 * radius + 1);
    line.resize(std::size_t(w));
    for (int y = 0; y < h; ++y) {
        float* row = data.data() + std::size_t(y) * w;
        float acc = 0;
        for (int i = 0; i <= radius && i < w; ++i) acc += row[i];
        for (int i = 0; i < w; ++i) {
            // Results go to a separate line because the running sum still has to subtract original
            // samples. With radius 1, the row 0 9 0 becomes 3 3 3.
            line[i] = acc * norm;
            if (i + radius + 1 < w) acc += row[i + radius + 1];
            if (i - radius >= 0) acc -= row[i - radius];
        }
        std::copy(line.begin(), line.end(), row);
    }
}

// Box filter along columns, a whole row at a time so memory is read in order.
void boxColumns(std::vector<float>& data, int w, int h, int radius, std::vector<float>& src, std::vector<float>& acc) {
    if (radius <= 0) return;
    const float norm = 1.0f / float(2 * radius + 1);
    // The copy keeps the original rows for the running sums while data is overwritten. acc holds
    // one sum per column.
    src = data;
    acc.assign(std::size_t(w), 0.0f);
    for (int y = 0; y <= radius && y < h; ++y) {
        const float* r = src.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) acc[x] += r[x];
    }
    for (int y = 0; y < h; ++y) {
        float* out = data.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) out[x] = acc[x] * norm;
        if (y + radius + 1 < h) {
            const float* add = src.data() + std::size_t(y + radius + 1) * w;
            for (int x = 0; x < w; ++x) acc[x] += add[x];
        }
        if (y - radius >= 0) {
            const float* sub = src.data() + std::size_t(y - radius) * w;
            for (int x = 0; x < w; ++x) acc[x] -= sub[x];
        }
    }
}

// Scratch buffers live across the passes so they are not allocated again each time. A radius of 0
// skips that axis.
void blurChannel(std::vector<float>& ch, int w, int h, int rx, int ry) {
    std::vector<float> line, src, acc;
    for (int pass = 0; pass < 3; ++pass) {
        boxRows(ch, w, h, rx, line);
        boxColumns(ch, w, h, ry, src, acc);
    }
}

}  // namespace

void blurSurface(cairo_surface_t* surface, int rx, int ry) {
    // Pending drawing must reach the pixels before they are read directly; marking the surface
    // dirty at the end makes cairo notice the changes.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* px = cairo_image_surface_get_data(surface);
    const cairo_format_t fmt = cairo_image_surface_get_format(surface);
    const int channels = fmt == CAIRO_FORMAT_A8 ? 1 : fmt == CAIRO_FORMAT_ARGB32 ? 4 : 0;
    if (channels == 0) throw std::runtime_error("blur needs an A8 or ARGB32 surface");
    std::vector<float> ch(std::size_t(w) * h);
    // Channels can be blurred independently because ARGB32 stores colour premultiplied by alpha,
    // so transparent pixels do not bleed dark colour into the edges.
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ch[std::size_t(y) * w + x] = px[std::size_t(y) * stride + x * channels + c];
        blurChannel(ch, w, h, rx, ry);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Adds a half so the cast rounds to nearest; the clamp absorbs small drift in the
                // running sums.
                float v = ch[std::size_t(y) * w + x] + 0.5f;
                px[std::size_t(y) * stride + x * channels + c] = (unsigned char)std::clamp(v, 0.0f, 255.0f);
            }
    }
    cairo_surface_mark_dirty(surface);
}

namespace {

// Paints a blurred A8 mask of `draw` (already in the caller's user space).
// The drawing is recorded first so only its ink box (plus the blur margin)
// is rasterised and blurred.
void paintBlurredMask(cairo_t* cr, const std::function<void(cairo_t*)>& draw, double blur, double dx, double dy,
                      Rgb colour, double alpha) {
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* m = cairo_create(rec);
    cairo_matrix_t mat;
    cairo_get_matrix(cr, &mat);
    // Copying the caller's matrix puts the recording in the caller's device pixels, while the
    // offset that follows is still in user units.
    cairo_set_matrix(m, &mat);
    cairo_translate(m, dx, dy);
    draw(m);
    cairo_destroy(m);
    double ix, iy, iw, ih;
    cairo_recording_surface_ink_extents(rec, &ix, &iy, &iw, &ih);
    double bx = blur, by = blur;
    cairo_user_to_device_distance(cr, &bx, &by);
    // A three-pass box of radius r spreads about as far as a gaussian of r.
    const int rx = int(std::lround(std::fabs(bx) * 0.6)), ry = int(std::lround(std::fabs(by) * 0.6));
    // Nothing was drawn, so there is no mask to build.
    if (iw <= 0 || ih <= 0) {
        cairo_surface_destroy(rec);
        return;
    }
    // Each of the three passes spreads ink by one radius, hence three radii of margin plus 2 spare
    // pixels. With rx = 6 and ink starting at 10.4, x0 is 10 - 18 - 2 = -10.
    const int x0 = int(std::floor(ix)) - 3 * rx - 2, y0 = int(std::floor(iy)) - 3 * ry - 2;
    const int w = int(std::ceil(ix + iw)) + 3 * rx + 2 - x0, h = int(std::ceil(iy + ih)) + 3 * ry + 2 - y0;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* k = cairo_create(mask);
    cairo_set_source_surface(k, rec, -x0, -y0);
    cairo_paint(k);
    cairo_destroy(k);
    cairo_surface_destroy(rec);
    blurSurface(mask, rx, ry);
    cairo_save(cr);
    // The mask is already in device pixels; the caller's matrix would transform it a second time.
    cairo_identity_matrix(cr);
    setColour(cr, colour, alpha);
    cairo_mask_surface(cr, mask, x0, y0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace

// The callback must fill or stroke by itself, unlike those of softShadow and glowStroke, which
// only lay out a path.
void shadowOf(cairo_t* cr, const PathFn& paint, double blur, double dx, double dy, Rgb colour, double alpha) {
    paintBlurredMask(cr, paint, blur, dx, dy, colour, alpha);
}

void softShadow(cairo_t* cr, const PathFn& path, double blur, double dx, double dy, Rgb colour, double alpha) {
    paintBlurredMask(
        cr,
        [&](cairo_t* m) {
            path(m);
            cairo_set_source_rgba(m, 0, 0, 0, 1);
            cairo_fill(m);
        },
        blur, dx, dy, colour, alpha);
}

void glowStroke(cairo_t* cr, const PathFn& path, double lineWidth, double blur, Rgb colour, double alpha) {
    paintBlurredMask(
        cr,
        [&](cairo_t* m) {
            path(m);
            cairo_set_line_width(m, lineWidth);
            cairo_set_source_rgba(m, 0, 0, 0, 1);
            cairo_stroke(m);
        },
        blur, 0, 0, colour, alpha);
}

// The path callback appends to whatever path is pending on cr, so leftovers would be filled too.
void glossyFill(cairo_t* cr, const PathFn& path, double y0, double y1, Rgb top, Rgb bottom) {
    Saved s(cr);
    path(cr);
    setVertical(cr, y0, y1, top, bottom);
    // Keeps the path so that it can become the clip, which Saved removes again on return.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // Gloss: a soft white band over the top 45 %.
    double mid = y0 + (y1 - y0) * 0.45;
    setVertical(cr, y0, mid, kWhite, kWhite, 0.35, 0.04);
    // The band is far wider than needed; the clip trims it to the shape. For y0 = 0 and y1 = 100
    // it covers 0 to 45.
    cairo_rectangle(cr, -1e4, y0, 2e4, mid - y0);
    cairo_fill(cr);
}

}  // namespace art
