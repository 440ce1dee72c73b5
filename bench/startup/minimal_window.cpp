// The smallest SDL2 program that does what the game's window does before its first frame:
// the same window (540 x 960, centred, resizable, high-DPI, shrunk to fit the desktop) and
// the same renderer request (accelerated with vsync, software as the fallback), then one
// frame cleared to the game's background colour. It is the yardstick of the start-up
// benchmark (run.sh): the game's start-up and memory are reported against it.
//
// After presenting it writes "first frame presented" to standard error, as the game logs,
// then waits for the window to close (SIGTERM or SIGINT count as closing). With
// BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 it ends at once instead.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

int main(int, char**) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

  int w = 540, h = 960;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
    w = std::max(1, int(std::lround(double(w) * usable.h / h)));
    h = usable.h;
  }
  SDL_Window* window = SDL_CreateWindow("Block Puzzle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "cannot make a renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) std::fprintf(stderr, "renderer: %s\n", info.name);

  SDL_SetRenderDrawColor(renderer, 0x1B, 0x1D, 0x2A, 0xFF);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  std::fputs("first frame presented\n", stderr);
  std::fflush(stderr);

  const char* exitAfterFirstFrame = SDL_getenv("BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME");
  bool running = !(exitAfterFirstFrame && exitAfterFirstFrame[0] != '\0' && exitAfterFirstFrame[0] != '0');
  while (running) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_QUIT) running = false;
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
