/*
 * Answers whether an object may be used by walking up its parents, and loads and copies a group's
 * settings.
 */
#include "platform/widgets/fade_group.h"

#include "platform/object.h"
#include "platform/properties.h"

namespace platform {

bool FadeGroup::InteractableAt(const Object& object) {
  // Starts at the object itself; one enabled non-interactable group blocks, whatever nearer groups
  // say.
  for (const Object* o = &object; o; o = o->parent())
    if (auto* g = o->get<FadeGroup>(); g && g->isActiveAndEnabled() && !g->interactable()) return false;
  return true;
}

void FadeGroup::load(const Properties& props) {
  // Clamped to 0..1 by setAlpha.
  setAlpha(props.number("alpha", alpha_));
  interactable_ = props.boolean("interactable", interactable_);
  blocksTouches_ = props.boolean("blocksTouches", blocksTouches_);
}

std::unique_ptr<Component> FadeGroup::clone(const std::function<Object*(Object*)>&) const {
  auto c = std::make_unique<FadeGroup>();
  c->alpha_ = alpha_;
  c->interactable_ = interactable_;
  c->blocksTouches_ = blocksTouches_;
  return c;
}

}  // namespace platform
