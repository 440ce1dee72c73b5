#pragma once
// The daily puzzle's board ("DailyBoard"), opened from the trophy on the menu's daily card:
// the first places of today's puzzle on the profile server and the player's own place, a
// spinner while the server answers, and a plain message when it does not answer, nobody has
// played yet, or the player has no place (logged out, or no try today).

#include <vector>

#include "online/daily_board.h"
#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/weak.h"

namespace platform {
class Object;
class Text;
}  // namespace platform

namespace online {

class DailyBoardPanel : public platform::Component {
 public:
  const char* typeName() const override { return "DailyBoardPanel"; }

  static DailyBoardPanel* instance;

  // Layout references.
  std::vector<platform::Weak<platform::Object>> rows;  // each with txt_rank, txt_name, txt_points
  platform::Weak<platform::Object> ownRow, loadingSymbol, panel;
  platform::Weak<platform::Text> message, day;
  std::vector<platform::Weak<platform::Object>> closeButtons;

  // Shows the board (nullopt: the server did not answer).
  void show(const std::optional<DailyBoard>& board);
  void close();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void showLoading(bool shown);
  void showMessage(const std::string& english);
  bool closing_ = false;
  platform::HookConnection backKey_;  // the back key closes the panel
};

}  // namespace online
