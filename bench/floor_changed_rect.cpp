// The floor of a window that updates only what changed: a plain SDL2 program
// with a window of the game's size showing one picture, which each frame
// draws a square of AREA pixels anew (the picture's part under it, then a
// veil whose strength changes from frame to frame) straight into the
// window's pixels and sends only that square, 60 times a second. AREA is
// what the game draws per frame on the screen measured.
//
//   mergefall_floor_rect PICTURE AREA [WxH]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "bench/PlainWindow.h"

int main(int argc, char** argv) {
    if (argc < 3) return std::fprintf(stderr, "usage: mergefall_floor_rect PICTURE AREA [WxH]\n"), 2;
    // The window's own pixels, not an OpenGL texture SDL would send whole.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    int w = 0, h = 0;
    if (!plain_window::sizeOf(argc > 3 ? argv[3] : nullptr, &w, &h)) return std::fprintf(stderr, "bad size\n"), 2;
    SDL_Window* win = SDL_CreateWindow("floor rect", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Surface* screen = win ? SDL_GetWindowSurface(win) : nullptr;
    if (!screen) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) return std::fprintf(stderr, "%s: %s\n", argv[1], SDL_GetError()), 1;
    // The picture at the window's size, in its format: its parts are copied straight.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, screen->format->format);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, screen->format->format, 0);
    SDL_SoftStretchLinear(converted, nullptr, picture, nullptr);
    SDL_FreeSurface(converted);
    SDL_FreeSurface(loaded);
    SDL_BlitSurface(picture, nullptr, screen, nullptr);
    SDL_UpdateWindowSurface(win);
    const int side = std::clamp(static_cast<int>(std::lround(std::sqrt(std::max(1.0, std::atof(argv[2]))))), 1,
                                std::min(w, h));
    SDL_Rect square{(w - side) / 2, (h - side) / 2, side, side};
    SDL_Surface* veil = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(veil, nullptr, SDL_MapRGBA(veil->format, 255, 255, 255, 255));
    SDL_SetSurfaceBlendMode(veil, SDL_BLENDMODE_BLEND);
    plain_window::Pacing pacing;
    for (int frame = 0; !plain_window::closed(); ++frame) {
        SDL_Rect at = square;
        SDL_BlitSurface(picture, &square, screen, &at);
        at = square;
        SDL_SetSurfaceAlphaMod(veil, static_cast<Uint8>(frame % 60 * 2));
        SDL_BlitSurface(veil, nullptr, screen, &at);
        SDL_UpdateWindowSurfaceRects(win, &square, 1);
        pacing.shown(true);
    }
    SDL_FreeSurface(veil);
    SDL_FreeSurface(picture);
    SDL_Quit();
    return 0;
}
