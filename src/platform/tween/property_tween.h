#pragma once
// Tweens of one value of one subject (an object's rect transform, a graphic's colour,
// a fade group's alpha, ...), read and written through a getter and a setter. The
// start value is read when the tween starts, unless a from value was given.

#include <type_traits>

#include "platform/tween/tween_entry.h"

namespace platform::detail {

inline float Add(float a, float b) { return a + b; }
inline Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
inline Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// Lerp that gives the ends exactly, so a finished tween sits on its end value.
template <class V>
V Mix(const V& a, const V& b, float t) {
  if (t == 1) return b;
  if (t == 0) return a;
  return Lerp(a, b, t);
}

template <class Subject, class Value>
class PropertyTween final : public TweenEntry {
 public:
  using Getter = Value (*)(Subject&);
  using Setter = void (*)(Subject&, Value);

  PropertyTween(Subject& subject, Object& target, Value to, float seconds, Getter get, Setter set)
      : subject_(&subject), to_(to), get_(get), set_(set) {
    duration = seconds;
    setTarget(&target);
  }

  bool setFromValue(float v) override {
    if constexpr (std::is_same_v<Value, float>) return useFrom(v);
    else if constexpr (std::is_same_v<Value, Vec2>) return useFrom(Vec2{v, v});
    else return false;
  }
  bool setFromValue(Vec2 v) override {
    if constexpr (std::is_same_v<Value, Vec2>) return useFrom(v);
    else return false;
  }
  bool setFromValue(Color v) override {
    if constexpr (std::is_same_v<Value, Color>) return useFrom(v);
    else return false;
  }
  bool swapEnds() override {
    Subject* s = subject_.get();
    if (!s) return true;
    Value current = get_(*s);
    from_ = relative ? Add(current, to_) : to_;
    swappedEnd_ = current;
    mode_ = Mode::Swapped;
    set_(*s, from_);
    return true;
  }

 protected:
  void begin() override {
    Subject* s = subject_.get();
    if (!s) return;
    switch (mode_) {
      case Mode::Current: start_ = get_(*s); end_ = relative ? Add(start_, to_) : to_; break;
      case Mode::From: start_ = from_; end_ = relative ? Add(from_, to_) : to_; break;
      case Mode::Swapped: start_ = from_; end_ = swappedEnd_; break;
    }
  }
  void apply(float progress) override {
    if (Subject* s = subject_.get()) set_(*s, Mix(start_, end_, progress));
  }

 private:
  enum class Mode { Current, From, Swapped };

  bool useFrom(Value v) {
    from_ = v;
    mode_ = Mode::From;
    if (started()) start_ = v;
    if (Subject* s = subject_.get()) set_(*s, v);
    return true;
  }

  Weak<Subject> subject_;
  Value to_, from_{}, swappedEnd_{}, start_{}, end_{};
  Getter get_;
  Setter set_;
  Mode mode_ = Mode::Current;
};

}  // namespace platform::detail
