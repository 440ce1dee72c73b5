#pragma once
// The desktop game loop: a resizable portrait window, its renderer, and one frame after
// another until the runtime asks to quit. Mouse, touch, Escape / Android back and window
// focus become the platform's input events, in pixels of the renderer output (so a
// high-DPI window gets its full resolution: the canvas is drawn at the drawable size and
// letterboxed in it). The mouse wheel and touchpad scrolling go to the scroll view under the
// pointer. The window shows the game's icon, F11 and Alt+Enter switch borderless
// fullscreen, and its size, position and fullscreen state are kept between runs. Frames are
// capped at the clock's target rate.
//
// A frame that changed nothing on screen is not drawn, and while nothing animates the
// window sleeps on its event queue until the next timed call or wait is due (at most
// kIdleCap), so the idle game costs next to no processor time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/draw_list.h"
#include "platform/math.h"
#include "platform/sprite.h"
#include "platform/window_placement.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace platform {

class Runtime;
class FramesInFlight;
class SdlRenderer;

class SdlWindowApp {
 public:
  struct Options {
    int width = 540, height = 960;  // window size in screen coordinates
    std::string title = "Block Puzzle";
    // Where the window's size, position and fullscreen state are kept between runs (JSON,
    // see platform/window_placement.h); empty: nothing is kept.
    std::string placementFile{};
    bool sizeGiven = false;          // width and height are the player's: the kept size is not used
    std::optional<bool> fullscreen{};  // this start's fullscreen state; unset: as it was kept
    // The title bar's and task switcher's picture; empty: the desktop's default.
    Bitmap icon{};
  };

  explicit SdlWindowApp(Runtime& runtime, Options options);
  explicit SdlWindowApp(Runtime& runtime) : SdlWindowApp(runtime, Options{}) {}
  ~SdlWindowApp();
  SdlWindowApp(const SdlWindowApp&) = delete;
  SdlWindowApp& operator=(const SdlWindowApp&) = delete;

  // Opens the window and its renderer; false (logged) when there is no display.
  // run() opens it if this was not called.
  bool open();
  // Presents the window's first frame at once: the background colour and nothing else, as
  // the first screen looks before its intro brings anything in. The game calls it before
  // it builds that screen, so the window shows its colours without waiting for it.
  void presentSplash();
  // Called once, right after the first frame that shows the first screen whole. Until then
  // the window keeps the splash up while that screen's texts and pictures are made ready,
  // a few milliseconds' worth a frame (kStartupBudget), so that no frame of the start
  // takes long; work that can wait (opening the network library) may wait for this.
  void onFirstScreen(std::function<void()> hook) { onFirstScreen_ = std::move(hook); }
  // Runs frames until the runtime's quit is requested. 0 on a normal end, 1 when the
  // window could not be opened.
  int run();

  // The canvas colour and the colour of the bars beside or above it, asked every frame
  // (the theme may change them at any time).
  void setBackground(std::function<Color()> source) { background_ = std::move(source); }
  void setBackground(Color c) { background_ = [c] { return c; }; }
  void setLetterbox(std::function<Color()> source) { letterbox_ = std::move(source); }
  void setLetterbox(Color c) { letterbox_ = [c] { return c; }; }

  // Null until open() succeeded.
  SdlRenderer* renderer() { return painter_.get(); }

  // The longest idle sleep: work that no timed call announces (a value polled in Update)
  // is seen at least this often.
  static constexpr double kIdleCap = 0.1;
  // What a start-up frame spends on making the first screen's texts and pictures ready.
  static constexpr double kStartupBudget = 0.004;
  // Frames an empty first screen is waited for before it counts as shown.
  static constexpr uint64_t kEmptyStartFrames = 30;
  // Borderless fullscreen on the window's display (F11 and Alt+Enter switch it); the state
  // is kept in the placement file.
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Frames stepped and frames drawn and presented since run() began.
  uint64_t framesStepped() const { return framesStepped_; }
  uint64_t framesPresented() const { return framesPresented_; }

 private:
  void handle(const SDL_Event& event);
  WindowPlacement startPlacement();
  void setIcon();
  void rememberWindowed();
  void savePlacement();
  void syncScreenSize();
  Vec2 mousePixel(int x, int y) const;
  int fingerPointer(int64_t fingerId, bool release);
  void setFocused(bool focused);
  void frame(double dt);
  bool needsDrawing();
  void waitWhileIdle();
  void present();
  void presentBackground(const std::function<void()>& over = {});

  Runtime& runtime_;
  Options options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> painter_;
  std::unique_ptr<FramesInFlight> framesInFlight_;
  bool videoStarted_ = false;
  std::function<Color()> background_, letterbox_;
  DrawList list_;
  int outputWidth_ = 1, outputHeight_ = 1;
  bool focused_ = true;
  uint64_t drawnChanges_ = 0;  // SceneChanges::count() of the frame on screen
  bool splashPresented_ = false;
  // How far the first screen is: its texts and pictures being made ready, then the driver's
  // shaders for them, then its first frame to draw, then on screen.
  enum class FirstScreen { preparing, warmingUp, drawing, shown };
  FirstScreen firstScreen_ = FirstScreen::preparing;
  std::function<void()> onFirstScreen_;
  bool contentsLost_ = true;   // nothing drawn yet, or the window was exposed or resized
  bool slept_ = false;         // the last frame was followed by an idle sleep
  Color drawnBackground_, drawnLetterbox_;
  uint64_t framesStepped_ = 0, framesPresented_ = 0;
  WindowPlacement windowed_;  // the last size and position outside fullscreen
  bool fullscreen_ = false;
  std::map<int64_t, int> fingers_;  // SDL finger id -> pointer id (1, 2, ...; 0 is the mouse)
};

}  // namespace platform
