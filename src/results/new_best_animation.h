#pragma once
// The celebration of a new best, all of it inside the game-over card: while switched on, a
// soft ray burst turns slowly behind the score with a glow breathing under it, and each
// time it comes on a shower of confetti in the block colours falls from the ribbon into the
// card (clones of a hidden template, each removed when it has faded).
//
// Layout values: rays {"ref"}, glow {"ref"} (inactive objects of the card, shown while the
// celebration is on), confetti {"ref"} (an inactive template beside the ribbon), pieces
// (count, default 36).

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace results {

class NewBestAnimation : public platform::Component {
 public:
  const char* typeName() const override { return "NewBestAnimation"; }

  platform::Weak<platform::Object> rays, glow, confetti;
  int pieces = 36;

  void load(const platform::Properties& props) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void throwConfetti();
};

}  // namespace results
