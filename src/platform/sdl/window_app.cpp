#include "platform/sdl/window_app.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <optional>
#include <vector>

#include "platform/graphic.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_changes.h"
#include "platform/sdl/frames_in_flight.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/system_font.h"

namespace platform {
namespace {

// Until the game says otherwise (setBackground, setLetterbox).
constexpr Color kDefaultBackground = Color::FromRgb(0x121420);
constexpr Color kDefaultLetterbox = Color::FromRgb(0x121420);
constexpr int kMousePointer = 0;

double Seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME=1 ends the game after its first frame: the start-up
// benchmark (bench/startup/) times the first presented one (the splash, when the game shows
// one) and the end comes after the first screen's first frame.
bool ExitAfterFirstFrame() {
  const char* value = SDL_getenv("BLOCKPUZZLE_EXIT_AFTER_FIRST_FRAME");
  return value && value[0] != '\0' && value[0] != '0';
}

// A termination signal (logout, `kill`) ends the game at once, saving as a quit does; only the
// window's close button asks first. SDL's own handlers would turn the signal into a close.
std::atomic<bool> terminationSignalled{false};
extern "C" void OnTerminationSignal(int) { terminationSignalled = true; }

std::optional<Key> ArrowKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    default: return std::nullopt;
  }
}

// The keys of keyboard play and of the focus ring (the number row and the keypad alike).
std::optional<Key> NamedKey(SDL_Keycode key, Uint16 mod) {
  switch (key) {
    case SDLK_TAB: return (mod & KMOD_SHIFT) ? Key::backTab : Key::tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::enter;
    case SDLK_SPACE: return Key::space;
    case SDLK_1:
    case SDLK_KP_1: return Key::digit1;
    case SDLK_2:
    case SDLK_KP_2: return Key::digit2;
    case SDLK_3:
    case SDLK_KP_3: return Key::digit3;
    default: return std::nullopt;
  }
}

}  // namespace

SdlWindowApp::SdlWindowApp(Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)) {
  setBackground(kDefaultBackground);
  setLetterbox(kDefaultLetterbox);
}

