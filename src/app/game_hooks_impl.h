/*
 * Lets automation open screens, switch the mode, read the running game and turn slots and cells
 * into pointer positions, all through the GameHooks interface. Calls that can fail take an error
 * string, and those that also yield a value return an optional, so a failure stays distinct from
 * an empty board or a zero score.
 */
#pragma once
// Automation hooks over the game itself: the screen stack of GameController, the current
// mode, and the board of the running gameplay screen.

#include "app/automation/game_hooks.h"
#include "platform/math.h"

namespace app {

class GameHooksImpl : public GameHooks {
 public:
  bool spawnScreen(const std::string& name, std::string& error) override;
  std::vector<std::string> windowStack() const override;
  bool setMode(const std::string& name, std::string& error) override;
  std::optional<std::vector<std::string>> board(std::string& error) const override;
  std::optional<std::vector<std::string>> tray(std::string& error) const override;
  std::optional<std::pair<long long, long long>> score(std::string& error) const override;
  std::optional<std::string> replayPath(std::string& error) const override;
  std::optional<std::pair<int, float>> timer(std::string& error) const override;
  std::optional<std::pair<float, float>> traySlotPoint(int slot, std::string& error) const override;
  std::optional<std::pair<float, float>> boardCellPoint(int row, int col, std::string& error) const override;
  std::pair<float, float> pointerForAnchor(int slot, std::pair<float, float> anchor) const override;
  bool settling() const override;
  // Only remembers the position, replacing the one before; this call passes nothing on to the
  // game.
  void pointerPressedAt(std::pair<float, float> point) override { pressPoint_ = {point.first, point.second}; }

 private:
  platform::Vec2 pressPoint_;
};

}  // namespace app
