// The peer program for the window benchmarks: a plain SDL2 program that draws
// a screen's pictures and texts (a draw list written by render_frame_bench)
// in a window of the game's size (WxH, as the benchmark found the game's
// window), with SDL_RenderCopyF. Animated: it redraws every frame at 60
// frames per second (vsync, or its own sleep without it). Still: it draws
// once and redraws only when the window asks.
//
//   mergefall_peer DRAWS ASSETS [still] [WxH]
//
// With MERGEFALL_FRAME_STATS=1 it prints "first-frame" and a line a second of
// frames shown, as the game does.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/PlainWindow.h"

struct Draw {
    SDL_Texture* tex;
    SDL_FRect at;  // design units, y down
    int alpha;
};

int main(int argc, char** argv) {
    if (argc < 3) return std::fprintf(stderr, "usage: mergefall_peer DRAWS ASSETS [still] [WxH]\n"), 2;
    const char* size = nullptr;
    bool still = false;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "still")
            still = true;
        else
            size = argv[i];
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    int w = 0, h = 0;
    if (!plain_window::sizeOf(size, &w, &h)) return std::fprintf(stderr, "bad size %s\n", size), 2;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as smooth as the game
    SDL_Window* win = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;

    std::vector<Draw> draws;
    std::map<std::string, SDL_Texture*> pictures;
    SDL_Color clear{0, 0, 0, 255};
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string kind, file;
        Draw d{};
        l >> kind;
        if (kind == "clear") {
            int cr, cg, cb;
            l >> cr >> cg >> cb;
            clear = {static_cast<Uint8>(cr), static_cast<Uint8>(cg), static_cast<Uint8>(cb), 255};
            continue;
        }
        float size = 0;
        l >> file;
        if (kind == "text") l >> size;
        l >> d.at.x >> d.at.y >> d.at.w >> d.at.h >> d.alpha;
        const std::string path = std::string(argv[2]) + "/" + file;
        if (kind == "image") {
            if (!pictures.count(file)) {
                SDL_Surface* s = IMG_Load(path.c_str());
                pictures[file] = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
                if (s) SDL_FreeSurface(s);
            }
            d.tex = pictures[file];
        } else {
            std::string text;
            std::getline(l >> std::ws, text);
            TTF_Font* f = TTF_OpenFont(path.c_str(), static_cast<int>(size * h / 1024));
            SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
            d.tex = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
            if (s) SDL_FreeSurface(s);
            if (f) TTF_CloseFont(f);
        }
        if (d.tex) draws.push_back(d);
    }

    const float kx = static_cast<float>(w) / 768, ky = static_cast<float>(h) / 1024;
    plain_window::Pacing pacing;
    bool dirty = true;
    for (bool quit = false; !quit;) {
        SDL_Event e;
        if (still && !dirty ? SDL_WaitEvent(&e) : SDL_PollEvent(&e)) {
            do {
                if (e.type == SDL_QUIT) quit = true;
                if (e.type == SDL_WINDOWEVENT) dirty = true;
            } while (SDL_PollEvent(&e));
        }
        if (still && !dirty) continue;
        SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(r);
        for (const Draw& d : draws) {
            const SDL_FRect at{d.at.x * kx, d.at.y * ky, d.at.w * kx, d.at.h * ky};
            SDL_SetTextureAlphaMod(d.tex, static_cast<Uint8>(d.alpha));
            SDL_RenderCopyF(r, d.tex, nullptr, &at);
        }
        SDL_RenderPresent(r);
        dirty = false;
        pacing.shown(!still);
    }
    TTF_Quit();
    SDL_Quit();
    return 0;
}
