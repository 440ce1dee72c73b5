#pragma once
// The first screen of a run: the title with blocks that drop into place and a pulsing
// play button. Playing fades the screen out and hands over to whatever opens next.

#include <functional>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace shell {

class SplashScreen : public platform::Component {
 public:
  const char* typeName() const override { return "SplashScreen"; }

  // Opens the next screen once the splash has faded out; returns false when there is
  // nothing to open yet, and the splash comes back.
  static std::function<bool()> onFinished;

  void load(const platform::Properties& props) override;
  void Start() override;

 private:
  void play();
  void showAgain();

  platform::Weak<platform::Object> logo_, playButton_, playLabel_;
  float fadeSeconds_ = 0.4f;
  bool leaving_ = false;
};

}  // namespace shell
