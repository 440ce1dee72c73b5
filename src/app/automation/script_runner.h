#pragma once
// Runs an automation script against the headless game: one command per line, blank lines
// and '#' comments skipped. See docs/automation.md for the commands and their output.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace platform {
class Runtime;
}

namespace app {

class GameHooks;

class ScriptRunner {
 public:
  // Exit status of a run whose command could not be carried out.
  static constexpr int kCommandFailed = 3;

  // `screenshot` draws the current frame into a PNG file; it returns false on failure.
  using Screenshotter = std::function<bool(const std::string& path, std::string& error)>;

  // `autoplay` restarts the program mid-game through this: it ends the game, starts it
  // again on the same data folder with the menu open and the random source seeded with
  // `seed`, and hands back the new runtime and hooks. Without one, the automatic player
  // leaves and resumes games through the in-game settings panel.
  using Relauncher = std::function<bool(uint64_t seed, platform::Runtime*& runtime, GameHooks*& hooks)>;

  ScriptRunner(platform::Runtime& runtime, GameHooks& hooks, Screenshotter screenshot, std::ostream& out,
               std::ostream& err);
  void setRelauncher(Relauncher relauncher) { relauncher_ = std::move(relauncher); }

  // Reads and runs commands until the end of input or `quit`. Output lines are flushed at
  // once, so another program can drive the game through a pipe. Returns the exit status.
  int run(std::istream& in);
  // Runs one command line (already stripped of comments); false with `error` on failure.
  bool execute(const std::string& line, std::string& error);
  bool quitRequested() const { return quit_; }
  // Real time of the slowest frame the runner ran since the last call, in seconds.
  double takeSlowestFrame();

 private:
  void frames(int n);
  // Taps PATH at `at`: fractions of its rectangle from the top-left corner (the centre by default).
  bool tap(const std::string& path, std::string& error, platform::Vec2 at = {0.5f, 0.5f});
  // A key of keyboard play goes down for one frame ("tab", "shift+tab", "enter", "space",
  // "left", "right", "up", "down", "1"-"3", "escape" (the back key) or a letter "a"-"z").
  bool press(const std::string& key, std::string& error);
  // Drags the piece of `slot`; with anchorThere the piece's anchor cell ends over (x, y),
  // otherwise the pointer is released at (x, y).
  bool drag(int slot, float x, float y, bool anchorThere, std::string& error);
  // The first half of a drag: presses the piece of `slot` and moves it so that the pointer
  // (or, with anchorThere, the piece's anchor) is over (x, y), without letting go.
  bool hold(int slot, float x, float y, bool anchorThere, std::string& error);
  // Lets go of a held piece where the pointer is and runs one frame (the move goes on).
  bool release(std::string& error);
  bool print(const std::vector<std::string>& args, const std::string& rest, std::string& error);
  bool autoplay(const std::vector<std::string>& args, std::string& error);
  void line(const std::string& text);

  platform::Runtime* runtime_;
  GameHooks* hooks_;
  Relauncher relauncher_;
  double slowestFrame_ = 0;
  Screenshotter screenshot_;
  std::ostream& out_;
  std::ostream& err_;
  bool quit_ = false;
  bool holding_ = false;
  std::pair<float, float> heldAt_{0, 0};  // canvas point, top-left origin
};

}  // namespace app
