// Tweens driven through a real runtime: eases, end values, delays, loops, sequences,
// control by target, targets that go away, the time scale and the frame rules.
//
// Most tests step in frames of 3/32 s and use linear eases and durations in 32nds of a
// second, so every point of the timeline is exact in binary and a value that is off
// by a little leftover time shows as a wrong number, not as rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

// A 0.25 s tween is 8/32 s, which this step does not divide. Three steps reach 9/32 s, so a tween
// ends in the middle of a frame with 1/32 s left over for whatever follows.
constexpr float kStep = 3.0f / 32;

class TweenTest : public RuntimeTest {
 protected:
  // The step is real time: the runtime's clock applies its time scale afterwards, so at scale zero
  // these steps still move unscaled tweens.
  void steps(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) runtime.step(dt);
  }
  float x(const Object* o) const { return o->rect().localPosition().x; }
  float y(const Object* o) const { return o->rect().localPosition().y; }

  Object* a = Object::Create("a");
  Object* b = Object::Create("b");
  // Initialised after a because members are built in order of declaration, and the component needs
  // its object. Tweens of this image therefore count as tweens of a, while b carries no component
  // until a test adds one.
  Image* image = a->add<Image>();
};

// --- Eases ---------------------------------------------------------------------------

struct EaseCase {
  Ease ease;
  float half;     // value at t = 0.5
  bool monotone;  // never goes back (and so stays within [0, 1])
};

TEST(EaseTest, EndsAreExactAndMidpointsMatchTheCurves) {
  // In and Out forms mirror each other, so their midpoints add up to 1: InQuad gives 0.5 squared,
  // 0.25, and OutQuad 0.75. InExpo is 2 to the power -5, 0.03125. InBack dips below zero by as
  // much as OutBack passes 1.
  const EaseCase cases[] = {
      {Ease::Linear, 0.5f, true},          {Ease::InQuad, 0.25f, true},
      {Ease::OutQuad, 0.75f, true},        {Ease::InOutQuad, 0.5f, true},
      {Ease::InCubic, 0.125f, true},       {Ease::OutCubic, 0.875f, true},
      {Ease::InOutCubic, 0.5f, true},      {Ease::InSine, 0.29289322f, true},
      {Ease::OutSine, 0.70710678f, true},  {Ease::InOutSine, 0.5f, true},
      {Ease::InExpo, 0.03125f, true},      {Ease::OutExpo, 0.96875f, true},
      {Ease::InOutExpo, 0.5f, true},       {Ease::InBack, -0.0876975f, false},
      {Ease::OutBack, 1.0876975f, false},  {Ease::InOutBack, 0.5f, false},
      {Ease::OutBounce, 0.765625f, true},  {Ease::OutElastic, 1.015625f, false},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // Exact comparison, since the end value of a tween depends on it. The plain exponential curve,
    // for one, is 1/1024 at t = 0 and needs its ends handled apart.
    EXPECT_EQ(ApplyEase(c.ease, 0), 0.0f);
    EXPECT_EQ(ApplyEase(c.ease, 1), 1.0f);
    EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.half, 1e-5f);
    // The bounce does fall back between its impacts, so it is left out here although its flag is
    // set. The next test checks that it stays within 0 and 1.
    if (c.ease != Ease::OutBounce && c.monotone) {
      float last = 0;
      for (int i = 1; i <= 100; ++i) {
        float v = ApplyEase(c.ease, i / 100.0f);
        EXPECT_GE(v, last - 1e-6f) << "at " << i / 100.0f;
        last = v;
      }
    }
  }
}

TEST(EaseTest, BackCurvesOvershootByAboutTenPercent) {
  // Each extreme starts at a value the curve is sure to reach or pass, so bounceMin begins at 1
  // and the maxima at 0.
  float outMax = 0, inMin = 0, inOutMin = 0, inOutMax = 0, bounceMin = 1, bounceMax = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.0f;
    outMax = std::max(outMax, ApplyEase(Ease::OutBack, t));
    inMin = std::min(inMin, ApplyEase(Ease::InBack, t));
    inOutMin = std::min(inOutMin, ApplyEase(Ease::InOutBack, t));
    inOutMax = std::max(inOutMax, ApplyEase(Ease::InOutBack, t));
    bounceMin = std::min(bounceMin, ApplyEase(Ease::OutBounce, t));
    bounceMax = std::max(bounceMax, ApplyEase(Ease::OutBounce, t));
  }
  EXPECT_NEAR(outMax, 1.0998f, 1e-3f);
  EXPECT_NEAR(inMin, -0.0998f, 1e-3f);
  // The InOut form is only required to overshoot by more than 0.05 on either side, since its
  // extremes differ from those of the single curves.
  EXPECT_LT(inOutMin, -0.05f);
  EXPECT_GT(inOutMax, 1.05f);
  EXPECT_GE(bounceMin, 0.0f);
  EXPECT_LE(bounceMax, 1.0f);
}

