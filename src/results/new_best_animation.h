#pragma once
// The celebration behind the new-best badge: while switched on, a ray burst turns slowly
// and a glow breathes behind the badge; each time it comes on it throws out a ring of
// sparkles (clones of a hidden template, each removed by its DestroyBlock).
//
// Layout values: rays {"ref"}, glow {"ref"}, sparkle {"ref"} (an inactive template
// carrying DestroyBlock), sparkles (count, default 10), distance (units, default 190).

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace results {

class NewBestAnimation : public platform::Component {
 public:
  const char* typeName() const override { return "NewBestAnimation"; }

  platform::Weak<platform::Object> rays, glow, sparkle;
  int sparkles = 10;
  float distance = 190;

  void load(const platform::Properties& props) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void burst();
};

}  // namespace results
