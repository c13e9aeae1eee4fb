#include "engine/backend/render/FrameRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/AssetFile.h"
#include "engine/backend/render/PngFile.h"

namespace eng {

namespace {

// Texts not drawn for this many frames give their textures back.
constexpr int kTextKeepFrames = 120;
// Frames drawn in parts between two looks at which texts are still on the output.
constexpr int kTextCheckFrames = 30;
// Pixels of scaled copies kept (see FrameRenderer::scaleAhead): a tall
// window's background and the pictures over it, with room for a few frames
// of a pulsing button's sizes.
constexpr long long kScaledPixels = 6ll << 20;
// And at most this many of them: a pulsing picture leaves one of each size.
constexpr size_t kScaledCopies = 256;
// Scaled copies left to SDL once in a frame drawn whole, remembered at most.
constexpr size_t kSeenWhole = 256;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

uint8_t alphaByte(float opacity) {
    return static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
}

// One point of a textured quad: content coordinates and picture coordinates (both y up).
struct Corner {
    Vec2 pos;
    Vec2 uv;
};

// The outline of what a radial sweep shows of a w x h rectangle: its centre,
// then the points met clockwise from 12 o'clock up to fraction of a full turn.
std::vector<Vec2> radialOutline(float w, float h, float fraction) {
    const float hw = w / 2, hh = h / 2;
    const float kTurn = 6.28318530718f;
    auto boundary = [&](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        float t = 1e30f;
        if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
        return Vec2{hw + dx * t, hh + dy * t};
    };
    const float corner = std::atan2(hw, hh);  // angle of the top-right corner
    const float corners[4] = {corner, kTurn / 2 - corner, kTurn / 2 + corner, kTurn - corner};
    const Vec2 cornerPoints[4] = {{w, h}, {w, 0}, {0, 0}, {0, h}};
    const float end = std::clamp(fraction, 0.0f, 1.0f) * kTurn;

    std::vector<Vec2> out{{hw, hh}, {hw, h}};
    for (int i = 0; i < 4; ++i)
        if (corners[i] < end) out.push_back(cornerPoints[i]);
    out.push_back(boundary(end));
    return out;
}

// A textured quad (corners in order round it) as four triangles about its
// centre. SDL's software renderer turns a two-triangle rectangle into a
// rectangle copy that gets quarter turns wrong; a fan stays on its triangle
// path and costs the accelerated renderers nothing that shows.
std::vector<int> quadFan(std::vector<SDL_Vertex>& v) {
    SDL_Vertex centre;
    centre.position = {(v[0].position.x + v[2].position.x) / 2, (v[0].position.y + v[2].position.y) / 2};
    centre.tex_coord = {(v[0].tex_coord.x + v[2].tex_coord.x) / 2, (v[0].tex_coord.y + v[2].tex_coord.y) / 2};
    centre.color = v[0].color;
    v.push_back(centre);
    return {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
}

// Points on an edge shared by two triangles must come out bit for bit the
// same from both, or the software rasteriser leaves a hairline between them:
// the edge is always walked from its lesser end.
bool lesser(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x < b.position.x || (a.position.x == b.position.x && a.position.y < b.position.y);
}

SDL_Vertex between(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    if (lesser(b, a)) return between(b, a, 1 - t);
    SDL_Vertex v = a;
    v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
    v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                   a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
    return v;
}

// The part of a convex polygon on the inner side of one edge of the output:
// axis 0 is x, 1 is y; keep >= limit when `low`, else <= limit.
std::vector<SDL_Vertex> clipEdge(const std::vector<SDL_Vertex>& in, int axis, float limit, bool low) {
    auto coord = [axis](const SDL_Vertex& v) { return axis == 0 ? v.position.x : v.position.y; };
    auto inside = [&](const SDL_Vertex& v) { return low ? coord(v) >= limit : coord(v) <= limit; };
    std::vector<SDL_Vertex> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const SDL_Vertex& a = in[i];
        const SDL_Vertex& b = in[(i + 1) % in.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            const SDL_Vertex& p = lesser(a, b) ? a : b;
            const SDL_Vertex& q = lesser(a, b) ? b : a;
            SDL_Vertex cut = between(p, q, (limit - coord(p)) / (coord(q) - coord(p)));
            (axis == 0 ? cut.position.x : cut.position.y) = limit;
            out.push_back(cut);
        }
    }
    return out;
}

// Splits a triangle into four by its edge midpoints, `depth` times over.
void subdivide(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth,
               std::vector<SDL_Vertex>& out) {
    if (depth <= 0) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const SDL_Vertex ab = between(a, b, 0.5f), bc = between(b, c, 0.5f), ca = between(c, a, 0.5f);
    subdivide(a, ab, ca, depth - 1, out);
    subdivide(ab, b, bc, depth - 1, out);
    subdivide(ca, bc, c, depth - 1, out);
    subdivide(ab, bc, ca, depth - 1, out);
}

// The software renderer of SDL 2.26 computes textured triangles in 32-bit
// fixed point: a triangle a few hundred pixels tall over the far rows of a
// picture more than about 1200 pixels high overflows and reads past the
// picture (a crash). Triangles are cut to the output, and for that renderer
// also into pieces no bigger than this; every piece of one command is split
// alike, so neighbours share their edges exactly.
constexpr float kSoftwarePiece = 192;

// The largest scratch picture the software renderer may make for a copy over
// the output's edge before the copy is cut down (see cutToOutput).
constexpr double kLargestScratchBytes = 8 << 20;

// Rows [top, top + rows) of an output are drawn (captures are drawn in bands).
struct Band {
    float top, rows;
};

// The triangles moved onto the band's rows; those wholly outside it are left
// out. The ones across its edges stay whole, for SDL to draw what falls in the
// band just as it draws that part on the whole output.
void keepToBand(std::vector<SDL_Vertex>& kept, std::vector<int>& keptIndices, Band band) {
    std::vector<int> inBand;
    for (size_t i = 0; i + 2 < keptIndices.size(); i += 3) {
        float low = kept[keptIndices[i]].position.y, high = low;
        for (size_t k = 1; k < 3; ++k) {
            low = std::min(low, kept[keptIndices[i + k]].position.y);
            high = std::max(high, kept[keptIndices[i + k]].position.y);
        }
        if (high < band.top || low > band.top + band.rows) continue;
        inBand.insert(inBand.end(), {keptIndices[i], keptIndices[i + 1], keptIndices[i + 2]});
    }
    // SDL keeps only the whole part of a position, rounding towards zero: on
    // the whole output every point is at or below its top, so it is the whole
    // output's row that is kept here, before the band's top is taken off.
    for (SDL_Vertex& v : kept) v.position.y = std::floor(v.position.y) - band.top;
    keptIndices = std::move(inBand);
}

void renderInside(SDL_Renderer* r, SDL_Texture* tex, const std::vector<SDL_Vertex>& verts,
                  const std::vector<int>& indices, float outW, float outH, bool software, Band band) {
    auto out = [&](const SDL_Vertex& v) {
        return v.position.x < 0 || v.position.y < 0 || v.position.x > outW || v.position.y > outH;
    };
    std::vector<SDL_Vertex> kept;
    std::vector<int> keptIndices;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::vector<SDL_Vertex> tri{verts[indices[i]], verts[indices[i + 1]], verts[indices[i + 2]]};
        if (out(tri[0]) || out(tri[1]) || out(tri[2])) {
            tri = clipEdge(tri, 0, 0, true);
            if (!tri.empty()) tri = clipEdge(tri, 0, outW, false);
            if (!tri.empty()) tri = clipEdge(tri, 1, 0, true);
            if (!tri.empty()) tri = clipEdge(tri, 1, outH, false);
        }
        if (tri.size() < 3) continue;
        const int first = static_cast<int>(kept.size());
        kept.insert(kept.end(), tri.begin(), tri.end());
        for (size_t k = 1; k + 1 < tri.size(); ++k) {
            keptIndices.push_back(first);
            keptIndices.push_back(first + static_cast<int>(k));
            keptIndices.push_back(first + static_cast<int>(k + 1));
        }
    }
    if (keptIndices.empty()) return;
    if (software && tex) {
        float extent = 0;
        for (size_t i = 0; i + 2 < keptIndices.size(); i += 3) {
            const SDL_FPoint p[3] = {kept[keptIndices[i]].position, kept[keptIndices[i + 1]].position,
                                     kept[keptIndices[i + 2]].position};
            const float w = std::max({p[0].x, p[1].x, p[2].x}) - std::min({p[0].x, p[1].x, p[2].x});
            const float h = std::max({p[0].y, p[1].y, p[2].y}) - std::min({p[0].y, p[1].y, p[2].y});
            extent = std::max({extent, w, h});
        }
        int depth = 0;
        while (extent > kSoftwarePiece && depth < 6) {
            extent /= 2;
            ++depth;
        }
        if (depth > 0) {
            std::vector<SDL_Vertex> pieces;
            for (size_t i = 0; i + 2 < keptIndices.size(); i += 3)
                subdivide(kept[keptIndices[i]], kept[keptIndices[i + 1]], kept[keptIndices[i + 2]], depth, pieces);
            kept = std::move(pieces);
            keptIndices.resize(kept.size());
            for (size_t i = 0; i < kept.size(); ++i) keptIndices[i] = static_cast<int>(i);
        }
    }
    if (band.top != 0 || band.rows < outH) keepToBand(kept, keptIndices, band);
    if (keptIndices.empty()) return;
    SDL_RenderGeometry(r, tex, kept.data(), static_cast<int>(kept.size()), keptIndices.data(),
                       static_cast<int>(keptIndices.size()));
}

// SDL's software renderer keeps only the whole part of each figure of a
// copy's rectangle. They are made whole here, on the whole output's
// positions, so that a band of rows gets the pixels the whole output has.
void wholePixels(SDL_FRect* dst) {
    for (float* f : {&dst->x, &dst->y, &dst->w, &dst->h}) *f = static_cast<float>(static_cast<int>(*f));
}

// A scaled copy hanging over the output's edge is drawn by SDL's software
// renderer through a scratch picture of the copy's whole size: 15 MB for the
// play screen's board picture at capture size. A large one is cut down to the
// source pixels that reach the output, placed where the whole copy puts them;
// the cut lies within one source pixel of the edge, so the scratch picture is
// no larger than what shows. Smaller copies are left whole to SDL, which
// places them exactly. False when nothing of it shows.
bool cutToOutput(SDL_Rect* src, SDL_FRect* dst, int outW, int outH) {
    const int x = static_cast<int>(dst->x), y = static_cast<int>(dst->y);
    const int w = static_cast<int>(dst->w), h = static_cast<int>(dst->h);
    if (x >= 0 && y >= 0 && x + w <= outW && y + h <= outH) return true;
    if (static_cast<double>(w) * h * 4 <= kLargestScratchBytes || src->w <= 0 || src->h <= 0 || w <= 0 || h <= 0)
        return true;
    // Per axis: the source pixels [a, b) that reach [0, size), and the output
    // pixels the whole copy gives them, to the nearest.
    auto cut = [](int at, int len, int* from, int* count, int size, float* keptAt, float* keptLen) {
        const double perPixel = static_cast<double>(len) / *count;  // output pixels per source pixel
        const int a = std::clamp(static_cast<int>(std::floor(std::max(0, -at) / perPixel)), 0, *count);
        const int b = std::clamp(static_cast<int>(std::ceil((std::min(size, at + len) - at) / perPixel)), a, *count);
        if (b <= a) return false;
        const long start = std::lround(a * perPixel), end = std::lround(b * perPixel);
        *from += a;
        *count = b - a;
        *keptAt = static_cast<float>(at + start);
        *keptLen = static_cast<float>(end - start);
        return end > start;
    };
    SDL_Rect s = *src;
    SDL_FRect d = *dst;
    if (!cut(x, w, &s.x, &s.w, outW, &d.x, &d.w) || !cut(y, h, &s.y, &s.h, outH, &d.y, &d.h)) return false;
    *src = s;
    *dst = d;
    return true;
}

}  // namespace

