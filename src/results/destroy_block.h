#pragma once
// A short-lived effect object (a sparkle, a flying star): it removes itself 0.8 s after it
// starts, or at once through DestroyObject().

#include "platform/component.h"

namespace results {

class DestroyBlock : public platform::Component {
 public:
  const char* typeName() const override { return "DestroyBlock"; }
  static constexpr float kLifetime = 0.8f;

  void DestroyObject();
  void Start() override;
};

}  // namespace results