// --- Single tweens -------------------------------------------------------------------

TEST_F(TweenTest, EveryKindOfTweenLandsExactlyOnItsEndValueAndCallsBackOnce) {
  // The starting values set below differ from the end values in the table, so a tween that did
  // nothing would fail its check.
  Text* label = b->add<Text>();
  FadeGroup* group = b->add<FadeGroup>();
  image->setType(ImageType::Filled);
  image->setFillAmount(0.1f);
  image->setAlpha(0.3f);
  label->setAlpha(0.9f);
  group->setAlpha(0.2f);

  struct Case {
    const char* name;
    // A function, not a ready tween, so that each tween is created only when its turn comes. The
    // cases share a, b and their components, and two running together would overwrite each other.
    std::function<Tween()> start;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"move", [&] { return tween::Move(*a, {110.3f, -47.9f}, 0.5f); },
       [&] { EXPECT_FLOAT_EQ(x(a), 110.3f); EXPECT_FLOAT_EQ(y(a), -47.9f); }},
      {"move anchored", [&] { return tween::MoveAnchored(*b, {-3.7f, 9.1f}, 0.5f); },
       [&] { EXPECT_EQ(b->rect().anchoredPosition(), Vec2(-3.7f, 9.1f)); }},
      {"move world", [&] { return tween::MoveWorld(*a, {1.3f, -2.1f}, 0.5f); },
       [&] { EXPECT_NEAR(a->rect().worldPosition().x, 1.3f, 1e-5f); EXPECT_NEAR(a->rect().worldPosition().y, -2.1f, 1e-5f); }},
      {"move x", [&] { return tween::MoveX(*b, 71.1f, 0.5f); }, [&] { EXPECT_FLOAT_EQ(x(b), 71.1f); }},
      {"move y", [&] { return tween::MoveY(*b, -13.3f, 0.5f); }, [&] { EXPECT_FLOAT_EQ(y(b), -13.3f); }},
      {"scale", [&] { return tween::Scale(*a, 1.7f, 0.5f); },
       [&] { EXPECT_EQ(a->rect().localScale(), Vec2(1.7f, 1.7f)); }},
      {"scale xy", [&] { return tween::Scale(*a, Vec2{0.3f, 2.1f}, 0.5f); },
       [&] { EXPECT_EQ(a->rect().localScale(), Vec2(0.3f, 2.1f)); }},
      {"rotate", [&] { return tween::Rotate(*a, -33.3f, 0.5f); },
       [&] { EXPECT_EQ(a->rect().localRotation(), -33.3f); }},
      {"size", [&] { return tween::Size(*a, {123.4f, 56.7f}, 0.5f); },
       [&] { EXPECT_EQ(a->rect().sizeDelta(), Vec2(123.4f, 56.7f)); }},
      {"fade image", [&] { return tween::Fade(*image, 0.7f, 0.5f); }, [&] { EXPECT_EQ(image->alpha(), 0.7f); }},
      {"fade text", [&] { return tween::Fade(*label, 0.1f, 0.5f); }, [&] { EXPECT_EQ(label->alpha(), 0.1f); }},
      {"fade group", [&] { return tween::Fade(*group, 0.9f, 0.5f); }, [&] { EXPECT_EQ(group->alpha(), 0.9f); }},
      {"colour", [&] { return tween::ColorTo(*label, Color(0.1f, 0.7f, 0.3f, 0.6f), 0.5f); },
       [&] { EXPECT_EQ(label->color(), Color(0.1f, 0.7f, 0.3f, 0.6f)); }},
      {"fill", [&] { return tween::Fill(*image, 0.7f, 0.5f); }, [&] { EXPECT_EQ(image->fillAmount(), 0.7f); }},
      {"value", [&] { return tween::Value(0.1f, 0.7f, 0.5f, [&](float v) { image->setFillAmount(v); }); },
       [&] { EXPECT_EQ(image->fillAmount(), 0.7f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int starts = 0, updates = 0, completes = 0;
    // Callbacks can still be attached after the tween is made, because it does not begin until the
    // runtime's next frame.
    Tween t = c.start()
                  .onStart([&] { ++starts; })
                  .onUpdate([&] { ++updates; })
                  .onComplete([&] { ++completes; });
    EXPECT_TRUE(t.isActive());
    frames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 0);
    frames(40);
    c.check();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    // A lower bound on updates proves that the half second was played frame by frame and not
    // jumped over.
    EXPECT_GE(updates, 29);
    EXPECT_FALSE(t.isActive());
    int updatesAtEnd = updates;
    // Extra frames after the end would reveal an ended tween that still updates or completes
    // twice.
    frames(5);
    EXPECT_EQ(updates, updatesAtEnd);
    EXPECT_EQ(completes, 1);
  }
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsTakenWhenTheDelayEnds) {
  image->setAlpha(1);
  int starts = 0;
  // The delay lasts 8/32 s and the fade another 8/32 s, so the start falls inside the third step.
  tween::Fade(*image, 0, 0.25f).setEase(Ease::Linear).setDelay(0.25f).onStart([&] { ++starts; });
  steps(2);  // 6/32 s: still waiting
  EXPECT_EQ(image->alpha(), 1.0f);
  EXPECT_EQ(starts, 0);
  image->setAlpha(0.5f);  // changed during the delay: the fade starts from here
  steps(1);               // 9/32 s: 1/32 s into the fade
  EXPECT_EQ(starts, 1);
  // One eighth of the way from 0.5 to 0 leaves 0.4375. Had the start value been taken at creation,
  // the result would be 0.875.
  EXPECT_FLOAT_EQ(image->alpha(), 0.5f * (1 - 1.0f / 8));
}

TEST_F(TweenTest, FromValuesApplyAtOnceAndPlayToTheGivenEnd) {
  a->rect().setLocalPosition({50, 50});
  // setFrom supplies the start and keeps 1 as the end. It writes the start value immediately, even
  // though the delay holds the fade itself for half a second.
  tween::Fade(*image, 1, 0.25f).setFrom(0).setDelay(0.5f);
  // Without an argument, from() swaps the roles: the given point becomes the start and the current
  // position (50, 50) becomes the end.
  tween::Move(*a, {0, 200}, 0.25f).from();
  // The end is the scale b has at this moment, (1, 1), so this grows the object from nothing to
  // its normal size.
  tween::Scale(*b, 0.0f, 0.25f).from().setEase(Ease::OutBack);
  EXPECT_EQ(image->alpha(), 0.0f);  // before any frame
  EXPECT_EQ(a->rect().localPosition(), Vec2(0, 200));
  EXPECT_EQ(b->rect().localScale(), Vec2(0, 0));
  seconds(1);
  EXPECT_EQ(image->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(x(a), 50);
  EXPECT_FLOAT_EQ(y(a), 50);
  EXPECT_EQ(b->rect().localScale(), Vec2(1, 1));
}

struct LoopCase {
  LoopType type;
  float atNineThirtySeconds;  // x after 3 frames of 3/32 s (1/32 s into the second loop)
  float atEnd;
};

TEST_F(TweenTest, LoopsRestartYoyoOrContinueAndCarryLeftoverTime) {
  // The leftover 1/32 s is an eighth of a loop, or 12.5 units. Restart counts it from 0, Yoyo back
  // from 100 to 87.5, and Incremental on from 100 to 112.5, ending three loops later at 300.
  const LoopCase cases[] = {
      {LoopType::Restart, 12.5f, 100},
      {LoopType::Yoyo, 87.5f, 100},  // three loops: there, back, there
      {LoopType::Incremental, 112.5f, 300},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // All cases move the same object, so each has to begin from zero again.
    a->rect().setLocalPosition({0, 0});
    int completes = 0;
    tween::MoveX(*a, 100, 0.25f).setEase(Ease::Linear).setLoops(3, c.type).onComplete([&] { ++completes; });
    steps(3);
    EXPECT_FLOAT_EQ(x(a), c.atNineThirtySeconds);
    steps(5);  // 24/32 s: all three loops played
    EXPECT_FLOAT_EQ(x(a), c.atEnd);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tween::IsTweening(*a));
  }
}

TEST_F(TweenTest, YoyoOfTwoLoopsComesBackToTheStart) {
  a->rect().setLocalPosition({10, 0});
  tween::MoveX(*a, 90, 0.25f).setEase(Ease::OutBack).setLoops(2, LoopType::Yoyo);
  // 18/32 s covers both loops of 8/32 s. The overshooting ease must not leave a trace: the way
  // back ends on the start value 10.
  steps(6);
  EXPECT_FLOAT_EQ(x(a), 10);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
  int completes = 0;
  // Relative makes 360 an amount to add to the current angle, and Incremental starts each loop
  // from where the last one ended. The angle is not wrapped, so fifteen turns read 5400 degrees.
  Tween spin = tween::Rotate(*a, 360, 0.25f).setRelative().setEase(Ease::Linear)
                   .setLoops(-1, LoopType::Incremental).onComplete([&] { ++completes; });
  steps(40);  // 3.75 s: fifteen turns
  EXPECT_TRUE(spin.isPlaying());
  EXPECT_FLOAT_EQ(a->rect().localRotation(), 15 * 360);
  // Killing leaves the value where it is and does not call onComplete, as the two checks after the
  // extra steps confirm.
  spin.kill();
  steps(2);
  EXPECT_FLOAT_EQ(a->rect().localRotation(), 15 * 360);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
  int completes = 0;
  Tween pulse = tween::MoveX(*a, 100, 0.25f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo)
                    .onComplete([&] { ++completes; });
  steps(4);  // 12/32 s: on the way back in the second loop
  // An endless tween has no last loop to jump to, so completing it finishes the one in progress.
  // That loop is the yoyo's way back, whose end is 0 and not 100.
  pulse.complete();
  EXPECT_FLOAT_EQ(x(a), 0);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(pulse.isActive());
}

// --- Sequences -----------------------------------------------------------------------

TEST_F(TweenTest, SequencePlaysAppendJoinInsertIntervalAndCallbackInTimelineOrder) {
  std::vector<std::string> log;
  // Builds a callback that appends its label to the log, which has to stay alive as long as the
  // sequence can call it.
  auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
  image->setAlpha(1);
  Sequence s = tween::NewSequence();
  // Appending places a child at the current end of the timeline, joining starts it together with
  // the child before it, and inserting takes an absolute time, which need not follow the order of
  // the calls.
  s.append(tween::MoveX(*a, 100, 0.25f).setEase(Ease::Linear).onComplete(note("moveOut")))   // 0 .. 8/32
      .join(tween::Fade(*image, 0, 0.125f).setEase(Ease::Linear).onComplete(note("fade")))  // 0 .. 4/32
      .appendInterval(0.125f)                                                                // .. 12/32
      .appendCallback(note("callback"))                                                      // at 12/32
      .append(tween::MoveX(*a, 0, 0.25f).setEase(Ease::Linear).onComplete(note("moveBack")))  // .. 20/32
      .insert(0.0625f, tween::DelayedCall(0, note("inserted")));                            // at 2/32
  s.onComplete(note("sequence"));
  EXPECT_EQ(tween::ActiveCount(), 1u);  // the children belong to the sequence

  steps(1);  // 3/32
  EXPECT_EQ(log, (std::vector<std::string>{"inserted"}));
  // Three of the fade's four 32nds have passed, leaving 0.25, while the move has done three of its
  // eight, 37.5.
  EXPECT_FLOAT_EQ(image->alpha(), 0.25f);
  EXPECT_FLOAT_EQ(x(a), 37.5f);
  steps(2);  // 9/32: both tweens done, in the interval
  EXPECT_EQ(log, (std::vector<std::string>{"inserted", "fade", "moveOut"}));
  EXPECT_FLOAT_EQ(x(a), 100);
  steps(1);  // 12/32: the callback, and the way back starts from where the first move ended
  EXPECT_EQ(log.back(), "callback");
  steps(1);  // 15/32: 3/32 s into the way back
  // The second move takes its start value when it begins, at 100, and has gone three eighths of
  // the way to 0. Taken when the sequence was built, that start would have been 0 and nothing
  // would move.
  EXPECT_FLOAT_EQ(x(a), 62.5f);
  steps(2);  // 21/32: done
  // The last child and the sequence end in the same frame, yet the child's callback comes before
  // the sequence's own.
  EXPECT_EQ(log, (std::vector<std::string>{"inserted", "fade", "moveOut", "callback", "moveBack", "sequence"}));
  EXPECT_FLOAT_EQ(x(a), 0);
  EXPECT_FALSE(s.isActive());
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceCarriesLeftoverTimeAcrossStepsAndLoops) {
  // The interval put in front shifts both moves: they now begin at 2/32 and 10/32 s, and one loop
  // lasts 18/32 s.
  Sequence s = tween::NewSequence();
  s.append(tween::MoveX(*a, 100, 0.25f).setEase(Ease::Linear))
      .append(tween::MoveY(*a, 100, 0.25f).setEase(Ease::Linear))
      .prependInterval(0.0625f)  // 2/32 s before the first move
      .setLoops(2);
  steps(3);  // 9/32: 7/32 into the first move
  EXPECT_FLOAT_EQ(x(a), 87.5f);
  EXPECT_FLOAT_EQ(y(a), 0);
  steps(1);  // 12/32: 2/32 into the second move
  EXPECT_FLOAT_EQ(x(a), 100);
  EXPECT_FLOAT_EQ(y(a), 25);
  steps(3);  // 21/32: the sequence (18/32) restarted 3/32 ago: 1/32 into the first move again
  EXPECT_FLOAT_EQ(x(a), 12.5f);
  // Restarting puts back the second move as well: y returns from 100 to 0 long before that move's
  // turn comes in the new loop.
  EXPECT_FLOAT_EQ(y(a), 0);
  steps(5);  // 36/32: both loops done
  EXPECT_FLOAT_EQ(x(a), 100);
  EXPECT_FLOAT_EQ(y(a), 100);
  EXPECT_FALSE(s.isActive());
}

TEST_F(TweenTest, YoyoSequencePlaysBackToItsStart) {
  image->setAlpha(1);
  int callbacks = 0, completes = 0;
  Sequence s = tween::NewSequence();
  s.append(tween::MoveX(*a, 100, 0.25f).setEase(Ease::Linear))
      .appendCallback([&] { ++callbacks; })
      .append(tween::Fade(*image, 0, 0.25f).setEase(Ease::Linear))
      .setLoops(2, LoopType::Yoyo)
      .onComplete([&] { ++completes; });
  steps(7);  // 21/32: 5/32 into the way back, so at 11/32 of the timeline
  // The fade covers 8/32 to 16/32 s of the timeline, so at 11/32 it is three eighths done. The
  // move before it is still at its end and is not played back until 8/32 is passed.
  EXPECT_FLOAT_EQ(image->alpha(), 1 - 3.0f / 8);
  EXPECT_FLOAT_EQ(x(a), 100);
  steps(3);  // 30/32: at 2/32 of the timeline
  EXPECT_FLOAT_EQ(image->alpha(), 1);
  // At 2/32 s of the timeline the move is a quarter done, and the fade is already wound back to
  // full alpha.
  EXPECT_FLOAT_EQ(x(a), 25);
  steps(1);
  EXPECT_FLOAT_EQ(x(a), 0);
  EXPECT_EQ(image->alpha(), 1.0f);
  EXPECT_EQ(callbacks, 1);  // not again on the way back
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, SequenceRefusesChildrenOnceStartedAndTweensAlreadyPlaying) {
  // A refused tween is left as it was: it plays on its own, outside the sequence.
  Tween playing = tween::MoveX(*b, 100, 0.5f).setEase(Ease::Linear);
  Sequence s = tween::NewSequence();
  s.append(tween::MoveX(*a, 100, 0.25f));
  // One step starts both the sequence and the separate move of b, which is what makes the two
  // additions below come too late.
  steps(1);
  Tween late = tween::MoveY(*a, 100, 1);
  s.append(late);  // too late: logged and ignored
  Sequence other = tween::NewSequence();
  other.append(playing);  // already running on its own: ignored
  steps(2);  // 9/32: the sequence kept its length of 8/32
  EXPECT_FALSE(s.isActive());
  EXPECT_TRUE(late.isPlaying());
  EXPECT_TRUE(playing.isPlaying());
  // 9/32 s of a 16/32 s move is 56.25, the value of a tween that ran without interruption, so the
  // refusal neither paused nor restarted it.
  EXPECT_FLOAT_EQ(x(b), 56.25f);
}

// --- Control ---------------------------------------------------------------------------

TEST_F(TweenTest, KillTweensOfStopsTheTargetsMovesAndFadesOnly) {
  int completes = 0;
  tween::Move(*a, {100, 100}, 1).onComplete([&] { ++completes; });
  tween::Fade(*image, 0, 1).onComplete([&] { ++completes; });
  tween::MoveX(*b, 100, 0.5f);
  frames(3);
  EXPECT_TRUE(tween::IsTweening(*a));
  // The count includes the fade of the image, because a component's tween belongs to the object
  // that holds it. The callbacks are skipped, unlike with CompleteTweensOf.
  EXPECT_EQ(tween::KillTweensOf(*a), 2);
  EXPECT_FALSE(tween::IsTweening(*a));
  EXPECT_TRUE(tween::IsTweening(*b));
  Vec2 where = a->rect().localPosition();
  float alpha = image->alpha();
  // Enough time for b's move to end, so its arrival at 100 shows that time passed while a and its
  // image stood still.
  frames(60);
  EXPECT_EQ(a->rect().localPosition(), where);
  EXPECT_EQ(image->alpha(), alpha);
  EXPECT_EQ(completes, 0);
  EXPECT_FLOAT_EQ(x(b), 100);
}

TEST_F(TweenTest, CompleteTweensOfJumpsToTheEndWithCallbacks) {
  int completes = 0;
  tween::Move(*a, {100, 100}, 1).setDelay(0.5f).onComplete([&] { ++completes; });
  tween::Fade(*image, 0.25f, 1).onComplete([&] { ++completes; });
  frames(2);
  // The move is still in its half-second delay. Completing skips the rest of the delay, writes the
  // end value and runs the callback before the call returns.
  EXPECT_EQ(tween::CompleteTweensOf(*a), 2);
  EXPECT_EQ(a->rect().localPosition(), Vec2(100, 100));
  EXPECT_EQ(image->alpha(), 0.25f);
  EXPECT_EQ(completes, 2);
  frames(60);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, PausedTweensHoldAndResumeWhereTheyStopped) {
  Tween move = tween::MoveX(*a, 100, 0.5f).setEase(Ease::Linear);
  tween::MoveX(*b, 100, 0.5f).setEase(Ease::Linear);
  steps(2);
  // Returns how many tweens were paused. A paused tween is no longer playing but stays active, and
  // IsTweening still reports it.
  EXPECT_EQ(tween::PauseTweensOf(*a), 1);
  EXPECT_FALSE(move.isPlaying());
  EXPECT_TRUE(move.isActive());
  EXPECT_TRUE(tween::IsTweening(*a));
  steps(3);
  EXPECT_FLOAT_EQ(x(a), 37.5f);
  EXPECT_FLOAT_EQ(move.elapsed(), 6.0f / 32);
  EXPECT_EQ(tween::PlayTweensOf(*a), 1);
  steps(1);
  // The three paused steps are not made up for: 9/32 s of playing time out of 16/32 gives 56.25.
  EXPECT_FLOAT_EQ(x(a), 56.25f);
  EXPECT_FLOAT_EQ(x(b), 100);
}

TEST_F(TweenTest, KillByIdAndHandlesOfEndedTweensAreHarmless) {
  int completes = 0;
  tween::MoveX(*a, 100, 1).setId("slide").onComplete([&] { ++completes; });
  tween::MoveX(*b, 100, 1).setId("slide");
  Tween other = tween::MoveY(*a, 100, 1).setId("rise");
  frames(1);
  // The second argument asks for completion before the kill, so a reaches 100. Two tweens carry
  // the id, but only one has a callback, hence two killed and one completion.
  EXPECT_EQ(tween::KillById("slide", true), 2);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(x(a), 100);
  EXPECT_TRUE(other.isActive());

  Tween ended;
  {
    Runtime inner;  // a handle may outlive the manager that made its tween
    ended = tween::MoveX(*Object::Create("short-lived"), 1, 1);
  }
  // The tween's manager is gone with the inner runtime, so the setters, complete and kill on this
  // handle must all do nothing, and the count stays at 1.
  ended.setEase(Ease::InBack).setDelay(1).onComplete([&] { ++completes; });
  ended.complete();
  ended.kill(true);
  EXPECT_FALSE(ended.isActive());
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillingATargetInsideASequenceLetsTheSequenceGoOn) {
  int completes = 0;
  Sequence s = tween::NewSequence();
  s.append(tween::MoveX(*a, 100, 0.25f).setEase(Ease::Linear))
      .join(tween::MoveX(*b, 100, 0.25f).setEase(Ease::Linear))
      .onComplete([&] { ++completes; });
  steps(1);
  // The search also looks inside sequences, so a child is found by its target although only the
  // sequence counts as active.
  EXPECT_TRUE(tween::IsTweening(*a));
  tween::KillTweensOf(*a);
  EXPECT_FALSE(tween::IsTweening(*a));
  steps(3);
  // The killed child stays at three eighths of its way, while the sequence plays its other child
  // to the end and completes once.
  EXPECT_FLOAT_EQ(x(a), 37.5f);
  EXPECT_FLOAT_EQ(x(b), 100);
  EXPECT_EQ(completes, 1);
}

// --- Targets that go away --------------------------------------------------------------

TEST_F(TweenTest, TweensOfADestroyedObjectNeverCallBackAgain) {
  Object* child = Object::Create("child", a);
  Image* childImage = child->add<Image>();
  int updates = 0, completes = 0;
  // Takes the handle by value, as copies refer to the same tween, and a Sequence can be passed
  // where a Tween is expected.
  auto count = [&](Tween t) { t.onUpdate([&] { ++updates; }).onComplete([&] { ++completes; }); };
  count(tween::Move(*a, {100, 0}, 1));
  count(tween::Fade(*childImage, 0, 1));
  count(tween::ShakeRotation(*child, 1));
  // A value tween has no target of its own, so the object passed last is what ties its life to a.
  // The delayed call and the owned sequence are tied in the same way.
  count(tween::Value(0, 1, 1, [](float) {}, a));
  count(tween::DelayedCall(1, [] {}, child));
  Sequence owned = tween::NewSequence(a);
  owned.append(tween::DelayedCall(0.5f, [] {}));
  count(owned);
  // Made without an owner, so it outlives a even though one of its children targets the child
  // object.
  Sequence shared = tween::NewSequence();
  shared.append(tween::MoveX(*child, 100, 0.5f)).join(tween::MoveX(*b, 100, 0.5f));
  frames(3);
  Object::Destroy(a);  // takes the child with it at the end of the frame
  frames(1);
  // Read only after the frame in which the object goes, because tweens may still update during
  // that frame.
  int updatesAfterDestroy = updates;
  frames(90);
  EXPECT_EQ(updates, updatesAfterDestroy);
  EXPECT_EQ(completes, 0);
  EXPECT_FLOAT_EQ(x(b), 100);  // the shared sequence played its other child
  EXPECT_FALSE(shared.isActive());
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

// --- Time ------------------------------------------------------------------------------

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  runtime.clock().timeScale = 0;
  Tween scaled = tween::MoveX(*a, 100, 0.5f).setEase(Ease::Linear);
  int done = 0;
  tween::MoveX(*b, 100, 0.5f).setEase(Ease::Linear).setUnscaled().onComplete([&] { ++done; });
  steps(3);
  EXPECT_EQ(x(a), 0);
  EXPECT_FLOAT_EQ(x(b), 56.25f);
  steps(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(x(a), 0);
  // Scaled time now runs at half speed, so two steps add 3/32 s. That is three sixteenths of the
  // move, 18.75, with nothing carried over from the frozen frames.
  runtime.clock().timeScale = 0.5f;
  steps(2);
  EXPECT_FLOAT_EQ(scaled.elapsed(), 3.0f / 32);
  EXPECT_FLOAT_EQ(x(a), 18.75f);
}

// --- Shakes and punches ----------------------------------------------------------------

TEST_F(TweenTest, ShakesAndPunchesReturnExactlyToWhereTheyStarted) {
  struct Case {
    const char* name;
    std::function<Tween()> start;
    std::function<float()> read;  // the shaken value
  };
  a->rect().setLocalRotation(15);
  a->rect().setAnchoredPosition({-40, 25});
  a->rect().setLocalScale(0.8f);
  const Case cases[] = {
      {"rotation", [&] { return tween::ShakeRotation(*a, 0.5f, 30); }, [&] { return a->rect().localRotation(); }},
      {"position", [&] { return tween::ShakePosition(*a, 0.5f, {20, 10}); },
       [&] { return a->rect().anchoredPosition().x + 1000 * a->rect().anchoredPosition().y; }},
      {"punch", [&] { return tween::PunchScale(*a, {0.3f, 0.3f}, 0.5f); }, [&] { return a->rect().localScale().x; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float before = c.read();
    float widest = 0;
    // The callback refers to locals of this loop pass, so the forty frames below must see the
    // tween to its end before they go out of scope.
    c.start().onUpdate([&] { widest = std::max(widest, std::fabs(c.read() - before)); });
    frames(40);
    // Without this a shake that did nothing would pass, since the value would trivially equal the
    // one before.
    EXPECT_GT(widest, 0.05f);
    EXPECT_EQ(c.read(), before);
  }
  EXPECT_EQ(a->rect().localRotation(), 15.0f);
  EXPECT_EQ(a->rect().anchoredPosition(), Vec2(-40, 25));
  EXPECT_EQ(a->rect().localScale(), Vec2(0.8f, 0.8f));
}

TEST_F(TweenTest, PathMovesThroughItsPointsAtAnEvenSpeed) {
  a->rect().setLocalPosition({0, 0});
  // The path starts from the current position, so it has two legs of 100 units each. With even
  // speed, half of the 0.25 s ends exactly at the corner.
  tween::MovePath(*a, {{100, 0}, {100, 100}}, 0.25f, PathType::Linear).setEase(Ease::Linear);
  steps(2, 1.0f / 16);  // half the time, half the length: the corner
  EXPECT_FLOAT_EQ(x(a), 100);
  EXPECT_NEAR(y(a), 0, 1e-4f);
  steps(2, 1.0f / 16);
  EXPECT_EQ(a->rect().localPosition(), Vec2(100, 100));

  b->rect().setLocalPosition({0, 0});
  float nearest = 1e9f;
  // Tracks the smallest distance to the middle point over all updates, because no frame needs to
  // fall exactly on it.
  tween::MovePath(*b, {{100, 50}, {200, 0}}, 0.5f, PathType::CatmullRom, 8).setEase(Ease::Linear).onUpdate([&] {
    nearest = std::min(nearest, (b->rect().localPosition() - Vec2(100, 50)).length());
  });
  frames(40);
  EXPECT_LT(nearest, 5.0f);  // the curve passes through the middle point
  EXPECT_EQ(b->rect().localPosition(), Vec2(200, 0));
}

// --- Frame rules -----------------------------------------------------------------------

struct StartsATweenInUpdate : Component {
  int* values = nullptr;
  bool done = false;
  void Update(float) override {
    if (done) return;
    done = true;
    tween::Value(0, 1, 1, [this](float) { ++*values; });
  }
};

TEST_F(TweenTest, TweensMadeDuringAFrameStartInTheNextOne) {
  int values = 0;
  b->add<StartsATweenInUpdate>()->values = &values;
  frames(1);
  EXPECT_EQ(values, 0);  // made in this frame's update
  // The tween's first step comes one frame after it was made and calls the setter once.
  frames(1);
  EXPECT_EQ(values, 1);
}

TEST_F(TweenTest, CompletionCallbacksMayKillAndMakeTweens) {
  int moveUpdates = 0, chained = 0, chainedValues = 0;
  // Created first, so it runs ahead of the two moves made below, and its callback changes the list
  // of tweens while the manager is working through it.
  tween::DelayedCall(0, [&] {
    tween::KillTweensOf(*a);  // a tween later in this frame's list: it never steps
    tween::Value(0, 1, 0.1f, [&](float) { ++chainedValues; }).onComplete([&] {
      ++chained;
      // Completing b's move runs that move's own callback right here, inside this one, and that
      // callback in turn asks to kill the tweens of b.
      tween::KillTweensOf(*b, true);                   // completes another tween from a callback
      tween::MoveX(*a, -50, 0.1f).onComplete([&] { ++chained; });
    });
  });
  tween::MoveX(*a, 100, 1).onUpdate([&] { ++moveUpdates; });
  tween::MoveX(*b, 70, 1).onComplete([&] {
    ++chained;
    tween::KillTweensOf(*b);  // kills nothing but itself, already ended
  });
  frames(1);
  EXPECT_EQ(moveUpdates, 0);
  EXPECT_EQ(chainedValues, 0);
  frames(20);
  // One from the value tween, one from b's move completed by force, and one from the last move of
  // a.
  EXPECT_EQ(chained, 3);
  EXPECT_FLOAT_EQ(x(b), 70);
  EXPECT_FLOAT_EQ(x(a), -50);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, CompletingATweenFromItsOwnUpdateFinishesIt) {
  int completes = 0;
  Tween t;
  // The callback uses the handle t, so t is declared beforehand and captured by reference. The
  // assignment is done before any frame can run the callback.
  t = tween::MoveX(*a, 100, 1).onUpdate([&] { t.complete(); }).onComplete([&] { ++completes; });
  frames(1);
  EXPECT_FLOAT_EQ(x(a), 100);
  // The completion requested in the middle of the tween's own step must count once, not again when
  // that step returns.
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.isActive());
}

}  // namespace
