#pragma once
// The classic tutorial: a prepared board and two guided moves. The cells the offered piece
// should fill are outlined in its colour, and a pointing hand moves from the piece to
// them; the first move completes a row, the second a column; then the completion screen
// opens and leads back to the menu.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/weak.h"

#include "platform/math.h"

namespace platform {
class Image;
class Object;
class Text;
}  // namespace platform

namespace board {

class TutorialBoard : public platform::Component {
 public:
  const char* typeName() const override { return "TutorialBoard"; }
  static TutorialBoard* instance;

  // Hooks the gameplay screen calls while the tutorial runs.
  void OnPlaced();       // a piece was placed
  void OnRow();          // a row was completed
  void OnColumn();       // a column was completed
  void StopHand();       // the player started dragging

  int step() const { return step_; }

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void prepareStep();
  void showHand();
  void finish();
  // The outlines (in BoardGrid) of the step's target cells, in the piece's colour, and
  // their colours before.
  void markTargets();
  void clearTargets();
  std::vector<std::pair<platform::Weak<platform::Image>, platform::Color>> targets_;

  platform::Weak<platform::Object> hand_;
  platform::Weak<platform::Text> tip_;
  int step_ = 0;  // 0: complete a row, 1: complete a column, 2: done
  bool completedThisStep_ = false;
  std::vector<platform::HookConnection> hooks_;  // the gameplay hooks this board fills
};

}  // namespace board

namespace board {

// The tutorial's completion screen: its play button leads back to the menu.
class TutorialDone : public platform::Component {
 public:
  const char* typeName() const override { return "TutorialDone"; }
  void Start() override;
  void backToMenu();
};

}  // namespace board
