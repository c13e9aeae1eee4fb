#include "engine/backend/browser/BrowserBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/MotionForecast.h"
#include "engine/MotionLayers.h"
#include "engine/Presentation.h"
#include "engine/RepaintRegion.h"
#include "engine/backend/browser/BrowserGlue.h"

namespace eng {

// Numbers start at 1, which leaves 0 free for "no file" in drawCommand. The page is told a name
// once, on first use, and from the stored key, because a string_view need not end in a null
// character.
int BrowserBackend::nameId(std::string_view name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    const int id = static_cast<int>(ids_.size()) + 1;
    it = ids_.emplace(std::string(name), id).first;
    mf_name(id, it->first.c_str());
    return id;
}

// The first answer is kept for good, a negative one too, so the page is asked once per name.
// Callers also rely on the side effect: a name that fails lands in missing_.
bool BrowserBackend::exists(std::string_view file) {
    auto it = exists_.find(file);
    if (it != exists_.end()) return it->second;
    const bool ok = !file.empty() && mf_asset_exists(nameId(file)) != 0;
    exists_.emplace(std::string(file), ok);
    if (!ok) missing_.emplace(file);
    return ok;
}

// A picture that is missing or can't be measured gets the default Size, and that is remembered
// like a real one.
Size BrowserBackend::imageSize(const std::string& file) {
    auto it = sizes_.find(file);
    if (it != sizes_.end()) return it->second;
    Size s;
    float w = 0, h = 0;
    if (exists(file) && mf_image_size(nameId(file), &w, &h)) s = {w, h};
    sizes_[file] = s;
    return s;
}

Size BrowserBackend::textSize(const std::string& font, float size, const std::string& text) {
    // A missing font is noted; the page still measures (and draws) with its
    // own sans-serif, so text stays readable.
    exists(font);
    float w = 0, h = 0;
    mf_text_size(nameId(font), size, text.data(), static_cast<int>(text.size()), &w, &h);
    return {w, h};
}

// A name without a number was never mentioned to the page, so there is nothing to release. Numbers
// stay assigned afterwards, so the same name keeps its number if it is drawn again.
void BrowserBackend::releaseImages(const std::vector<std::string>& files) {
    for (const auto& f : files) {
        auto it = ids_.find(f);
        if (it != ids_.end()) mf_images_released(it->second);
    }
}

void BrowserBackend::prefetchImages(const std::vector<std::string>& files) {
    for (const auto& f : files)
        if (exists(f)) mf_prefetch(nameId(f));
}

bool BrowserBackend::picturesAwaited() const { return mf_pictures_awaited() != 0; }

bool BrowserBackend::loadingShown() const { return mf_loading_shown() != 0; }

void BrowserBackend::loadingStage(int stage, int theme, int picture) { mf_loading_stage(stage, theme, picture); }

void BrowserBackend::drawCommand(const DrawCommand& c) {
    const Affine& t = c.transform;
    if (c.kind == DrawCommand::Kind::Image) {
        // 0 stands for a command without a file, which is still drawn; -1 marks a named file that
        // is missing, and the command is skipped.
        const int file = c.file.empty() ? 0 : (exists(c.file) ? nameId(c.file) : -1);
        if (file < 0) return;
        mf_draw_image(file, t.a, t.b, t.c, t.d, t.tx, t.ty, c.width, c.height, c.opacity, c.color.r, c.color.g,
                      c.color.b, c.additive ? 1 : 0, c.source.origin.x, c.source.origin.y, c.source.size.width,
                      c.source.size.height, c.radial);
    } else {
        if (c.text.empty()) return;
        const int align = c.align == TextAlign::Left ? 0 : c.align == TextAlign::Right ? 2 : 1;
        mf_draw_text(c.text.data(), static_cast<int>(c.text.size()), nameId(c.font), c.fontSize, align, t.a, t.b, t.c,
                     t.d, t.tx, t.ty, c.width, c.height, c.opacity, c.color.r, c.color.g, c.color.b,
                     c.additive ? 1 : 0);
    }
}

// True only if the size, clear colour and backdrop all match what was remembered. The null check
// on back comes before the comparison, since a frame may have no backdrop.
bool BrowserBackend::barsShow(const FrameList& frame, float outW, float outH) const {
    const DrawCommand* back = presentation::backdrop(frame);
    return bars_.drawn && bars_.w == outW && bars_.h == outH && bars_.clear == frame.clear &&
           bars_.hasBackdrop == (back != nullptr) && (!back || *back == bars_.backdrop);
}

void BrowserBackend::draw(int target, const FrameList& frame) {
    float outW = 0, outH = 0;
    mf_output_size(target, &outW, &outH);
    mf_frame_begin(target, frame.clear.r, frame.clear.g, frame.clear.b);
    const presentation::Viewport area = presentation::fit(outW, outH);
    if (area.empty()) return;
    const Color3B& clear = frame.clear;
    if (area.hasBars()) {
        // The bars change only with the screen's background: a frame that
        // keeps it paints the game area alone.
        const DrawCommand* back = presentation::backdrop(frame);
        if (target == 0 && barsShow(frame, outW, outH)) {
            mf_fill_output(area.x, area.y, area.w, area.h, clear.r, clear.g, clear.b, 1);
        } else {
            mf_fill_output(0, 0, outW, outH, clear.r, clear.g, clear.b, 1);
            const float k = area.coverFactor(), w = area.w * k, h = area.h * k;
            if (back) {
                mf_frame_area(area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h, 0, 0);
                // Soft, so the background's bricks do not show twice with a cut between.
                mf_bars_blur(1, area.x, area.y, area.w, area.h);
                drawCommand(*back);
                mf_bars_blur(0, 0, 0, 0, 0);
            }
            const float dim = presentation::kBarsDim;
            mf_fill_output(0, 0, outW, area.y, 0, 0, 0, dim);
            mf_fill_output(0, area.y + area.h, outW, outH - area.y - area.h, 0, 0, 0, dim);
            mf_fill_output(0, area.y, area.x, area.h, 0, 0, 0, dim);
            mf_fill_output(area.x + area.w, area.y, outW - area.x - area.w, area.h, 0, 0, 0, dim);
            mf_bars_shade(area.x, area.y, area.w, area.h);
            if (target == 0) bars_.remember(back, clear, outW, outH);
        }
    } else {
        mf_fill_output(0, 0, outW, outH, clear.r, clear.g, clear.b, 1);
    }
    mf_frame_area(area.x, area.y, area.w, area.h, area.hasBars() ? 1 : 0, target == 0 ? 1 : 0);
    for (const DrawCommand& c : frame.commands) drawCommand(c);
    if (target == 0 && overlay_)
        for (const DrawCommand& c : *overlay_) drawCommand(c);
    mf_frame_end();
}

// Called once the bars have been painted, so that barsShow can compare later frames with them. The
// file name is copied into the member first and the backdrop's file set from that copy; text and
// font are emptied, so nothing of the frame's is held through them.
void BrowserBackend::Bars::remember(const DrawCommand* back, Color3B clearColour, float outW, float outH) {
    drawn = true;
    w = outW;
    h = outH;
    clear = clearColour;
    hasBackdrop = back != nullptr;
    if (!back) return;
    file = back->file;
    backdrop = *back;
    backdrop.file = file;
    backdrop.text = {};
    backdrop.font = {};
}

// Reads the canvas size at each call, so a point is mapped by the current size even if nothing has
// been drawn since it changed.
Vec2 BrowserBackend::toDesign(float outputX, float outputY) const {
    float outW = 0, outH = 0;
    mf_output_size(0, &outW, &outH);
    return presentation::fit(outW, outH).toDesign({outputX, outputY});
}

// Each return of false comes before the first paint call, so the caller can fall back to draw with
// the canvas untouched. True with no changed area means the canvas is already right.
bool BrowserBackend::drawChanges(const FrameList& frame, const std::vector<DrawCommand>& overlay) {
    // A new size, another clear colour or other bars are painted whole.
    if (shown_.empty() || frame.clear != shown_.frame().clear) return false;
    float outW = 0, outH = 0;
    mf_output_size(0, &outW, &outH);
    const presentation::Viewport area = presentation::fit(outW, outH);
    if (area.empty() || (area.hasBars() && !barsShow(frame, outW, outH))) return false;
    repaint::Region changed;
    // Frame and overlay are each compared with their own predecessor, and both differences gather
    // in one region.
    repaint::addChanges(shown_.frame().commands, frame.commands, area, changed);
    repaint::addChanges(shownOverlay_.frame().commands, overlay, area, changed);
    // Outside the game area only the bars are, and they stay.
    const repaint::PixelRect game = repaint::area(area);
    repaint::Region region;
    for (const repaint::PixelRect& r : changed.rects()) region.add(r.clippedTo(game));
    if (region.empty()) return true;
    // Past half the area, clipping costs more than it saves.
    if (region.area() * 2 > game.area()) return false;

    const Color3B& clear = frame.clear;
    mf_frame_begin(0, clear.r, clear.g, clear.b);
    std::vector<int> rects;
    // Four integers per rectangle: left, top, width, height. The count passed next is that of
    // rectangles, not of integers.
    for (const repaint::PixelRect& r : region.rects()) rects.insert(rects.end(), {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    mf_frame_clip(rects.data(), static_cast<int>(region.rects().size()));
    for (const repaint::PixelRect& r : region.rects())
        mf_fill_output(static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0),
                       static_cast<float>(r.y1 - r.y0), clear.r, clear.g, clear.b, 1);
    mf_frame_area(area.x, area.y, area.w, area.h, 0, 1);
    // Unchanged commands that touch the region are drawn again too, since the fill above wiped
    // them there. They keep the frame's order, so overlaps come out as in a whole paint.
    for (const DrawCommand& c : frame.commands)
        if (region.touches(repaint::bounds(c, area))) drawCommand(c);
    for (const DrawCommand& c : overlay)
        if (region.touches(repaint::bounds(c, area))) drawCommand(c);
    mf_frame_end();
    ++partial_;
    // The page's test asks now and then whether the whole frame, painted anew, looks the same.
    if (mf_repaint_check_wanted()) {
        mf_repaint_check_begin();
        draw(0, frame);
        mf_repaint_check_end();
    }
    return true;
}

// Looks only at layers_, so a node waiting on the canvas is not playing, while one whose layer
// never reaches the game area is.
bool BrowserBackend::isPlaying(uint64_t node) const {
    return std::any_of(layers_.begin(), layers_.end(), [node](const Layer& l) { return l.id == node; });
}

namespace {
// The allowed gap grows with the value: 1e-4 * (1 + |q|) is 0.0002 at q = 1 and 0.1 at q = 999.
// Products of matrices round differently from the frame's own transforms, so exact equality would
// lose layers that still hold.
bool near(const Affine& x, const Affine& y) {
    auto close = [](float p, float q, float room) { return std::fabs(p - q) <= room * (1 + std::fabs(q)); };
    return close(x.a, y.a, 1e-4f) && close(x.b, y.b, 1e-4f) && close(x.c, y.c, 1e-4f) && close(x.d, y.d, 1e-4f) &&
           close(x.tx, y.tx, 1e-4f) && close(x.ty, y.ty, 1e-4f);
}
}  // namespace

// Needs a motion whose commands lie within the frame, which placeLayers ensures before calling.
// Any mismatch gives Lost, so the layer is made anew from the current frame.
BrowserBackend::Fit BrowserBackend::fits(const Layer& layer, const Motion& m, const FrameList& frame) const {
    // Checked before the subtraction, which is unsigned and would wrap to a huge number.
    if (frame.number < layer.from) return Fit::Lost;
    const uint64_t k = frame.number - layer.from;
    if (k >= layer.ahead.size()) return Fit::Lost;
    if (!(m.parentWorld == layer.parentWorld) || !(m.local == layer.ahead[k])) return Fit::Lost;
    const std::vector<DrawCommand>& look = layer.look.frame().commands;
    if (m.count != look.size()) return Fit::Lost;
    for (size_t i = 0; i < m.count; ++i) {
        DrawCommand now = frame.commands[m.first + i];
        if (!near(now.transform, layer.moves[k] * look[i].transform)) return Fit::Lost;
        // With the transform already compared loosely, it is made equal here so that the
        // comparison below judges everything else exactly.
        now.transform = look[i].transform;
        if (!(now == look[i])) return Fit::Lost;
    }
    // With 600 frames foreseen from frame 100, frame 609 gives k = 509 and still holds; frame 610
    // gives 510 + 90 = 600 and is expiring. The motion is thus renewed well before it runs out.
    return k + kLayerMargin >= layer.ahead.size() ? Fit::Expiring : Fit::Holds;
}

// The picture is painted as it was at the layer's first look; the motion sent afterwards carries
// it to where the node is now.
void BrowserBackend::showLayer(const Layer& layer, const presentation::Viewport& area, size_t at) {
    const std::vector<DrawCommand>& look = layer.look.frame().commands;
    const repaint::PixelRect& box = layer.box;
    // A button that grows as it moves is painted at its largest, so it stays sharp.
    float grows = 1;
    // The root of the determinant is the scale of a move: a = d = 1.5 with b = c = 0 gives 1.5. It
    // starts at 1, so a shrinking node is not painted smaller, and 2 is the cap.
    for (const Affine& m : layer.moves) grows = std::max(grows, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)));
    mf_layer_begin(static_cast<double>(layer.id), box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0,
                   std::min(grows, 2.0f), area.x, area.y, area.w, area.h);
    for (const DrawCommand& c : look) drawCommand(c);
    sendMotion(layer, area, at);
}

