#include "platform/tween/tween_manager.h"

namespace platform {

void TweenManager::advance(float, float) {}
size_t TweenManager::activeCount() const { return 0; }
void TweenManager::killAll() {}

}  // namespace platform