struct FrameRenderer::Mapping {
    float scaleX, scaleY;
    float left, top;   // the game area's corner on the output
    float outW, outH;  // output size in pixels
    Band band{0, outH};  // the output's rows being drawn; positions stay the whole output's
    // Content point -> output pixel (design units are y up, pixels y down).
    SDL_FPoint pixel(const Affine& t, Vec2 p) const {
        Vec2 d = t.apply(p);
        return {left + d.x * scaleX, top + (presentation::kDesignH - d.y) * scaleY};
    }
    static Mapping of(const presentation::Viewport& v, float enlarge = 1) {
        const float w = v.w * enlarge, h = v.h * enlarge;
        return {w / presentation::kDesignW, h / presentation::kDesignH, v.x + (v.w - w) / 2, v.y + (v.h - h) / 2,
                v.outW, v.outH, {0, v.outH}};
    }
};

// The dense pictures live in this folder under the asset folder, with the same names.
constexpr const char* kDenseFolder = "2x";

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::string assetDir)
    : renderer_(renderer), assetDir_(std::move(assetDir)) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        std::fprintf(stderr, "mergefall: no text drawing: %s\n", TTF_GetError());
}

FrameRenderer::~FrameRenderer() {
    loader_.reset();
    for (auto& [name, tex] : images_)
        if (tex) destroyPicture(tex);
    for (auto& [key, entry] : texts_)
        if (entry.texture) destroyPicture(entry.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

void FrameRenderer::dropImages(const std::vector<std::string>& files) {
    for (const auto& f : files) {
        if (loader_) loader_->forget(f);
        auto it = images_.find(f);
        if (it == images_.end()) continue;
        if (it->second) destroyPicture(it->second);
        images_.erase(it);
    }
}

SDL_Texture* FrameRenderer::textureOf(SDL_Surface* picture) {
    if (!picture) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(picture, &mode);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, picture);
    // Scaled copies are made from these pixels.
    if (tex && scaleAhead_)
        pixels_[tex] = picture;
    else
        SDL_FreeSurface(picture);
    if (tex) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    if (tex && mode == SDL_BLENDMODE_NONE) opaque_.insert(tex);
    return tex;
}

void FrameRenderer::destroyPicture(SDL_Texture* tex) {
    forgetScaled(tex);
    opaque_.erase(tex);
    auto it = pixels_.find(tex);
    if (it != pixels_.end()) {
        SDL_FreeSurface(it->second);
        pixels_.erase(it);
    }
    SDL_DestroyTexture(tex);
}

void FrameRenderer::forgetScaled(SDL_Texture* tex) {
    const ScaledKey first{tex, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    for (auto it = seenWhole_.lower_bound(first); it != seenWhole_.end() && it->tex == tex;) it = seenWhole_.erase(it);
    for (auto it = scaled_.lower_bound(first); it != scaled_.end() && it->first.tex == tex;) {
        scaledPixels_ -= static_cast<long long>(it->first.outW) * it->first.outH;
        SDL_DestroyTexture(it->second.texture);
        scaledAge_.erase(it->second.age);
        it = scaled_.erase(it);
    }
}

SDL_Texture* FrameRenderer::scaledCopy(SDL_Texture* tex, const SDL_Rect& src, int w, int h, bool make) {
    const ScaledKey key{tex, src.x, src.y, src.w, src.h, w, h};
    auto known = scaled_.find(key);
    if (known != scaled_.end()) {
        known->second.lastUsed = frame_;
        scaledAge_.splice(scaledAge_.begin(), scaledAge_, known->second.age);
        return known->second.texture;
    }
    // Drawn whole a second time (a fade, a scene sliding in), the copy pays.
    if (!make && seenWhole_.insert(key).second) {
        if (seenWhole_.size() > kSeenWhole) seenWhole_ = {key};
        return nullptr;
    }
    seenWhole_.erase(key);
    auto pixels = pixels_.find(tex);
    if (pixels == pixels_.end()) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    if (pixels->second->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // Once, at the first copy: the one format the smoothing takes.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(pixels->second, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) {
            SDL_FreeSurface(out);
            return nullptr;
        }
        SDL_FreeSurface(pixels->second);
        pixels->second = argb;
    }
    SDL_Rect from = src;
    SDL_Texture* copy = nullptr;
    if (SDL_SoftStretchLinear(pixels->second, &from, out, nullptr) == 0) copy = SDL_CreateTextureFromSurface(renderer_, out);
    SDL_FreeSurface(out);
    if (!copy) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_SetTextureBlendMode(copy, mode);
    // Copies of the frames before go first; those of this frame stay, whatever the budget.
    const long long size = static_cast<long long>(w) * h;
    while (!scaledAge_.empty() && (scaledPixels_ + size > kScaledPixels || scaled_.size() >= kScaledCopies)) {
        auto oldest = scaled_.find(*scaledAge_.back());
        if (oldest->second.lastUsed == frame_) break;
        scaledPixels_ -= static_cast<long long>(oldest->first.outW) * oldest->first.outH;
        SDL_DestroyTexture(oldest->second.texture);
        scaledAge_.pop_back();
        scaled_.erase(oldest);
    }
    auto added = scaled_.emplace(key, Scaled{copy, frame_, {}}).first;
    scaledAge_.push_front(&added->first);
    added->second.age = scaledAge_.begin();
    scaledPixels_ += size;
    return copy;
}

SDL_Texture* FrameRenderer::image(std::string_view file) {
    auto it = images_.find(file);
    if (it != images_.end()) return it->second;
    SDL_Surface* picture = nullptr;
    const std::string source = sourceOf(file);
    if (!loader_ || !loader_->take(source, &picture)) picture = PictureLoader::decodeFile(assetDir_ + "/" + source);
    SDL_Texture* tex = textureOf(picture);
    // A picture that cannot be loaded is remembered as missing, so it is not
    // read from disk again every frame.
    images_.emplace(std::string(file), tex);
    return tex;
}

void FrameRenderer::startPrefetching(std::unique_ptr<PictureLoader> loader) {
    if (!loader_) loader_ = std::move(loader);
}

std::string FrameRenderer::sourceOf(std::string_view file) const {
    if (dense_) {
        std::string dense = std::string(kDenseFolder) + "/" + std::string(file);
        std::error_code ec;
        if (std::filesystem::is_regular_file(assetDir_ + "/" + dense, ec)) return dense;
    }
    return std::string(file);
}

void FrameRenderer::prefetch(std::string_view file) {
    if (!loader_ || file.empty() || images_.find(file) != images_.end()) return;
    loader_->request(sourceOf(file));
}

void FrameRenderer::uploadPrefetched(double budgetMs) {
    if (!loader_) return;
    const uint64_t start = SDL_GetPerformanceCounter();
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    auto spent = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / perMs; };
    for (;;) {
        auto ready = loader_->takeReady(1);
        if (ready.empty()) return;
        auto& [source, picture] = ready.front();
        // The game's name of a dense picture is its name without the folder.
        const std::string dense = std::string(kDenseFolder) + "/";
        const std::string file = source.rfind(dense, 0) == 0 ? source.substr(dense.size()) : source;
        if (images_.find(file) != images_.end() || source != sourceOf(file)) {
            if (picture) SDL_FreeSurface(picture);
            continue;
        }
        const double pixels = picture ? static_cast<double>(picture->w) * picture->h : 0;
        // A picture whose upload would overrun what is left of the budget
        // waits for the next pass (the first of a pass always goes).
        const double used = spent();
        if (used > 0.05 && used + pixels * uploadMsPerPixel_ > budgetMs) {
            loader_->giveBack(source, picture);
            return;
        }
        const uint64_t t0 = SDL_GetPerformanceCounter();
        images_.emplace(file, textureOf(picture));
        if (pixels > 0) {
            const double ms = static_cast<double>(SDL_GetPerformanceCounter() - t0) / perMs;
            uploadMsPerPixel_ = 0.7 * uploadMsPerPixel_ + 0.3 * ms / pixels;
        }
        if (spent() >= budgetMs) return;
    }
}