SdlWindowApp::~SdlWindowApp() {
  runtime_.dispatcher().setWake(nullptr);
  painter_.reset();
  framesInFlight_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowApp::open() {
  if (window_) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::signal(SIGTERM, OnTerminationSignal);
  std::signal(SIGINT, OnTerminationSignal);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error("cannot start SDL video: {}", SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The software renderer's frame is already in memory; SDL would otherwise show it through a
  // GL texture, a second pass over every pixel where GL is itself drawn by the CPU (half of a
  // software frame). Only the software renderer's window surface reads this hint.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);

  const WindowPlacement start = startPlacement();
  window_ = SDL_CreateWindow(options_.title.c_str(), start.x, start.y, start.width, start.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log::error("cannot open the game window: {}", SDL_GetError());
    return false;
  }
  windowed_ = start;
  setIcon();
  if (start.fullscreen) setFullscreen(true);
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdlRenderer_) {
    log::warn("no accelerated renderer ({}); drawing in software", SDL_GetError());
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdlRenderer_) {
    log::error("cannot make a renderer for the game window: {}", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0)
    log::info("renderer: {}{}", info.name, (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : "");
  painter_ = std::make_unique<SdlRenderer>(sdlRenderer_);
  framesInFlight_ = std::make_unique<FramesInFlight>(sdlRenderer_);
  syncScreenSize();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  log::info("window: {}x{} at {},{}{}, drawing at {}x{} pixels", ww, wh, start.x, start.y,
            fullscreen_ ? " (fullscreen)" : "", outputWidth_, outputHeight_);
  // A worker's result wakes the window from its sleep: SDL_PushEvent is safe from any thread.
  if (const Uint32 wakeEvent = SDL_RegisterEvents(1); wakeEvent != Uint32(-1))
    runtime_.dispatcher().setWake([wakeEvent] {
      SDL_Event e{};
      e.type = wakeEvent;
      SDL_PushEvent(&e);
    });
  return true;
}

WindowPlacement SdlWindowApp::startPlacement() {
  WindowPlacement p;
  p.width = std::max(options_.width, 1);
  p.height = std::max(options_.height, 1);
  std::optional<WindowPlacement> kept;
  if (!options_.placementFile.empty()) kept = LoadWindowPlacement(options_.placementFile);
  if (kept) {
    if (!options_.sizeGiven) p.width = kept->width, p.height = kept->height;
    p.x = kept->x, p.y = kept->y;
    p.fullscreen = kept->fullscreen;
  }
  if (options_.fullscreen) p.fullscreen = *options_.fullscreen;

  std::vector<DisplayArea> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  if (!kept && !displays.empty()) {  // the first start: centred on the first display
    p.x = displays[0].x + (displays[0].width - p.width) / 2;
    p.y = displays[0].y + (displays[0].height - p.height) / 2;
  }
  WindowPlacement fitted = FitToDisplays(p, displays);
  if (!kept && (fitted.width != p.width || fitted.height != p.height)) {  // centred again at its new size
    fitted.x = displays[0].x + (displays[0].width - fitted.width) / 2;
    fitted.y = displays[0].y + (displays[0].height - fitted.height) / 2;
  }
  if (fitted.x != p.x || fitted.y != p.y || fitted.width != p.width || fitted.height != p.height)
    log::info("window: {}x{} at {},{} does not fit today's displays; opening {}x{} at {},{}", p.width, p.height, p.x,
              p.y, fitted.width, fitted.height, fitted.x, fitted.y);
  if (displays.empty()) fitted.x = fitted.y = int(SDL_WINDOWPOS_CENTERED);
  return fitted;
}

void SdlWindowApp::setIcon() {
  Bitmap& icon = options_.icon;
  if (icon.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::warn("window: no icon ({})", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlWindowApp::setFullscreen(bool on) {
  if (!window_) return;
  if (!on) rememberWindowed();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warn("window: cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
    return;
  }
  if (on == fullscreen_) return;
  fullscreen_ = on;
  log::info("window: {}", on ? "fullscreen" : "windowed");
  contentsLost_ = true;
  syncScreenSize();
  savePlacement();
}

void SdlWindowApp::rememberWindowed() {
  // Only a plain window's size and place are kept: not fullscreen, not maximised.
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (fullscreen_ || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

void SdlWindowApp::savePlacement() {
  if (options_.placementFile.empty() || !window_) return;
  rememberWindowed();
  WindowPlacement kept = windowed_;
  kept.fullscreen = fullscreen_;
  SaveWindowPlacement(options_.placementFile, kept);
}

void SdlWindowApp::syncScreenSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  outputWidth_ = w;
  outputHeight_ = h;
  ScreenMetrics& screen = runtime_.screen();
  if (screen.width() != w || screen.height() != h) screen.setSize(w, h);
}

Vec2 SdlWindowApp::mousePixel(int x, int y) const {
  // Mouse positions are in window coordinates, which are smaller than pixels on high-DPI screens.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  float sx = ww > 0 ? float(outputWidth_) / ww : 1, sy = wh > 0 ? float(outputHeight_) / wh : 1;
  return {x * sx, y * sy};
}

int SdlWindowApp::fingerPointer(int64_t fingerId, bool release) {
  auto it = fingers_.find(fingerId);
  int id = 0;
  if (it != fingers_.end()) {
    id = it->second;
  } else {
    // The lowest free id, so that ids stay small and are reused as fingers lift.
    id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[fingerId] = id;
  }
  if (release) fingers_.erase(fingerId);
  return id;
}

void SdlWindowApp::setFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  runtime_.input().focusChanged(focused);
}

void SdlWindowApp::handle(const SDL_Event& e) {
  Input& input = runtime_.input();
  switch (e.type) {
    case SDL_QUIT:
      runtime_.requestClose();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; the mouse events SDL makes from them would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.pointerDown(mousePixel(e.button.x, e.button.y), kMousePointer);
      else
        input.pointerUp(mousePixel(e.button.x, e.button.y), kMousePointer);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
      input.pointerMove(mousePixel(e.motion.x, e.motion.y), kMousePointer);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 pixel{e.tfinger.x * outputWidth_, e.tfinger.y * outputHeight_};
      int id = fingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERUP);
      if (e.type == SDL_FINGERDOWN) input.pointerDown(pixel, id);
      if (e.type == SDL_FINGERMOTION) input.pointerMove(pixel, id);
      if (e.type == SDL_FINGERUP) input.pointerUp(pixel, id);
      break;
    }
    case SDL_KEYDOWN: {
      SDL_Keycode key = e.key.keysym.sym;
      // While a text field has the focus, letters are typing (SDL_TEXTINPUT), not shortcuts;
      // backspace repeats as it is held.
      bool typing = input.textFocus() != nullptr;
      if (typing && key == SDLK_BACKSPACE) {
        input.pressEditKey(EditKey::backspace);
        break;
      }
      // Arrows repeat while held, so the ghost of a held piece keeps moving.
      if (!typing) {
        if (auto arrow = ArrowKey(key)) {
          input.pressKey(*arrow);
          break;
        }
      }
      if (e.key.repeat) break;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        setFullscreen(!fullscreen_);
        break;
      }
      if (typing && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) input.pressEditKey(EditKey::enter);
      else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) input.pressBack();
      else if (!typing && key >= SDLK_a && key <= SDLK_z) input.pressKey(char('a' + (key - SDLK_a)));
      else if (auto named = !typing ? NamedKey(key, e.key.keysym.mod) : std::nullopt) input.pressKey(*named);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Touchpads give fractions of a notch; a "natural" scrolling setting flips the sign.
#if SDL_VERSION_ATLEAST(2, 0, 18)
      Vec2 steps{e.wheel.preciseX, e.wheel.preciseY};
#else
      Vec2 steps{float(e.wheel.x), float(e.wheel.y)};
#endif
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = {-steps.x, -steps.y};
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      input.wheel(mousePixel(x, y), steps);
      break;
    }
    case SDL_TEXTINPUT:
      if (input.textFocus()) input.typeText(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          setFocused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          setFocused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) setFocused(true);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          syncScreenSize();
          contentsLost_ = true;
          rememberWindowed();
          break;
        case SDL_WINDOWEVENT_MOVED:
          rememberWindowed();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          contentsLost_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      setFocused(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setFocused(true);
      break;
    default:
      break;
  }
}

void SdlWindowApp::frame(double dt) {
  // After an idle sleep the game's clock catches up in steps of at most the runtime's cap,
  // so timed calls come due on time; a stall while busy is still cut to one capped step.
  constexpr double kStepCap = 0.1;
  while (slept_ && dt > kStepCap) {
    runtime_.step(float(kStepCap));
    ++framesStepped_;
    dt -= kStepCap;
  }
  runtime_.step(float(dt));
  ++framesStepped_;
  // The system's text input (and its on-screen keyboard or IME) runs only while a text
  // field has the focus, so that plain key presses stay game keys otherwise.
  bool wantsText = runtime_.input().textFocus() != nullptr;
  if (wantsText != bool(SDL_IsTextInputActive())) {
    if (wantsText) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  if (!needsDrawing()) return;
  list_.clear();
  BuildDrawList(runtime_.root(), list_);
  if (firstScreen_ == FirstScreen::preparing || firstScreen_ == FirstScreen::warmingUp) {
    // The splash stays while the first screen gets ready, then while the driver builds its
    // shaders for what that screen draws; every such frame is followed by another. (The
    // first step may build a screen that draws only from its next frame on; one that stays
    // empty is as ready as it gets.)
    const bool empty = list_.commands.empty() && framesStepped_ < kEmptyStartFrames;
    const bool ready = !empty && painter_->prepare(list_, runtime_.screen(), kStartupBudget);
    bool warm = false;
    presentBackground([&] {
      // The shaders start in the frame after the one that finished preparing.
      if (ready && firstScreen_ == FirstScreen::warmingUp)
        warm = painter_->warmUp(list_, runtime_.screen(), kStartupBudget);
    });
    firstScreen_ = !ready ? FirstScreen::preparing : warm ? FirstScreen::drawing : FirstScreen::warmingUp;
    ++framesPresented_;
    return;
  }
  painter_->render(list_, runtime_.screen(), drawnBackground_, drawnLetterbox_);
  present();
  ++framesPresented_;
  // Sprites loaded while building the list count as drawn.
  drawnChanges_ = SceneChanges::count();
  contentsLost_ = false;
  if (firstScreen_ == FirstScreen::drawing) {
    firstScreen_ = FirstScreen::shown;
    log::info("first screen shown after {} frames", framesPresented_);
    if (onFirstScreen_) onFirstScreen_();
  }
}

bool SdlWindowApp::needsDrawing() {
  // The theme may change the colours at any time without touching the scene.
  Color background = background_(), letterbox = letterbox_();
  bool coloursChanged = background != drawnBackground_ || letterbox != drawnLetterbox_;
  drawnBackground_ = background;
  drawnLetterbox_ = letterbox;
  return contentsLost_ || coloursChanged || SceneChanges::count() != drawnChanges_;
}

void SdlWindowApp::waitWhileIdle() {
  // Readying the first screen goes on frame after frame, whether or not anything moves.
  double idle = firstScreen_ == FirstScreen::shown ? runtime_.idleSeconds(kIdleCap) : 0;
  slept_ = idle > 0;
  if (!slept_) return;
  // Input and worker results (the dispatcher's wake event) end the sleep at once.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, std::max(1, int(std::ceil(idle * 1000))))) handle(event);
}

void SdlWindowApp::present() {
  framesInFlight_->waitForPrevious();
  SDL_RenderPresent(sdlRenderer_);
  framesInFlight_->presented();
}

void SdlWindowApp::presentBackground(const std::function<void()>& over) {
  // A plain clear (no draw, so a GL renderer has no shader to build), then `over`'s drawing.
  const Color c = background_();
  auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  SDL_SetRenderDrawColor(sdlRenderer_, byte(c.r), byte(c.g), byte(c.b), 255);
  SDL_RenderClear(sdlRenderer_);
  if (over) over();
  present();
}

void SdlWindowApp::presentSplash() {
  if (!painter_ || splashPresented_) return;
  presentBackground();
  splashPresented_ = true;
  log::info("first frame presented");
  // The first screen's texts need the fonts; fontconfig is read while that screen is built.
  // (Started before the window opened, it slowed the opening by more than it saved.)
  FindSystemFontsAhead();
}

int SdlWindowApp::run() {
  if (!open()) return 1;
  double last = Seconds(), next = last;
  const bool exitAfterFirstFrame = ExitAfterFirstFrame();
  bool presented = splashPresented_;
  bool stepped = false;
  while (!runtime_.quitRequested()) {
    if (terminationSignalled) {
      log::info("termination signal: quitting");
      break;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (runtime_.quitRequested()) break;
    // The output size can change without a resize event (moving to a screen of another density).
    syncScreenSize();

    double now = Seconds();
    frame(now - last);
    last = now;
    if (!presented) {
      presented = true;
      log::info("first frame presented");
    }
    if (!stepped) {
      stepped = true;
      if (exitAfterFirstFrame) runtime_.requestQuit();
    }

    // Nothing animates and nothing changed: sleep on the event queue instead of pacing.
    waitWhileIdle();
    if (slept_) {
      next = Seconds();
      continue;
    }
    // Vsync may be off or faster than the target; sleep off the rest of the frame.
    int rate = runtime_.clock().targetFrameRate;
    if (rate <= 0) continue;
    double period = 1.0 / rate;
    next += period;
    double ahead = next - Seconds();
    if (ahead > 0)
      SDL_Delay(Uint32(ahead * 1000));
    else if (-ahead > period)
      next = Seconds();  // fell behind (a stall): start afresh rather than rush to catch up
  }
  savePlacement();
  return 0;
}

}  // namespace platform