// Each move is wrapped as pixels to design, move, design to pixels, because the page applies it to
// output pixels. At a vertical scale of 2, a move 10 design units up becomes -20 pixels.
void BrowserBackend::sendMotion(const Layer& layer, const presentation::Viewport& area, size_t at) {
    // From design units to the canvas's pixels (y down) and back.
    const Affine toOutput{area.scaleX(), 0, 0, -area.scaleY(), area.x, area.y + presentation::kDesignH * area.scaleY()};
    const Affine fromOutput = toOutput.inverse();
    std::vector<Affine> moves;
    moves.reserve(layer.moves.size());
    // Keys count from `at` as frame 0. An `at` past the end is clamped and leaves no moves,
    // instead of reading beyond the vector.
    for (size_t k = std::min(at, layer.moves.size()); k < layer.moves.size(); ++k)
        moves.push_back(toOutput * layer.moves[k] * fromOutput);
    // The browser draws in between; a tenth of a pixel off is as good as exact.
    std::vector<float> keys;
    for (size_t k : layers::keyframes(moves, layer.box, 0.1f)) {
        const Affine& o = moves[k];
        // Seven floats per key: the frame index and the six matrix parts. The total number of
        // frames is sent separately.
        keys.insert(keys.end(), {static_cast<float>(k), o.a, o.b, o.c, o.d, o.tx, o.ty});
    }
    mf_layer_motion(static_cast<double>(layer.id), keys.data(), static_cast<int>(keys.size() / 7),
                    static_cast<int>(moves.size()));
}

