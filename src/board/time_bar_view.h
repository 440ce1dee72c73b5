#pragma once
// The time bar of Survival as the player sees it: the bar's colour runs from green through
// amber to red as it drains, the seconds it holds stand beside it, the clock beats while
// time runs low, and "+5 s" floats up from the seconds when cleared lines add time.
// GamePlay decides the time (board/game_play_timer.cpp); this only shows it.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/weak.h"

namespace platform {
class Image;
class Object;
class Text;
}  // namespace platform

namespace board {

class TimeBarView : public platform::Component {
 public:
  const char* typeName() const override { return "TimeBarView"; }
  void load(const platform::Properties& props) override;
  void Update(float dt) override;

  // The bar's width (352 units when full) and the whole seconds it holds.
  void show(float width, int seconds);
  // Time runs low: the clock shakes and beats (with reduced motion it pulses), until
  // stopWarning() puts it back as it was.
  void startWarning();
  void stopWarning();
  // Cleared lines added `seconds`: "+N s" rises from the seconds and fades.
  void showBonus(int seconds);

  // The bar's colour for a width: green down to half a bar, amber at a third, red from
  // the low-time mark (80 units) on.
  static platform::Color ColourFor(float width);

 private:
  void paintSeconds();
  platform::Weak<platform::Image> bar_;
  platform::Weak<platform::Object> clock_, bonus_;
  platform::Weak<platform::Text> seconds_;
  int shownSeconds_ = -1;
  bool low_ = false;
  bool lastThemeDark_ = true;
};

}  // namespace board
