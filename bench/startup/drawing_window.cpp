// The minimal window (minimal_window.cpp) that also draws, as a bare counterpart for peak
// memory: the same window and renderer request, then at 60 Hz one frame after another of
// 244 textured quads from one 1024 x 512 texture (the size of the game's sprite atlas
// page), with at most one frame queued on a GL renderer (a fence before each present, as
// the game's window does). A program that only clears never has the GL driver build a
// shader or bin a scene; on a CPU rasterizer (Mesa's llvmpipe) that alone is tens of
// megabytes, which this program pays as any program that draws does.
//
// After its first frame it writes "first frame presented" to standard error and draws until
// SIGTERM or SIGINT (or at once ends with BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1).

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bare_window.h"

namespace {

std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

// glFenceSync and friends, when the renderer is GL and the context has them.
struct Fences {
  void* (*fenceSync)(unsigned, unsigned) = nullptr;
  unsigned (*clientWaitSync)(void*, unsigned, Uint64) = nullptr;
  void (*deleteSync)(void*) = nullptr;
  void* pending = nullptr;

  explicit Fences(const char* rendererName) {
    if (std::strncmp(rendererName, "opengl", 6) != 0 || !SDL_GL_ExtensionSupported("GL_ARB_sync")) return;
    fenceSync = reinterpret_cast<decltype(fenceSync)>(SDL_GL_GetProcAddress("glFenceSync"));
    clientWaitSync = reinterpret_cast<decltype(clientWaitSync)>(SDL_GL_GetProcAddress("glClientWaitSync"));
    deleteSync = reinterpret_cast<decltype(deleteSync)>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (!clientWaitSync || !deleteSync) fenceSync = nullptr;
  }
  void waitForPrevious() {
    if (!pending) return;
    clientWaitSync(pending, 0x1 /* flush */, 250'000'000);
    deleteSync(pending);
    pending = nullptr;
  }
  void presented() {
    if (fenceSync) pending = fenceSync(0x9117 /* GPU commands complete */, 0);
  }
};

}  // namespace

int main(int, char**) {
  const BareWindow bare = OpenBareWindow();
  if (!bare.renderer) return 1;
  SDL_Window* window = bare.window;
  SDL_Renderer* renderer = bare.renderer;
  const int w = bare.width, h = bare.height;
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  Fences fences(info.name);

  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 512);
  {
    std::vector<Uint32> texels(1024 * 512);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | Uint32(i * 2654435761u >> 8);
    SDL_UpdateTexture(texture, nullptr, texels.data(), 1024 * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

  // 244 quads of 24 x 40 pixels over the window, each from its own part of the texture.
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  for (int q = 0; q < 244; ++q) {
    float x = float(q % 16) * float(w) / 16, y = float(q / 16) * float(h) / 16;
    float u = float(q % 32) / 32, v = float(q / 32) / 8;
    const SDL_Color c{255, 255, 255, 230};
    int first = int(vertices.size());
    vertices.push_back({{x, y}, c, {u, v}});
    vertices.push_back({{x + 24, y}, c, {u + 1.0f / 32, v}});
    vertices.push_back({{x + 24, y + 40}, c, {u + 1.0f / 32, v + 1.0f / 8}});
    vertices.push_back({{x, y + 40}, c, {u, v + 1.0f / 8}});
    for (int d : {0, 1, 2, 0, 2, 3}) indices.push_back(first + d);
  }

  const char* exitAfterFirstFrame = SDL_getenv("BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME");
  const bool once = exitAfterFirstFrame && exitAfterFirstFrame[0] != '\0' && exitAfterFirstFrame[0] != '0';
  bool running = true, first = true;
  Uint64 next = SDL_GetTicks64();
  while (running && !stopRequested) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) running = false;
    SDL_SetRenderDrawColor(renderer, 0x1B, 0x1D, 0x2A, 0xFF);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
    fences.waitForPrevious();
    SDL_RenderPresent(renderer);
    fences.presented();
    if (first) {
      first = false;
      std::fputs("first frame presented\n", stderr);
      std::fflush(stderr);
      if (once) break;
    }
    next += 16;
    Uint64 now = SDL_GetTicks64();
    if (next > now) SDL_Delay(Uint32(next - now));
    else next = now;
  }
  fences.waitForPrevious();
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
