#pragma once
// The notice that progress cannot be saved: while the preference store cannot write (no
// usable file at start, a read-only folder, writes failing), a small panel at the top of
// every screen says so, in front of everything and taking no touches. It fades in after
// kDelaySeconds of trouble (a single slow write shows nothing) and fades out as soon as
// saving works again.

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace shell {

class SaveNotice : public platform::Component {
 public:
  const char* typeName() const override { return "SaveNotice"; }

  static constexpr float kDelaySeconds = 0.5f;
  static constexpr const char* kTitle = "Progress cannot be saved";
  static constexpr const char* kDetail = "The game keeps trying in the background.";

  // The notice's object under the canvas root (made on first use; inactive while hidden).
  platform::Object* panel() const { return panel_.get(); }
  bool showing() const { return shown_; }

  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void show();
  void hide();
  platform::Object& makePanel();

  platform::Weak<platform::Object> panel_;
  bool shown_ = false;
  float troubleSince_ = -1;  // unscaled time the store stopped saving, or -1
};

}  // namespace shell
