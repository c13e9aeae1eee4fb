// The floor of a window that redraws all of itself each frame: a plain SDL2
// program that copies one picture over the whole window of the game's size
// and presents it, 60 times a second, with the renderer SDL picks first (on
// OpenGL with vsync where there is OpenGL, as the game's accelerated path).
//
//   mergefall_floor_whole PICTURE [WxH]
#include <SDL.h>
#include <SDL_image.h>

#include "bench/PlainWindow.h"

int main(int argc, char** argv) {
    if (argc < 2) return std::fprintf(stderr, "usage: mergefall_floor_whole PICTURE [WxH]\n"), 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    int w = 0, h = 0;
    if (!plain_window::sizeOf(argc > 2 ? argv[2] : nullptr, &w, &h)) return std::fprintf(stderr, "bad size\n"), 2;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* win = SDL_CreateWindow("floor whole", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_Surface* s = IMG_Load(argv[1]);
    SDL_Texture* picture = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (!picture) return std::fprintf(stderr, "%s: %s\n", argv[1], SDL_GetError()), 1;
    plain_window::Pacing pacing;
    while (!plain_window::closed()) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, picture, nullptr, nullptr);
        SDL_RenderPresent(r);
        pacing.shown(true);
    }
    SDL_Quit();
    return 0;
}
