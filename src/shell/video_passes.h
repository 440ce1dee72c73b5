#pragma once
// The video passes of this run: a rewarded video opens a locked mode until the app
// process ends. Never stored and never cleared; the flags live on a run-long object so
// that they outlast every main menu.

#include "platform/component.h"

namespace shell {

class VideoPasses : public platform::Component {
 public:
  const char* typeName() const override { return "VideoPasses"; }

  static inline VideoPasses* instance = nullptr;

  bool isInTrail_Bomb = false;
  bool isInTrail_Sur = false;

  void Awake() override {
    if (!instance) instance = this;
  }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace shell