// Works in three stages: match each motion with a layer it had or build one, let layers::choose
// decide which may leave the canvas, then bring the page in line. Old layers that are not taken
// over along the way are dropped from the page.
FrameList BrowserBackend::placeLayers(const FrameList& frame, const std::vector<DrawCommand>& overlay, bool stale) {
    float outW = 0, outH = 0;
    mf_output_size(0, &outW, &outH);
    const presentation::Viewport area = presentation::fit(outW, outH);
    // A new size or newly arrived pictures: every layer is painted anew.
    if (stale) restartLayers();
    const repaint::PixelRect game = repaint::area(area);
    std::vector<Layer> next;
    std::vector<layers::Candidate> candidates;
    if (!area.empty() && mf_layers_allowed()) {
        std::vector<const Motion*> motions;
        // One that draws nothing (faded out, parked empty) is played without a layer.
        for (const Motion& m : frame.motions)
            if (m.first + m.count <= frame.commands.size()) motions.push_back(&m);
        // Sorted by first command, so layers_ and the ids sent to mf_layer_order follow the
        // drawing order.
        std::sort(motions.begin(), motions.end(), [](const Motion* a, const Motion* b) { return a->first < b->first; });
        for (const Motion* m : motions) {
            // One shown last time, or one foreseen but left on the canvas (foreseen once, not every frame).
            auto mine = [m](const Layer& l) { return l.id == m->id; };
            Layer* old = nullptr;
            for (std::vector<Layer>* list : {&layers_, &waiting_}) {
                auto it = std::find_if(list->begin(), list->end(), mine);
                if (!old && it != list->end()) old = &*it;
            }
            Layer layer;
            const Fit fit = old ? fits(*old, *m, frame) : Fit::Lost;
            if (fit == Fit::Holds) {
                layer = std::move(*old);
                // The moved-from entry still has its element flag, so without a zero id the drop
                // loop further down would take the layer off the page.
                old->id = 0;  // taken over
            } else if (fit == Fit::Expiring) {
                // The same picture goes on moving: only its motion is foreseen anew, from now.
                std::vector<Affine> ahead = motion::foresee(*m->node, kLayerFrames);
                // Nothing could be foreseen, so the node goes back to the canvas. Its old entry
                // keeps its id and is dropped below.
                if (ahead.empty()) continue;
                layer = std::move(*old);
                old->id = 0;
                // The new moves start from where the node is now, but the painted picture dates
                // from the first look. Putting the way travelled so far first joins them: 30 units
                // since the look and 5 more foreseen make 35. It is copied because moves is
                // overwritten next.
                const Affine sinceLook = layer.moves[frame.number - layer.from];
                layer.ahead = std::move(ahead);
                layer.moves = motion::relative(layer.ahead, m->parentWorld);
                for (Affine& move : layer.moves) move = move * sinceLook;
                layer.from = frame.number;
                const std::vector<DrawCommand>& look = layer.look.frame().commands;
                layer.swept = layers::swept(look.data(), look.size(), layer.moves, area);
                layer.onPage = layer.swept.touches(game);
                layer.renewed = true;
            } else {
                // Starts over from this frame: its commands become the look, and their united
                // bounds the box to paint.
                layer.ahead = motion::foresee(*m->node, kLayerFrames);
                if (layer.ahead.empty()) continue;
                layer.id = m->id;
                layer.from = frame.number;
                layer.parentWorld = m->parentWorld;
                layer.moves = motion::relative(layer.ahead, m->parentWorld);
                FrameList look;
                look.commands.assign(frame.commands.begin() + static_cast<std::ptrdiff_t>(m->first),
                                     frame.commands.begin() + static_cast<std::ptrdiff_t>(m->first + m->count));
                layer.look.keep(look);
                layer.swept = layers::swept(frame.commands.data() + m->first, m->count, layer.moves, area);
                for (const DrawCommand& c : look.commands) layer.box = layer.box.united(repaint::bounds(c, area));
                // Skipping here leaves the node's commands on the canvas, since only chosen layers
                // are taken out of it.
                if (layer.box.x1 - layer.box.x0 > kLayerMost || layer.box.y1 - layer.box.y0 > kLayerMost) continue;
                layer.onPage = layer.swept.touches(game);
            }
            layer.first = m->first;
            layer.count = m->count;
            // candidates and next grow together, so shown[i] below speaks of next[i].
            candidates.push_back({layer.first, layer.count, layer.swept});
            next.push_back(std::move(layer));
        }
    }
    std::vector<repaint::PixelRect> over;
    for (const DrawCommand& c : overlay) over.push_back(repaint::bounds(c, area));
    const std::vector<bool> shown = layers::choose(frame.commands, candidates, over, area);

    // What leaves the page: layers no longer shown, and old ones that did not hold.
    bool reordered = false;
    for (const Layer& l : layers_)
        if (l.id != 0 && l.element) mf_layer_drop(static_cast<double>(l.id));
    std::vector<Layer> kept, left;
    // Commands go to the canvas unless a chosen layer claims them.
    std::vector<bool> painted(frame.commands.size(), true);
    for (size_t i = 0; i < next.size(); ++i) {
        Layer& l = next[i];
        // A layer not chosen loses its element but keeps its foreseen motion in waiting_, so it
        // can return to the page without being foreseen again.
        if (!shown[i]) {
            if (l.element) mf_layer_drop(static_cast<double>(l.id));
            l.element = false;
            l.renewed = false;
            left.push_back(std::move(l));
            continue;
        }
        // A layer that never reaches the game area gets no element, yet its commands still leave
        // the canvas, where they would not be seen either.
        if (l.onPage && !l.element) {
            // Its motion goes on from the frame the game is at.
            showLayer(l, area, static_cast<size_t>(frame.number - l.from));
            l.element = true;
            l.shownFrom = frame.number;
            reordered = true;
        } else if (l.element && l.renewed) {
            // Starts at 0 because `from` was just set to this frame. The picture on the page
            // stays; only its motion is replaced.
            sendMotion(l, area, 0);
            l.shownFrom = frame.number;
        }
        l.renewed = false;
        for (size_t j = l.first; j < l.first + l.count; ++j) painted[j] = false;
        kept.push_back(std::move(l));
    }
    layers_ = std::move(kept);
    waiting_ = std::move(left);
    // Only a newly added element can upset the stacking; dropping one leaves the others in order.
    if (reordered) {
        std::vector<double> ids;
        for (const Layer& l : layers_)
            if (l.element) ids.push_back(static_cast<double>(l.id));
        mf_layer_order(ids.data(), static_cast<int>(ids.size()));
    }

    FrameList canvas;
    canvas.clear = frame.clear;
    canvas.number = frame.number;
    canvas.commands.reserve(frame.commands.size());
    for (size_t j = 0; j < frame.commands.size(); ++j)
        if (painted[j]) canvas.commands.push_back(frame.commands[j]);
    return canvas;
}

