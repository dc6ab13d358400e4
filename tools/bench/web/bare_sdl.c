// The yardstick for the web build's first frame: SDL2 on the same toolchain and libraries, a
// window and a renderer, one cleared frame presented; the page notes when.
#include <SDL2/SDL.h>
#include <emscripten.h>

EM_JS(void, NoteFirstFrame, (), { Module.firstFrameAt = performance.now(); });

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 390, 844,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : NULL;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 27, 20, 66, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    NoteFirstFrame();
    return 0;
}
