#pragma once
// The whole game, headless, for fuzz programs: one instance per process, made on first
// use in a fresh folder under $TMPDIR (or /dev/shm), with the preference store in memory
// so that an input costs no disk writes. The ad network and the social login are the test
// fakes, and the profile server address refuses at once, so nothing leaves the machine.
//
// The console log is quiet unless BLOCKPUZZLE_FUZZ_LOG is set (handy when replaying a
// crashing input).

#include <memory>
#include <string>
#include <vector>

#include "app/automation/game_hooks.h"
#include "app/game_app.h"
#include "platform/runtime.h"
#include "platform/services/fake_social_login.h"

namespace fuzzing {

class HeadlessGame {
 public:
  // The game of this process; `profileServer` is used on the first call only.
  static HeadlessGame& instance(const std::string& profileServer = "http://127.0.0.1:1");

  platform::Runtime& runtime() { return app_->runtime(); }
  app::GameHooks& hooks() { return app_->hooks(); }
  platform::FakeSocialLogin& social() { return *social_; }
  const std::string& dataDir() const { return dataDir_; }

  void frames(int n);
  // Sets the mode and opens a screen as the runner's "mode" and "spawn" do; false when
  // either is refused.
  bool open(const std::string& mode, const std::string& screen);
  // Empties the screen stack and destroys every object of the canvas that was not there
  // when the game had started, then lets the deferred destroys run, so that the next
  // input starts from the same scene.
  void closeAllWindows();

 private:
  explicit HeadlessGame(const std::string& profileServer);
  std::string dataDir_;
  std::shared_ptr<platform::FakeSocialLogin> social_;
  std::unique_ptr<app::GameApp> app_;
  std::vector<const platform::Object*> baseline_;  // children of the canvas after start-up
};

// Makes a fresh folder for this process under $TMPDIR, or /dev/shm when TMPDIR is unset;
// it is removed when the process exits normally.
std::string MakeScratchDir(const std::string& tag);
// Quiets the console log unless BLOCKPUZZLE_FUZZ_LOG is set; the headless video and audio
// drivers for SDL.
void QuietEnvironment();

}  // namespace fuzzing
