#pragma once
// Moves an object along a path of points (coins flying to a counter). The path starts
// where the object stands when the tween starts and runs through the given points,
// either straight from point to point or on a Catmull-Rom curve through them. The
// curve is cut into `subdivisions` pieces per stretch so the object moves at an even
// speed along it.

#include <vector>

#include "platform/tween/tween_entry.h"

namespace platform {

enum class PathType { Linear, CatmullRom };
enum class PathSpace {
  Local,  // local position, layout units
  World,  // world position, world units
};

}  // namespace platform

namespace platform::detail {

class PathTween final : public TweenEntry {
 public:
  PathTween(Object& target, std::vector<Vec2> points, float seconds, PathType type, int subdivisions,
            PathSpace space);

 protected:
  void begin() override;
  void apply(float progress) override;

 private:
  Vec2 read(Object& o) const;
  void write(Object& o, Vec2 p) const;

  Weak<Object> object_;
  std::vector<Vec2> points_;
  PathType type_;
  int subdivisions_;
  PathSpace space_;
  std::vector<Vec2> samples_;    // the path as a polyline
  std::vector<float> distance_;  // distance along the path at each sample
};

}  // namespace platform::detail
