#pragma once
// Asking for a review. ReviewDailogue is a small dialog on the window stack: "Yes" opens
// the review address and remembers that the player reviewed ("HasReviewedApp" = 1), "Next
// time" only closes it; both close the window. RateButton is a button that opens the review
// address. This version has no review address, so opening it does nothing.

#include <string>

#include "platform/component.h"

namespace settings {

// Opens the review address in the system's browser; nothing while the address is empty.
void OpenReviewAddress();

class ReviewDailogue : public platform::Component {
 public:
  const char* typeName() const override { return "ReviewDailogue"; }

  // The review address of this version is shell::Config().reviewAddress (empty: none).

  void Yes();
  void NextTime();

  // Binds the dialog's "btn_yes" and "btn_nextTime" buttons.
  void Awake() override;
};

class RateButton : public platform::Component {
 public:
  const char* typeName() const override { return "RateButton"; }

  void OnClick();

  // Binds the button on its own object.
  void Awake() override;
};

}  // namespace settings
