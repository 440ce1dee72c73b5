/*
 * Gives an object a fixed lifetime by scheduling its own destruction when it starts.
 */
#include "results/destroy_block.h"

#include "platform/object.h"

namespace results {

void DestroyBlock::Start() { Invoke("DestroyObject", kLifetime, [this] { DestroyObject(); }); }

void DestroyBlock::DestroyObject() { platform::Object::Destroy(&object()); }

}  // namespace results