void BrowserBackend::present(const FrameList& whole) {
    // A still screen costs the page nothing: the canvas keeps its picture.
    // What the host draws over it (an ad's countdown) counts as part of it.
    FrameList over;
    if (overlay_) over.commands = *overlay_;
    const bool overlayChanged = shownOverlay_.differs(over);
    const bool stale = mf_canvas_stale() != 0;
    // A pulsing button moves on a layer of its own, and the canvas stays.
    const FrameList frame = placeLayers(whole, over.commands, stale);
    if (stale || shown_.differs(frame) || overlayChanged) {
        if (stale) bars_.drawn = false;
        // A moving button repaints itself and what lies under and over it, not the page.
        if (stale || !drawChanges(frame, over.commands)) {
            draw(0, frame);
            mf_frame_whole();
        }
        shown_.keep(frame);
        if (overlayChanged) shownOverlay_.keep(over);
        ++drawn_;
    }
    if (!layers_.empty() && mf_layer_check_wanted()) checkLayers(whole);
}

// Waiting layers go too, so the next present foresees every motion from its own frame.
void BrowserBackend::restartLayers() {
    for (const Layer& l : layers_)
        if (l.element) mf_layer_drop(static_cast<double>(l.id));
    layers_.clear();
    waiting_.clear();
}