TTF_Font* FrameRenderer::font(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (ttfStarted_) {
        std::string path = assetDir_ + "/" + file;
        f = asset_file::openFont(path, [pixelSize](const std::string& p) { return TTF_OpenFont(p.c_str(), pixelSize); });
    }
    fonts_[key] = f;
    return f;
}

std::string FrameRenderer::textKey(const DrawCommand& cmd, int pixelSize) const {
    const char alignCode = cmd.align == TextAlign::Left ? 'L' : cmd.align == TextAlign::Right ? 'R' : 'C';
    std::string key;
    key.reserve(cmd.font.size() + cmd.text.size() + 16);
    key.append(cmd.font).append(1, '\x1f').append(std::to_string(pixelSize)).append(1, alignCode).append(1, '\x1f');
    key.append(cmd.text);
    return key;
}

SDL_Texture* FrameRenderer::text(const DrawCommand& cmd, int pixelSize, int* w, int* h) {
    const std::string key = textKey(cmd, pixelSize);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        *w = it->second.w;
        *h = it->second.h;
        return it->second.texture;
    }

    TTF_Font* f = font(std::string(cmd.font), pixelSize);
    if (!f) return nullptr;
    std::vector<std::string> lines = splitLines(std::string(cmd.text));
    std::vector<int> widths(lines.size(), 0);
    int blockW = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int lw = 0, lh = 0;
        if (!lines[i].empty() && TTF_SizeUTF8(f, lines[i].c_str(), &lw, &lh) == 0) widths[i] = lw;
        blockW = std::max(blockW, widths[i]);
    }
    // The block is as tall as the layout measures it: one line skip per line.
    const int skip = TTF_FontLineSkip(f);
    const int blockH = skip * static_cast<int>(lines.size());
    if (blockW <= 0 || blockH <= 0) return nullptr;

    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockW, blockH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!block) return nullptr;
    SDL_FillRect(block, nullptr, 0x00FFFFFFu);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) continue;
        SDL_Surface* argb = line->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? line
                                : SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            int x0 = cmd.align == TextAlign::Left    ? 0
                     : cmd.align == TextAlign::Right ? blockW - widths[i]
                                                     : (blockW - widths[i]) / 2;
            int y0 = skip * static_cast<int>(i);
            // Lines may overlap by a few pixels (line skip < glyph height), so
            // coverage is merged rather than copied over.
            for (int y = 0; y < argb->h; ++y) {
                int by = y0 + y;
                if (by < 0 || by >= blockH) continue;
                auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                              y * argb->pitch);
                auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(block->pixels) + by * block->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    int bx = x0 + x;
                    if (bx < 0 || bx >= blockW) continue;
                    uint32_t a = std::max(src[x] >> 24, dst[bx] >> 24);
                    dst[bx] = (a << 24) | 0x00FFFFFFu;
                }
            }
            if (argb != line) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(line);
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, block);
    if (tex && scaleAhead_)
        pixels_[tex] = block;
    else
        SDL_FreeSurface(block);
    if (!tex) return nullptr;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    texts_[key] = TextEntry{tex, blockW, blockH, frame_};
    *w = blockW;
    *h = blockH;
    return tex;
}

