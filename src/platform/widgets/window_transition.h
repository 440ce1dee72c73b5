#pragma once
// The load and removal animation of a window: a window that carries this component fades
// (and optionally slides or pops) in when it opens and out when it is removed, and is
// destroyed at the end of its removal. Windows without one simply appear and go.

#include "platform/component.h"

namespace platform {

class WindowTransition : public Component {
 public:
  enum class Style { Fade, SlideUp, Pop };
  const char* typeName() const override { return "WindowTransition"; }

  // True when the window object carries a transition.
  static bool Has(const Object& window);
  // Plays the load animation of `window`, if it has a transition.
  static void PlayLoad(Object& window);
  // Plays the removal animation and destroys the window at its end; false (and nothing
  // happens) when the window has no transition.
  static bool PlayRemoval(Object& window);

  // A window that stays in the scene to open again (a drop-down menu) plays its own
  // leaving: removal then calls this instead of fading and destroying the window.
  void setRemoval(std::function<void()> removal) { removal_ = std::move(removal); }

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  void playLoad();
  void playRemoval();
  Style style_ = Style::Fade;
  float seconds_ = 0.25f;
  bool removing_ = false;
  std::function<void()> removal_;
};

}  // namespace platform
