#pragma once
// The controller of one gameplay screen. It holds what the board, the tray and the modes
// share: the block sprite set, the score, the bombs, the hexagonal line lists and the
// timer value. One process-wide instance: a newer gameplay screen takes over and the
// older screen is destroyed.

#include <string>
#include <vector>

#include "board/block_data.h"
#include "platform/component.h"
#include "platform/weak.h"
#include "shell/game_mode.h"

namespace platform {
class Object;
class Text;
}  // namespace platform

namespace board {

enum class UpcomingBlockFillMode { AddNewOnAllEmpty = 0, AddNewOnAnyUse = 1 };

class GamePlay : public platform::Component {
 public:
  const char* typeName() const override { return "GamePlay"; }

  static GamePlay* instance;
  // The current mode of the run (the same value the screen stack reads).
  static shell::GameMode GamePlayMode() { return shell::CurrentGameMode(); }

  std::vector<std::string> blockSprites;  // the block sprite set; a cell's index into it is its colour
  std::string blockImage;                 // the plain (empty) cell sprite
  std::string dynamiteImage;              // the bomb sprite
  UpcomingBlockFillMode upcomingBlockFillMode = UpcomingBlockFillMode::AddNewOnAllEmpty;

  int Score = 0;
  int BestScore = 0;
  int TimerValue = 60;
  bool IsGameOvers = false;
  platform::Weak<platform::Text> txtScore, txtBestScore;
  std::vector<platform::Weak<platform::Object>> BombEffect;
  std::vector<BombModedetails> bombPlacingDetails;
  std::vector<RowColumnData> column1List, column2List;

  // Index of a sprite name in the block sprite set, or -1.
  int SpriteIndex(const std::string& sprite) const;
  // Restarts the time bar from `seconds` left.
  void RestartTimer(int seconds);
  void ShowScore();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace board
