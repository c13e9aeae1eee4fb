#include "engine/backend/render/FrameRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

// Texts not drawn for this many frames give their textures back.
constexpr int kTextKeepFrames = 120;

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

}  // namespace

struct FrameRenderer::Mapping {
    float scaleX, scaleY, designH;
    // Content point -> output pixel (design units are y up, pixels y down).
    SDL_FPoint pixel(const Affine& t, Vec2 p) const {
        Vec2 d = t.apply(p);
        return {d.x * scaleX, (designH - d.y) * scaleY};
    }
};

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::string assetDir)
    : renderer_(renderer), assetDir_(std::move(assetDir)) {
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        std::fprintf(stderr, "mergefall: no text drawing: %s\n", TTF_GetError());
}

FrameRenderer::~FrameRenderer() {
    for (auto& [name, tex] : images_)
        if (tex) SDL_DestroyTexture(tex);
    for (auto& [key, entry] : texts_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

void FrameRenderer::dropImages(const std::vector<std::string>& files) {
    for (const auto& f : files) {
        auto it = images_.find(f);
        if (it == images_.end()) continue;
        if (it->second) SDL_DestroyTexture(it->second);
        images_.erase(it);
    }
}

SDL_Texture* FrameRenderer::image(std::string_view file) {
    auto it = images_.find(file);
    if (it != images_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    std::string path = assetDir_ + "/" + std::string(file);
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
        tex = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (tex) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    // A picture that cannot be loaded is remembered as missing, so it is not
    // read from disk again every frame.
    images_.emplace(std::string(file), tex);
    return tex;
}

TTF_Font* FrameRenderer::font(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (ttfStarted_) {
        std::string path = assetDir_ + "/" + file;
        f = TTF_OpenFont(path.c_str(), pixelSize);
    }
    fonts_[key] = f;
    return f;
}

SDL_Texture* FrameRenderer::text(const DrawCommand& cmd, int pixelSize, int* w, int* h) {
    const char alignCode = cmd.align == TextAlign::Left ? 'L' : cmd.align == TextAlign::Right ? 'R' : 'C';
    std::string key;
    key.reserve(cmd.font.size() + cmd.text.size() + 16);
    key.append(cmd.font).append(1, '\x1f').append(std::to_string(pixelSize)).append(1, alignCode).append(1, '\x1f');
    key.append(cmd.text);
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
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void FrameRenderer::drawImage(const DrawCommand& cmd, const Mapping& m) {
    const float w = cmd.width, h = cmd.height;
    if (w == 0 || h == 0 || cmd.opacity <= 0) return;
    SDL_Color color{cmd.color.r, cmd.color.g, cmd.color.b, alphaByte(cmd.opacity)};
    const SDL_BlendMode blend = cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;

    SDL_Texture* tex = nullptr;
    if (!cmd.file.empty()) {
        tex = image(cmd.file);
        if (!tex) return;
        SDL_SetTextureBlendMode(tex, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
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
    if (cmd.radial >= 0 && cmd.radial < 1) {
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
        if (s.size.width <= 0 || s.size.height <= 0) return;
        Corner c[4] = {{{s.minX() * w, s.minY() * h}, {s.minX(), s.minY()}},
                       {{s.maxX() * w, s.minY() * h}, {s.maxX(), s.minY()}},
                       {{s.maxX() * w, s.maxY() * h}, {s.maxX(), s.maxY()}},
                       {{s.minX() * w, s.maxY() * h}, {s.minX(), s.maxY()}}};
        for (const Corner& k : c) verts.push_back(vertex(k.pos, k.uv));
        indices = quadFan(verts);
    }
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void FrameRenderer::drawText(const DrawCommand& cmd, const Mapping& m) {
    if (cmd.text.empty() || cmd.font.empty() || cmd.fontSize <= 0 || cmd.opacity <= 0) return;
    // Glyphs are rasterised at the output's own resolution, not at design
    // size, so a large window gets sharp text. Node scaling (popups growing)
    // only stretches the cached texture.
    const float outScale = std::max(0.05f, m.scaleY);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(cmd.fontSize * outScale)));
    int tw = 0, th = 0;
    SDL_Texture* tex = text(cmd, pixelSize, &tw, &th);
    if (!tex) return;
    const float w = cmd.width > 0 ? cmd.width : tw / outScale;
    const float h = cmd.height > 0 ? cmd.height : th / outScale;
    SDL_SetTextureBlendMode(tex, cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_Color color{cmd.color.r, cmd.color.g, cmd.color.b, alphaByte(cmd.opacity)};
    std::vector<SDL_Vertex> v(4);
    const Vec2 pos[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = m.pixel(cmd.transform, pos[i]);
        v[i].color = color;
        v[i].tex_coord = uv[i];
    }
    std::vector<int> indices = quadFan(v);
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void FrameRenderer::draw(const FrameList& frame, int outputW, int outputH, float designW, float designH) {
    ++frame_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, 255);
    SDL_RenderClear(renderer_);
    if (outputW <= 0 || outputH <= 0 || designW <= 0 || designH <= 0) return;
    Mapping m{outputW / designW, outputH / designH, designH};
    for (const DrawCommand& cmd : frame.commands) {
        if (cmd.kind == DrawCommand::Kind::Image)
            drawImage(cmd, m);
        else
            drawText(cmd, m);
    }
    evictTexts();
}

bool FrameRenderer::renderToPng(const FrameList& frame, const std::string& assetDir, const std::string& path,
                                int width, int height) {
    if (width <= 0 || height <= 0) return false;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return false;
    bool ok = false;
    if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(target)) {
        {
            FrameRenderer renderer(r, assetDir);
            renderer.draw(frame, width, height);
            SDL_RenderFlush(r);
        }
        SDL_DestroyRenderer(r);
        // Saved without an alpha channel: the picture is what the screen shows.
        if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGB24, 0)) {
            ok = IMG_SavePNG(rgb, path.c_str()) == 0;
            SDL_FreeSurface(rgb);
        }
    }
    SDL_FreeSurface(target);
    return ok;
}

}  // namespace eng
