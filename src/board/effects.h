#pragma once
// Short effects the board spawns from templates in its layout: a burst of particles in a
// block's colour when a cell clears, and a label that pops up, rises and fades (the "+N"
// score popup and the combo words).

#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace board {

// On start: a ring of particles flies out from the centre and fades. Particles drawn with a
// shard sprite ("ui/shard") each fly at an angle of their own.
class BurstEffect : public platform::Component {
 public:
  const char* typeName() const override { return "BurstEffect"; }
  void load(const platform::Properties& props) override;
  void Start() override;

 private:
  platform::Color color_ = platform::Color::White();
  std::string sprite_ = "ui/particle";
  int particles_ = 8;
  float distance_ = 70, seconds_ = 0.55f, size_ = 22;
};

// On start: pops in with an overshoot, rises and fades out.
class RiseAndFade : public platform::Component {
 public:
  const char* typeName() const override { return "RiseAndFade"; }
  void load(const platform::Properties& props) override;
  void Start() override;
  // Plays it (again) from where it stood the first time, for a label used more than once;
  // a play before the first start stands for that start's.
  void play();

 private:
  float rise_ = 90, seconds_ = 0.75f, popScale_ = 1.25f;
  bool played_ = false;
  platform::Vec2 restPosition_, restScale_;
};

}  // namespace board
