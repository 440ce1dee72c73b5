#pragma once
// The window the start-up yardsticks open, as the game's window opens before its first
// frame: 540 x 960, centred, resizable, high-DPI, shrunk to fit the desktop, and the same
// renderer request (accelerated with vsync, software as the fallback). Prints
// "renderer: NAME" to standard error.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

struct BareWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // both null when something failed (said on stderr)
  int width = 0, height = 0;
};

inline BareWindow OpenBareWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start SDL video: %s\n", SDL_GetError());
    return {};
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
    return {};
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "cannot make a renderer: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    return {};
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) std::fprintf(stderr, "renderer: %s\n", info.name);
  return {window, renderer, w, h};
}
