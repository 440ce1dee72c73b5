#pragma once
// Records the launch dates: "firstOpenedDate" once per installation and "lastOpenedDate"
// at every launch, with the whole days since the previous launch in `lastOpenedDays`.
// One per run; a second one destroys its object.

#include "platform/component.h"

namespace shell {

class DateTimeManager : public platform::Component {
 public:
  const char* typeName() const override { return "DateTimeManager"; }

  static DateTimeManager* instance;

  int lastOpenedDays = 0;  // whole days from the previous launch to today

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace shell
