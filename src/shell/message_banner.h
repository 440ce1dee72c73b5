#pragma once
// A short message in a small panel over everything ("Video has no load yet!", "clear
// success"): it grows from 0.3 to full size in 0.5 s, stays 1 s, shrinks away in 0.3 s
// and is gone. It takes no touches, so the screen below stays usable.

#include <string>

#include "platform/component.h"

namespace shell {

class MessageBanner : public platform::Component {
 public:
  const char* typeName() const override { return "MessageBanner"; }

  // The banner showing now, if any.
  static MessageBanner* instance;

  // Shows `text` in front of every screen; a banner already showing gives way to it.
  static MessageBanner* Show(const std::string& text);

  const std::string& text() const { return text_; }

  void Start() override;
  void OnDestroy() override;

 private:
  std::string text_;
};

}  // namespace shell
