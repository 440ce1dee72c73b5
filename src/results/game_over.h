#pragma once
// The game-over window: counts the final score up, marks a new best score (badge and
// celebration), uploads a new best for a logged-in player, reports the finished level,
// discards the mode's saved game, and offers retry (a new game on the same gameplay
// screen) and home (back to the main menu; also the close button and the back key).
// One process-wide instance: a newer window takes over and the older one is destroyed.
//
// Layout values: txtScore, txtBestScore, txtMode (text objects), ImageBG, newScoreFlag,
// anim (an object carrying NewBestAnimation), Star [refs], btnRetry, btnHome, btnClose,
// btnLeaderboard, btnShare (each optional).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/routine.h"
#include "platform/weak.h"
#include "shell/game_mode.h"

namespace platform {
class Object;
class Text;
}  // namespace platform

namespace results {

class NewBestAnimation;

class GameOver : public platform::Component {
 public:
  const char* typeName() const override { return "GameOver"; }

  static GameOver* instance;

  // What this window needs of parts of the game that plug in later; an empty slot does
  // not apply (a player who is not logged in, no banner advert).
  struct Hooks {
    // The account controller: whether the player is logged in, and its profile upload
    // (fields, and whether they are game-record fields rather than account fields).
    platform::HookSlot<bool()> isFacebookState;
    platform::HookSlot<void(const std::map<std::string, int>& fields, bool isMore)> updateUserInfo;
    // The ad adapter: show the banner advert again.
    platform::HookSlot<void()> showBanner;
  };
  static Hooks hooks;

  platform::Weak<platform::Text> txtScore, txtBestScore, txtMode;
  std::vector<platform::Weak<platform::Object>> Star;
  platform::Weak<NewBestAnimation> anim;
  platform::Weak<platform::Object> ImageBG, newScoreFlag;
  shell::GameMode mode = shell::GameMode::classic;
  bool IsOver = false;

  // Fills the window with the finished game; `reason` is shown by the gameplay screen.
  void setScore(shell::GameMode GamePlayMode, int score, int bestScore, const std::string& reason = "");
  void updateToServer(int score);

  void OnRetryButtonPressed();
  void OnHomeButtonPressed();
  void OnCloseButtonPressed();
  void OnLeaderboardButtonPressed();
  void OnShareButtonPressed();
  // The screen stack's back action with this window on top: back to the main menu.
  void hideGameover();

  // Reveals the first `starCount` stars of `Star` one after another (nothing starts it).
  platform::Routine ShowStars(int starCount);

  // The analytics level of a mode ("Level1" for classic ... "Level5" for hexa), or "".
  static std::string LevelName(shell::GameMode mode);

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Routine CountUp(int score);
  void showNewScoreFlag();
  void discardSavedGame(shell::GameMode mode);
  // Runs the screen stack's back action for this window (it comes back as hideGameover).
  void runBackAction();
  // What the stack asks of this window: the home step, or hideGameover during our own back action.
  void onStackClose();
  void installHooks();

  std::vector<std::pair<platform::Weak<platform::Object>, void (GameOver::*)()>> buttons_;
  platform::RoutineId countUp_ = 0;
  bool inBackAction_ = false;
  bool leaving_ = false;
  std::vector<platform::HookConnection> hooks_;  // the board's and the stack's slots this fills
};

}  // namespace results
