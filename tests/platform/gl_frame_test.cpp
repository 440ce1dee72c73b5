// The window's GL path against the way it drew before the sprite atlases: the real menu and
// gameplay screens drawn through SDL's OpenGL renderer on the offscreen video driver, once
// with a texture per sprite and a call per quad, once from the atlases in batched calls.
// The pictures must agree pixel by pixel, give or take filtering's rounding.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/graphic.h"
#include "platform/sdl/renderer.h"
#include "support/game_fixture.h"

namespace {

using platform::Bitmap;
using platform::SdlRenderer;

// A hidden window with an accelerated renderer.
class GlWindow {
 public:
  GlWindow(int w, int h) : w_(w), h_(h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    video_ = true;
    window_ = SDL_CreateWindow("gl frame test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  }
  ~GlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Renderer* sdl() const { return renderer_; }

  Bitmap draw(const platform::DrawList& list, SdlRenderer::Path path, const app::GameApp& game) {
    SdlRenderer painter(renderer_, {.path = path});
    platform::ScreenMetrics screen;
    screen.setSize(w_, h_);
    // Twice: the first frame also uploads every texture.
    for (int i = 0; i < 2; ++i) painter.render(list, screen, game.background(), game.letterbox());
    calls_ = painter.drawCallsLastFrame();
    Bitmap frame(w_, h_);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(), w_ * 4);
    return frame;
  }
  int lastCalls() const { return calls_; }

 private:
  int w_, h_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int calls_ = 0;
};

struct Difference {
  int largest = 0;  // the largest step of any channel
  int pixels = 0;   // pixels with a step above a rounding error
};

Difference Compare(const Bitmap& a, const Bitmap& b) {
  Difference d;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int step = 0;
    for (int c = 0; c < 3; ++c) step = std::max(step, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    d.largest = std::max(d.largest, step);
    d.pixels += step > 2;
  }
  return d;
}

class GlFrameTest : public testing_support::GameTest {
 protected:
  void expectSamePicture(const char* what) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps allocations that the leak checker reports once SDL unloads it. The
    // batched path's own memory is checked by the SpriteAtlas tests on the software renderer.
    GTEST_SKIP() << "the GL driver is not checked under AddressSanitizer";
#endif
    GlWindow gl(540, 960);
    SDL_RendererInfo info;
    if (!gl.sdl() || SDL_GetRendererInfo(gl.sdl(), &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
      GTEST_SKIP() << "no accelerated renderer on this video driver";
    platform::DrawList list;
    platform::BuildDrawList(runtime().root(), list);
    Bitmap before = gl.draw(list, SdlRenderer::Path::PerSprite, *game);
    int callsBefore = gl.lastCalls();
    Bitmap after = gl.draw(list, SdlRenderer::Path::Batched, *game);
    int callsAfter = gl.lastCalls();

    Difference d = Compare(before, after);
    EXPECT_LE(d.largest, 6) << what;
    EXPECT_LE(d.pixels, int(before.rgba.size() / 4 / 1000)) << what << ": more than one pixel in a thousand moved";
    // Each text has a texture of its own, so only texts may break the runs of sprites.
    int texts = int(std::count_if(list.commands.begin(), list.commands.end(),
                                  [](const auto& c) { return c.kind == platform::DrawCommand::Kind::Text; }));
    EXPECT_LE(callsAfter, 2 * texts + 2) << what << ": " << callsAfter << " calls for " << texts << " texts";
    EXPECT_LT(callsAfter, callsBefore) << what;
  }
};

TEST_F(GlFrameTest, MenuLooksTheSameFromTheAtlas) {
  startMenu();
  seconds(2);
  expectSamePicture("menu");
}

TEST_F(GlFrameTest, GameplayLooksTheSameFromTheAtlas) {
  open("classic", "GamePlay");
  seconds(1.5f);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if ((r + c) % 2 == 0) fillCell(r, c, (r + c) % 6);
  frames(1);
  expectSamePicture("gameplay");
}

}  // namespace