void FrameRenderer::evictTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) destroyPicture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

bool FrameRenderer::copyRectangle(SDL_Texture* tex, int texW, int texH, const DrawCommand& cmd, float w, float h,
                                  const Rect& part, SDL_Color color, const Mapping& m) {
    // The pixel-space images of the content's x axis (u) and of its downward
    // axis (v): a picture is a rectangle on the output when they are at right
    // angles, and SDL can copy it (scaled, turned, mirrored) without triangles.
    const Affine& t = cmd.transform;
    const SDL_FPoint u{t.a * m.scaleX, -t.b * m.scaleY};
    const SDL_FPoint v{-t.c * m.scaleX, t.d * m.scaleY};
    const float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    if (lu <= 0 || lv <= 0) return true;  // squashed flat: nothing shows
    if (std::fabs(u.x * v.x + u.y * v.y) > 1e-4f * lu * lv) return false;  // sheared

    // The part of the picture, in whole texture pixels (y down) and, from
    // those, in content units, so the copy maps texels exactly as a quad would.
    SDL_Rect src{0, 0, texW, texH};
    float x0 = 0, x1 = w, y0 = 0, y1 = h;  // content, y up
    if (tex) {
        const int left = std::clamp(static_cast<int>(std::lround(part.minX() * texW)), 0, texW);
        const int right = std::clamp(static_cast<int>(std::lround(part.maxX() * texW)), 0, texW);
        const int top = std::clamp(static_cast<int>(std::lround((1 - part.maxY()) * texH)), 0, texH);
        const int bottom = std::clamp(static_cast<int>(std::lround((1 - part.minY()) * texH)), 0, texH);
        if (right <= left || bottom <= top) return true;
        src = {left, top, right - left, bottom - top};
        x0 = w * static_cast<float>(left) / static_cast<float>(texW);
        x1 = w * static_cast<float>(right) / static_cast<float>(texW);
        y0 = h * (1 - static_cast<float>(bottom) / static_cast<float>(texH));
        y1 = h * (1 - static_cast<float>(top) / static_cast<float>(texH));
    } else {
        x0 = std::max(0.0f, part.minX()) * w;
        x1 = std::min(1.0f, part.maxX()) * w;
        y0 = std::max(0.0f, part.minY()) * h;
        y1 = std::min(1.0f, part.maxY()) * h;
        if (x1 <= x0 || y1 <= y0) return true;
    }
    const SDL_FPoint centre = m.pixel(t, {(x0 + x1) / 2, (y0 + y1) / 2});
    const float dw = lu * (x1 - x0), dh = lv * (y1 - y0);
    SDL_FRect dst{centre.x - dw / 2, centre.y - dh / 2, dw, dh};

    // Turn of the x axis (clockwise on screen, as SDL counts), and whether the
    // downward axis then points up (a mirror). Quarter turns are snapped, so
    // they take the renderers' exact paths.
    double angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979323846;
    const double quarter = std::round(angle / 90.0) * 90.0;
    if (std::fabs(angle - quarter) < 1e-3) angle = quarter;
    const double rad = angle * 3.14159265358979323846 / 180.0;
    const bool mirrored = -std::sin(rad) * v.x + std::cos(rad) * v.y < 0;
    int flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (mirrored && std::fabs(std::fabs(angle) - 180.0) < 1e-9) {
        // Turned half round and mirrored upside down is mirrored sideways.
        angle = 0;
        flip = SDL_FLIP_HORIZONTAL;
    }
    if (angle == -0.0) angle = 0;

    if (!tex && angle != 0) return false;  // a turned plain rectangle is left to geometry
    if (software_) wholePixels(&dst);
    dst.y -= m.band.top;
    if (!tex) {
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        ++counts_.fills;
        return true;
    }
    if (software_ && angle == 0 && flip == SDL_FLIP_NONE &&
        !cutToOutput(&src, &dst, static_cast<int>(m.outW), static_cast<int>(m.band.rows)))
        return true;
    if (scaleAhead_ && (src.w != static_cast<int>(dst.w) || src.h != static_cast<int>(dst.h))) {
        if (dst.w < 1 || dst.h < 1) return true;
        // A copy cut by the output's edge or a clip samples differently: only
        // one wholly inside may be left to SDL's own scaling.
        SDL_Rect clip{0, 0, static_cast<int>(m.outW), static_cast<int>(m.band.rows)};
        if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
        const bool whole = dst.x >= static_cast<float>(clip.x) && dst.y >= static_cast<float>(clip.y) &&
                           dst.x + dst.w <= static_cast<float>(clip.x + clip.w) &&
                           dst.y + dst.h <= static_cast<float>(clip.y + clip.h);
        const int cw = static_cast<int>(dst.w), ch = static_cast<int>(dst.h);
        if (SDL_Texture* copy = scaledCopy(tex, src, cw, ch, inParts_ || !whole)) {
            tex = copy;
            src = {0, 0, cw, ch};
        }
    }
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    if (angle == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
        ++counts_.copies;
    } else {
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        ++counts_.turnedCopies;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

void FrameRenderer::drawImage(const DrawCommand& cmd, const Mapping& m) {
    const float w = cmd.width, h = cmd.height;
    if (w == 0 || h == 0 || cmd.opacity <= 0) return;
    SDL_Color color{cmd.color.r, cmd.color.g, cmd.color.b, alphaByte(cmd.opacity)};
    SDL_BlendMode blend = cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;

    SDL_Texture* tex = nullptr;
    int texW = 0, texH = 0;
    if (!cmd.file.empty()) {
        tex = image(cmd.file);
        if (!tex) return;
        // A picture without transparency, shown fully opaque, covers what is
        // beneath: no blending (the software renderer copies it straight).
        if (!cmd.additive && color.a == 255 && opaque_.count(tex)) blend = SDL_BLENDMODE_NONE;
        SDL_SetTextureBlendMode(tex, blend);
        SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }

    const bool sweep = cmd.radial >= 0 && cmd.radial < 1;
    if (!sweep) {
        const Rect& s = cmd.source;
        if (s.size.width <= 0 || s.size.height <= 0) return;
        if (copyRectangle(tex, texW, texH, cmd, w, h, s, color, m)) return;
    }

    auto vertex = [&](Vec2 pos, Vec2 uv) {
        SDL_Vertex v;
        v.position = m.pixel(cmd.transform, pos);
        v.color = color;
        v.tex_coord = SDL_FPoint{uv.x, 1.0f - uv.y};
        return v;
    };

    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    if (sweep) {
        if (cmd.radial <= 0) return;
        std::vector<Vec2> outline = radialOutline(w, h, cmd.radial);
        for (Vec2 p : outline) verts.push_back(vertex(p, {p.x / w, p.y / h}));
        for (size_t i = 1; i + 1 < outline.size(); ++i) {
            indices.push_back(0);
            indices.push_back(static_cast<int>(i));
            indices.push_back(static_cast<int>(i + 1));
        }
    } else {
        // The visible part of the picture stays where it is in the content rectangle.
        const Rect& s = cmd.source;
        Corner c[4] = {{{s.minX() * w, s.minY() * h}, {s.minX(), s.minY()}},
                       {{s.maxX() * w, s.minY() * h}, {s.maxX(), s.minY()}},
                       {{s.maxX() * w, s.maxY() * h}, {s.maxX(), s.maxY()}},
                       {{s.minX() * w, s.maxY() * h}, {s.minX(), s.maxY()}}};
        for (const Corner& k : c) verts.push_back(vertex(k.pos, k.uv));
        indices = quadFan(verts);
    }
    renderInside(renderer_, tex, verts, indices, m.outW, m.outH, software_, m.band);
    ++counts_.geometry;
}

void FrameRenderer::drawText(const DrawCommand& cmd, const Mapping& m) {
    if (cmd.text.empty() || cmd.font.empty() || cmd.fontSize <= 0 || cmd.opacity <= 0) return;
    // Glyphs are rasterised at the output's own resolution, not at design
    // size, so a large window gets sharp text. Node scaling (popups growing)
    // only stretches the cached texture.
    // Most labels are squeezed to 0.76 of their height, which the area's
    // shape undoes: their glyphs are as tall on the output as they are wide.
    const float outScale = std::max(0.05f, m.scaleX);
    const int pixelSize = textPixelSize(cmd, m);
    int tw = 0, th = 0;
    SDL_Texture* tex = text(cmd, pixelSize, &tw, &th);
    if (!tex) return;
    const float w = cmd.width > 0 ? cmd.width : tw / outScale;
    const float h = cmd.height > 0 ? cmd.height : th / outScale;
    SDL_SetTextureBlendMode(tex, cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_Color color{cmd.color.r, cmd.color.g, cmd.color.b, alphaByte(cmd.opacity)};
    if (copyRectangle(tex, tw, th, cmd, w, h, Rect(0, 0, 1, 1), color, m)) return;
    std::vector<SDL_Vertex> v(4);
    const Vec2 pos[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = m.pixel(cmd.transform, pos[i]);
        v[i].color = color;
        v[i].tex_coord = uv[i];
    }
    std::vector<int> indices = quadFan(v);
    renderInside(renderer_, tex, v, indices, m.outW, m.outH, software_, m.band);
    ++counts_.geometry;
}

int FrameRenderer::textPixelSize(const DrawCommand& cmd, const Mapping& m) const {
    return std::max(1, static_cast<int>(std::lround(cmd.fontSize * std::max(0.05f, m.scaleX))));
}

void FrameRenderer::keepTexts(const FrameList& frame, const Mapping& m) {
    for (const DrawCommand& cmd : frame.commands) {
        if (cmd.kind != DrawCommand::Kind::Text || cmd.text.empty() || cmd.fontSize <= 0) continue;
        auto it = texts_.find(textKey(cmd, textPixelSize(cmd, m)));
        if (it != texts_.end()) it->second.lastUsed = frame_;
    }
}

void FrameRenderer::drawCommand(const DrawCommand& cmd, const Mapping& m) {
    if (cmd.kind == DrawCommand::Kind::Image)
        drawImage(cmd, m);
    else
        drawText(cmd, m);
}

// The bars continue the screen's background, enlarged about the area's
// centre and a little dimmed so that the game area stands out.
void FrameRenderer::drawBars(const FrameList& frame, const presentation::Viewport& area) {
    if (const DrawCommand* back = presentation::backdrop(frame)) drawImage(*back, mappingOf(area, area.coverFactor()));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, alphaByte(presentation::kBarsDim));
    const float top = static_cast<float>(bandTop_);
    const SDL_FRect bars[4] = {{0, -top, area.outW, area.y},
                               {0, area.y + area.h - top, area.outW, area.outH - area.y - area.h},
                               {0, area.y - top, area.x, area.h},
                               {area.x + area.w, area.y - top, area.outW - area.x - area.w, area.h}};
    for (const SDL_FRect& b : bars)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRectF(renderer_, &b);
}

FrameRenderer::Mapping FrameRenderer::mappingOf(const presentation::Viewport& area, float enlarge) const {
    Mapping m = Mapping::of(area, enlarge);
    m.band = {static_cast<float>(bandTop_), static_cast<float>(bandRows_)};
    return m;
}

void FrameRenderer::draw(const FrameList& frame, int outputW, int outputH) { drawRows(frame, outputW, outputH, 0, outputH); }

void FrameRenderer::drawRows(const FrameList& frame, int outputW, int outputH, int top, int rows) {
    bandTop_ = top;
    bandRows_ = rows;
    ++frame_;
    counts_ = {};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, 255);
    SDL_RenderClear(renderer_);
    const presentation::Viewport area = presentation::fit(static_cast<float>(outputW), static_cast<float>(outputH));
    if (area.empty()) return;
    // A capture is drawn larger than it is saved (see renderToPng): its art is
    // chosen for the saved picture's size, as a window of that size would show it.
    chooseDensity(area);
    if (area.hasBars()) drawBars(frame, area);
    const Mapping m = mappingOf(area);
    const SDL_Rect clip{static_cast<int>(area.x), static_cast<int>(area.y) - top, static_cast<int>(area.w),
                        static_cast<int>(area.h)};
    if (area.hasBars()) SDL_RenderSetClipRect(renderer_, &clip);
    for (const DrawCommand& cmd : frame.commands) drawCommand(cmd, m);
    if (area.hasBars()) SDL_RenderSetClipRect(renderer_, nullptr);
    evictTexts();
}

void FrameRenderer::chooseDensity(const presentation::Viewport& area) {
    presentation::Viewport shown = area;
    shown.w /= static_cast<float>(supersample_);
    shown.h /= static_cast<float>(supersample_);
    const bool dense = presentation::wantsDenseArt(shown);
    if (dense == dense_) return;
    // The other density's pictures load as they are drawn.
    for (auto& [name, tex] : images_)
        if (tex) destroyPicture(tex);
    images_.clear();
    dense_ = dense;
}

void FrameRenderer::drawInside(const FrameList& frame, int outputW, int outputH,
                               const std::vector<repaint::PixelRect>& rects) {
    inParts_ = true;
    drawParts(frame, outputW, outputH, rects);
    inParts_ = false;
}

void FrameRenderer::drawParts(const FrameList& frame, int outputW, int outputH,
                              const std::vector<repaint::PixelRect>& rects) {
    bandTop_ = 0;
    bandRows_ = outputH;
    ++frame_;
    counts_ = {};
    const presentation::Viewport area = presentation::fit(static_cast<float>(outputW), static_cast<float>(outputH));
    if (area.empty()) return;
    chooseDensity(area);
    const Mapping m = mappingOf(area);
    std::vector<repaint::PixelRect> reach(frame.commands.size());
    for (size_t i = 0; i < frame.commands.size(); ++i) reach[i] = repaint::bounds(frame.commands[i], area);
    for (const repaint::PixelRect& r : rects) {
        if (r.empty()) continue;
        const SDL_Rect clip{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, 255);
        SDL_RenderFillRect(renderer_, &clip);
        for (size_t i = 0; i < frame.commands.size(); ++i)
            if (reach[i].touches(r)) drawCommand(frame.commands[i], m);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Now and then, well within the time a text is kept undrawn.
    if (frame_ % kTextCheckFrames == 0) {
        keepTexts(frame, m);
        evictTexts();
    }
}

bool FrameRenderer::renderToPng(const FrameList& frame, const std::string& assetDir, const std::string& path) {
    const Size s = presentation::captureSize();
    return renderToPng(frame, assetDir, path, static_cast<int>(s.width), static_cast<int>(s.height));
}

bool FrameRenderer::renderToPng(const FrameList& frame, const std::string& assetDir, const std::string& path,
                                int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // The software renderer samples pictures and glyphs without filtering, so
    // a squeezed text or brick would come out jagged. The frame is drawn at
    // kSupersample times the size and filtered down: edges are smoothed as a
    // window's filtering renderer smooths them. It is drawn in bands of rows,
    // each filtered down into the saved picture before the next is drawn, so
    // that the large drawing is never held whole (16 MB at capture size).
    constexpr int kSupersample = 2;
    constexpr int kBands = 12;
    const int bigW = width * kSupersample, bigH = height * kSupersample;
    // Whole rows of the saved picture per band.
    const int savedRows = std::max(1, (height + kBands - 1) / kBands);
    SDL_Surface* band = SDL_CreateRGBSurfaceWithFormat(0, bigW, savedRows * kSupersample, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* filtered = SDL_CreateRGBSurfaceWithFormat(0, width, savedRows, 32, SDL_PIXELFORMAT_ARGB8888);
    // Saved without an alpha channel: the picture is what the screen shows.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = band && filtered && rgb;
    SDL_Renderer* r = ok ? SDL_CreateSoftwareRenderer(band) : nullptr;
    if (r) {
        {
            FrameRenderer renderer(r, assetDir);
            renderer.supersample_ = kSupersample;
            for (int saved = 0; ok && saved < height; saved += savedRows) {
                const int rows = std::min(savedRows, height - saved);
                renderer.drawRows(frame, bigW, bigH, saved * kSupersample, rows * kSupersample);
                SDL_RenderFlush(r);
                SDL_Rect from{0, 0, bigW, rows * kSupersample}, to{0, 0, width, rows};
                ok = SDL_SoftStretchLinear(band, &from, filtered, &to) == 0 &&
                     SDL_ConvertPixels(width, rows, SDL_PIXELFORMAT_ARGB8888, filtered->pixels, filtered->pitch,
                                       SDL_PIXELFORMAT_RGB24, static_cast<uint8_t*>(rgb->pixels) + saved * rgb->pitch,
                                       rgb->pitch) == 0;
            }
        }
        SDL_DestroyRenderer(r);
    } else {
        ok = false;
    }
    // The pictures drawn are let go before the file is written.
    if (band) SDL_FreeSurface(band);
    if (filtered) SDL_FreeSurface(filtered);
    std::string why;
    if (ok) ok = savePngFile(rgb, path, &why);
    if (rgb) SDL_FreeSurface(rgb);
    return ok;
}

}  // namespace eng
