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

#include <cstdio>

#include "bare_window.h"

int main(int, char**) {
  const BareWindow bare = OpenBareWindow();
  if (!bare.renderer) return 1;
  SDL_Window* window = bare.window;
  SDL_Renderer* renderer = bare.renderer;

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