// Each layer is set to the frame the game is at: shown from 100 and now at 130, it stands at 30.
// The whole frame is then drawn, moving nodes included, for the page to compare.
void BrowserBackend::checkLayers(const FrameList& whole) {
    for (const Layer& l : layers_)
        if (l.element) mf_layer_check_at(static_cast<double>(l.id), static_cast<double>(whole.number - l.shownFrom));
    mf_layer_check_begin();
    draw(0, whole);
    mf_layer_check_end();
}

// The size must be set before drawing, since draw reads the target's size to fit the game area.
bool BrowserBackend::capture(const FrameList& frame, const std::string& pngPath) {
    const Size s = presentation::captureSize();
    mf_capture_size(static_cast<int>(s.width), static_cast<int>(s.height));
    draw(1, frame);
    return mf_capture_end(pngPath.c_str()) != 0;
}

// A missing file is noted and the page is not called.
void BrowserBackend::playMusic(const std::string& file, bool loop) {
    if (exists(file)) mf_music_play(nameId(file), loop ? 1 : 0);
}

void BrowserBackend::setMusicVolume(float v) { mf_music_volume(v); }

void BrowserBackend::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (exists(file)) mf_effect_play(nameId(file), loop ? 1 : 0, pitch, pan, gain);
}

void BrowserBackend::setEffectsVolume(float v) { mf_effects_volume(v); }

void BrowserBackend::stopAllEffects() { mf_effects_stop(); }

// exists is called only to note a missing file; the path is returned either way.
std::string BrowserBackend::resolvePath(const std::string& file) {
    exists(file);
    return std::string(kAssetRoot) + "/" + file;
}

// Taken from a set, so the names are sorted and each appears once.
std::vector<std::string> BrowserBackend::missingFiles() const {
    return std::vector<std::string>(missing_.begin(), missing_.end());
}

}  // namespace eng
