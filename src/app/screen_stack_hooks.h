#pragma once
// Automation hooks over the layouts alone: screens are opened by name and kept on a
// stack of windows; a gameplay screen replaces the window it was opened from.

#include <string>
#include <vector>

#include "app/automation/game_hooks.h"
#include "platform/weak.h"

namespace platform {
class Object;
class Runtime;
}  // namespace platform

namespace app {

class ScreenStackHooks : public GameHooks {
 public:
  explicit ScreenStackHooks(platform::Runtime& runtime) : runtime_(runtime) {}

  bool spawnScreen(const std::string& name, std::string& error) override;
  std::vector<std::string> windowStack() const override;
  bool setMode(const std::string& name, std::string& error) override;
  std::optional<std::vector<std::string>> board(std::string& error) const override;
  std::optional<std::vector<std::string>> tray(std::string& error) const override;
  std::optional<std::pair<long long, long long>> score(std::string& error) const override;
  std::optional<std::pair<float, float>> traySlotPoint(int slot, std::string& error) const override;
  std::optional<std::pair<float, float>> boardCellPoint(int row, int col, std::string& error) const override;

  const std::string& mode() const { return mode_; }

 private:
  platform::Runtime& runtime_;
  std::vector<platform::Weak<platform::Object>> stack_;
  std::string mode_ = "setting";
};

}  // namespace app
