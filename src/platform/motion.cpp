/*
 * Keeps the choice in one process-wide flag that starts off.
 */
#include "platform/motion.h"

namespace platform {

namespace {
bool reduced = false;
}  // namespace

bool ReducedMotion() { return reduced; }
void SetReducedMotion(bool on) { reduced = on; }

}  // namespace platform
