/*
 * Turns a list of points into a polyline with running distances, then finds positions on it by
 * distance travelled. begin() does the building once, from the position the object has at that
 * moment, and apply() only searches the result. Even speed comes from that search: progress is a
 * share of the total length, not of the number of points.
 */
#include "platform/tween/path_tween.h"

#include <algorithm>

namespace platform::detail {
namespace {

// Passes through p1 at t = 0 and p2 at t = 1. The outer points p0 and p3 only bend the curve
// between them.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

}  // namespace

PathTween::PathTween(Object& target, std::vector<Vec2> points, float seconds, PathType type, int subdivisions,
                     PathSpace space)
    : object_(&target), points_(std::move(points)), type_(type), subdivisions_(std::max(subdivisions, 1)),
      space_(space) {
  duration = seconds;
  setTarget(&target);
}

Vec2 PathTween::read(Object& o) const {
  return space_ == PathSpace::World ? o.rect().worldPosition() : o.rect().localPosition();
}

void PathTween::write(Object& o, Vec2 p) const {
  if (space_ == PathSpace::World) o.rect().setWorldPosition(p);
  else o.rect().setLocalPosition(p);
}

void PathTween::begin() {
  Object* o = object_.get();
  if (!o) return;
  std::vector<Vec2> pts;
  pts.reserve(points_.size() + 1);
  Vec2 start = read(*o);
  pts.push_back(start);
  // Relative points are all measured from the start, not each from the one before.
  for (Vec2 p : points_) pts.push_back(relative ? start + p : p);

  samples_.clear();
  // Two points make a single stretch, which is straight on either path type.
  if (type_ == PathType::Linear || pts.size() < 3) {
    samples_ = pts;
  } else {
    size_t n = pts.size();
    samples_.reserve((n - 1) * static_cast<size_t>(subdivisions_) + 1);
    for (size_t i = 0; i + 1 < n; ++i) {
      // The ends get a mirrored neighbour so the curve leaves and arrives straight.
      Vec2 p0 = i > 0 ? pts[i - 1] : pts[0] * 2 - pts[1];
      Vec2 p3 = i + 2 < n ? pts[i + 2] : pts[n - 1] * 2 - pts[n - 2];
      // Each stretch leaves out its own end point, since the next one begins there; the very last
      // point is added after the loop. Four points with 10 subdivisions give 3 * 10 + 1 = 31
      // samples.
      for (int s = 0; s < subdivisions_; ++s)
        samples_.push_back(CatmullRom(p0, pts[i], pts[i + 1], p3, static_cast<float>(s) / subdivisions_));
    }
    samples_.push_back(pts.back());
  }
  distance_.assign(samples_.size(), 0.0f);
  for (size_t i = 1; i < samples_.size(); ++i)
    distance_[i] = distance_[i - 1] + (samples_[i] - samples_[i - 1]).length();
}

void PathTween::apply(float progress) {
  Object* o = object_.get();
  if (!o || samples_.empty()) return;
  float total = distance_.back();
  // A path without length, such as one with no points given, has nothing to divide along, so it
  // goes straight to its last sample. Eased progress beyond either end is held at that end.
  if (progress >= 1 || total <= 0) {
    write(*o, samples_.back());
    return;
  }
  if (progress <= 0) {
    write(*o, samples_.front());
    return;
  }
  float d = progress * total;
  // Finds the first sample farther along than d. With distances 0, 30, 100 and progress 0.65, d is
  // 65, i is 2 and t is 35 / 70 = 0.5. The clamp keeps i - 1 and i valid if d rounds up to the
  // full length.
  size_t i = static_cast<size_t>(std::upper_bound(distance_.begin(), distance_.end(), d) - distance_.begin());
  i = std::clamp<size_t>(i, 1, samples_.size() - 1);
  float span = distance_[i] - distance_[i - 1];
  float t = span > 0 ? (d - distance_[i - 1]) / span : 1;
  write(*o, Lerp(samples_[i - 1], samples_[i], t));
}

}  // namespace platform::detail
