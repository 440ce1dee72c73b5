#pragma once
// One count of the changes to what the scene shows. Setters of anything drawn (placement,
// colour, sprite, text, activation, the tree itself) add to it when the value really
// changes, and the runtime adds to it for whatever ran in a frame (input, timed calls,
// routines, starts, worker results). The window compares the count with the one of the
// frame it drew last: while it stands still, the picture on screen is still right, and the
// window neither builds a draw list nor presents.

#include <cstdint>

namespace platform {

class SceneChanges {
 public:
  static void note() { ++count_; }
  static uint64_t count() { return count_; }

 private:
  static inline uint64_t count_ = 0;  // main thread only
};

// Assigns a value the scene shows, counting the change when there is one.
template <class T>
void SetShown(T& field, const T& value) {
  if (field == value) return;
  field = value;
  SceneChanges::note();
}

}  // namespace platform
