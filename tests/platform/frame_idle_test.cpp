// Idle frames: a frame that changes nothing leaves the scene's change count where it was and
// lets the window sleep until the next thing is due; anything that moves, runs or is touched
// brings the frames back. Then the real window on SDL's dummy video driver (no display, and
// no GL driver loaded, whose leaks at exit the sanitizers would report): a still screen is
// drawn once and stepped a few times a second, a tween makes it draw every frame again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/scene_changes.h"
#include "platform/sdl/window_app.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "support/runtime_fixture.h"

namespace platform {
namespace {

constexpr double kCap = 0.25;

struct Ticking : Component {
  void Update(float) override { Runtime::current().requestNextFrame(); }
};

Routine WaitThenNothing(float seconds) { co_await Seconds(seconds); }
Routine EveryFrame() {
  for (;;) co_await NextFrame();
}

class FrameIdleTest : public testing_support::RuntimeTest {
 protected:
  Object* panel = nullptr;
  Image* image = nullptr;
  void SetUp() override {
    panel = Object::Create("Panel");
    image = panel->add<Image>();
    image->setSprite("panel");
    frames(3);
    seen = SceneChanges::count();
  }
  uint64_t seen = 0;
  // Steps one frame and tells whether the scene changed since the last frame stepped here.
  bool frameChanges() {
    frames(1);
    bool changed = SceneChanges::count() != seen;
    seen = SceneChanges::count();
    EXPECT_EQ(runtime.lastFrameChangedScene(), changed);
    return changed;
  }
};

TEST_F(FrameIdleTest, AStillSceneChangesNothingAndMaySleepUpToTheCap) {
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(frameChanges()) << "frame " << i;
  EXPECT_DOUBLE_EQ(runtime.idleSeconds(kCap), kCap);
  // Setting what is already shown is no change.
  image->setSprite("panel");
  panel->rect().setAnchoredPosition(panel->rect().anchoredPosition());
  panel->setActive(true);
  EXPECT_FALSE(frameChanges());
}

TEST_F(FrameIdleTest, WhatMovesOrRunsBringsTheFramesBack) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"a tween", [this] { tween::Scale(*panel, 0.5f, 0.5f); }},
      {"a tap on a button",
       [this] {
         panel->add<Button>();
         frames(2);
         runtime.input().pointerDown(pixel({0, 0}));
         runtime.input().pointerUp(pixel({0, 0}));
       }},
      {"a colour set", [this] { image->setColor(Color::FromRgb(0x102030)); }},
      {"an object shown", [this] { Object::Create("Badge", panel); }},
      {"an object hidden", [this] { panel->setActive(false); }},
      {"a component that animates on its clock", [this] { panel->add<Ticking>(); }},
      {"a routine waiting for the next frame", [this] { image->StartRoutine(EveryFrame()); }},
      {"a worker's result", [this] { runtime.dispatcher().post([] {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_TRUE(frameChanges());
    EXPECT_EQ(runtime.idleSeconds(kCap), 0);
    // Clean up for the next case: nothing left running, the scene as it was.
    tween::KillTweensOf(*panel);
    image->StopAllRoutines();
    Object::Destroy(panel);
    frames(1);
    SetUp();
    ASSERT_FALSE(frameChanges());
  }
}

TEST_F(FrameIdleTest, TheSleepEndsWhenTheNextTimedThingIsDue) {
  struct Case {
    const char* what;
    std::function<void()> act;
    double dueIn;
  };
  const std::vector<Case> cases = {
      {"a timed call", [this] { image->Invoke("later", 0.1f, [] {}); }, 0.1},
      {"a routine waiting seconds", [this] { image->StartRoutine(WaitThenNothing(0.05f)); }, 0.05},
      {"a timed call beyond the cap", [this] { image->Invoke("much later", 5, [] {}); }, 5},
      {"a delayed destroy", [this] { Object::Destroy(Object::Create("Spark", panel), 0.2f); }, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    frames(1);  // the frame in which it was set up changed the scene
    frames(1);
    EXPECT_FALSE(runtime.lastFrameChangedScene());
    EXPECT_NEAR(runtime.idleSeconds(kCap), std::min(c.dueIn - 2.0 / 60, kCap), 0.005);
    image->CancelInvoke();
    image->StopAllRoutines();
  }
}

TEST_F(FrameIdleTest, APausedClockSleepsUpToTheCapWhateverIsTimed) {
  image->Invoke("after the pause", 0.05f, [] {});
  frames(2);
  runtime.clock().timeScale = 0;
  EXPECT_DOUBLE_EQ(runtime.idleSeconds(kCap), kCap);
}

// The window itself, headless: it quits by a timed call after `seconds`.
struct WindowRun {
  uint64_t stepped = 0, presented = 0;
  int firstScreenCalls = 0;
  uint64_t firstScreenAt = 0;  // frames presented when the first screen was shown
};
WindowRun RunWindowFor(Runtime& runtime, float seconds) {
  struct Quitter : Component {};
  Object* quitter = Object::Create("Quitter");
  quitter->add<Quitter>()->Invoke("quit", seconds, [&runtime] { runtime.requestQuit(); });
  SdlWindowApp window(runtime, {.width = 180, .height = 320});
  WindowRun run;
  window.onFirstScreen([&] {
    ++run.firstScreenCalls;
    run.firstScreenAt = window.framesPresented();
  });
  if (!window.open()) return {};
  window.run();
  run.stepped = window.framesStepped();
  run.presented = window.framesPresented();
  return run;
}

class WindowIdleTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    Object::Create("Panel")->add<Image>()->setColor(Color::FromRgb(0x406080));
  }
};

TEST_F(WindowIdleTest, AStillScreenIsDrawnOnceAndSteppedOnlyAtTheIdleCap) {
  WindowRun run = RunWindowFor(runtime, 0.6f);
  if (run.stepped == 0) GTEST_SKIP() << "no offscreen video here";
  // The start (a frame that readies the screen's texts and pictures, one that has the driver
  // build its shaders for them, both showing the splash), the first frame of the screen, and
  // the frame of the quit's timed call.
  EXPECT_LE(run.presented, 5u);
  EXPECT_EQ(run.firstScreenCalls, 1);
  EXPECT_EQ(run.firstScreenAt, 3u) << "two frames of splash while the screen gets ready, then the screen";
  // 36 frames at 60 Hz; asleep, one step per cap and the steps that catch the clock up.
  EXPECT_LE(run.stepped, 0.6 / SdlWindowApp::kIdleCap * 2 + 4);
}

TEST_F(WindowIdleTest, ATweenDrawsEveryFrameUntilItEnds) {
  struct Starter : Component {};
  Object* panel = runtime.root().find("Panel");
  panel->add<Starter>()->Invoke("grow", 0.2f, [panel] { tween::Scale(*panel, 0.5f, 0.3f); });
  WindowRun run = RunWindowFor(runtime, 0.8f);
  if (run.stepped == 0) GTEST_SKIP() << "no offscreen video here";
  // 18 frames of tween at 60 Hz; a loaded machine may drop some, never most.
  EXPECT_GE(run.presented, 8u);
  EXPECT_LE(run.presented, 18u + 6u);
}

}  // namespace
}  // namespace platform
