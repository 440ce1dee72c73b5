// Interactive widgets driven through real pointer input on a real runtime: the scroll
// view, the slider, the toggle switch and the animation switch, and loading them from
// layout text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component_registry.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets/animation_switch.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/toggle_switch.h"
#include "platform/widgets/widget_types.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

// Pointer gestures, one frame per event so that widgets see the motion over time.
class WidgetTest : public RuntimeTest {
 protected:
  // Widgets respond while a frame runs, so the helpers queue the event first and then step.
  // Positions are given in canvas units and converted by pixel(); the 15 px quoted for 10 units
  // below means 1.5 pixels to a unit.
  void press(Vec2 canvas) {
    runtime.input().pointerDown(pixel(canvas));
    frames(1);
  }
  void moveTo(Vec2 canvas) {
    runtime.input().pointerMove(pixel(canvas));
    frames(1);
  }
  void release(Vec2 canvas) {
    runtime.input().pointerUp(pixel(canvas));
    frames(1);
  }
  // Presses at `start`, moves 10 units along `delta` to get the drag going (15 px, past
  // the 10 px threshold), then moves `delta` further in a few steps and stays pressed.
  // Returns where the pointer is.
  Vec2 dragBy(Vec2 start, Vec2 delta, int steps = 5) {
    // The delta must not be zero, because it is divided by its own length to get the direction.
    press(start);
    Vec2 dir = delta / delta.length();
    Vec2 begin = start + dir * 10;
    // This first move only gets past the threshold. Drags are measured from here, so a delta of
    // 120 shifts content by 120 and not by 130, which is why the tests can compare positions with
    // the delta itself.
    moveTo(begin);
    // The cast keeps the division fractional; with whole numbers each step but the last would be
    // 0. More steps for the same delta mean a slower gesture, which matters where release speed is
    // tested.
    for (int i = 1; i <= steps; ++i) moveTo(begin + delta * (float(i) / steps));
    return begin + delta;
  }
};

// ---------------------------------------------------------------------------------
// Scroll view

// A 400 x 600 vertical list at the canvas centre whose 1500-unit content starts with
// its top at the viewport's top (so it can move up by 900). The first row is a button
// covering canvas y 150..250.
class ScrollViewTest : public WidgetTest {
 protected:
  Object* view = nullptr;
  Object* content = nullptr;
  ScrollView* scroll = nullptr;
  int rowClicks = 0;

  void SetUp() override {
    view = Object::Create("List");
    // Centred on the canvas, the view spans y -300 to 300, so the gestures below can start
    // anywhere in that range and still land on it.
    view->rect().setSizeDelta({400, 600});
    view->add<Image>();
    view->add<Mask>();
    content = Object::Create("Content", view);
    // Anchor and pivot both sit at the top centre, so an anchored position of 0 puts the content's
    // top edge on the view's top edge. Positive y moves the content up, and 1500 - 600 = 900 is
    // the furthest it can go before its bottom edge shows.
    content->rect().setAnchors({0.5f, 1}, {0.5f, 1});
    content->rect().setPivot({0.5f, 1});
    content->rect().setSizeDelta({400, 1500});
    Object* row = Object::Create("Row", content);
    row->rect().setAnchors({0.5f, 1}, {0.5f, 1});
    row->rect().setPivot({0.5f, 1});
    row->rect().setSizeDelta({400, 100});
    // The row's top lies 50 below the content's top, that is at canvas y 250, and its 100 units of
    // height end at 150. Moving it means changing the points that the tap test presses.
    row->rect().setAnchoredPosition({0, -50});
    row->add<Image>();
    row->add<Button>()->addListener([this] { ++rowClicks; });
    scroll = view->add<ScrollView>();
    scroll->setContent(content);
  }
  float contentY() const { return content->rect().anchoredPosition().y; }
};

TEST_F(ScrollViewTest, DragMovesTheContentAlongTheScrollAxisOnly) {
  // Inertia is turned off so that the release adds no movement of its own and the position can be
  // compared exactly.
  scroll->setInertia(false);
  Vec2 at = dragBy({0, -100}, {30, 120});
  // The press point of y -100 is well below the row button, so this drag starts on the list
  // itself. The sideways 30 in the delta is there to be ignored.
  EXPECT_NEAR(contentY(), 120, 0.5f) << "the content follows the pointer's vertical movement since the drag began";
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition().x, 0) << "a vertical list never moves sideways";
  release(at);
  float y = contentY();
  frames(30);
  EXPECT_FLOAT_EQ(contentY(), y) << "without inertia the content stays where it was let go";
  // The vertical share runs from 1 at the top to 0 at the bottom: with y at 120 it is 1 - 120 /
  // 900, about 0.867.
  EXPECT_NEAR(scroll->normalizedPosition().y, 1 - y / 900, 1e-3f);
}

// One pull past an end under one movement type. The held position is a range because an elastic
// list gives way by less than the pointer moves; for the other types both bounds are the same
// number.
struct EndCase {
  const char* name;
  ScrollMovement movement;
  float pull;                  // pointer movement after the drag began; + moves the content up
  float duringLo, duringHi;    // content y while still held
  float settled;               // content y a while after release
};

// Reuses the list from ScrollViewTest and adds the parameter. SetUp runs again for each case, so
// every pull starts with the content at the top.
class ScrollViewEnds : public ScrollViewTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScrollViewEnds, PullPastAnEndClampsStretchesOrRunsOn) {
  const EndCase& c = GetParam();
  scroll->setMovementType(c.movement);
  scroll->setInertia(false);
  Vec2 at = dragBy({0, -100}, {0, c.pull});
  // The small margin absorbs float rounding where the lower and upper bounds are equal.
  EXPECT_GE(contentY(), c.duringLo - 0.01f);
  EXPECT_LE(contentY(), c.duringHi + 0.01f);
  release(at);
  // A second is time enough for an elastic list to spring back to its end. The velocity must then
  // be exactly zero, so the spring has to finish and not just creep closer.
  seconds(1);
  EXPECT_NEAR(contentY(), c.settled, 0.5f);
  EXPECT_EQ(scroll->velocity(), Vec2{});
}

INSTANTIATE_TEST_SUITE_P(
    Movement, ScrollViewEnds,
    ::testing::Values(
        // At the top end, pulling the content down by 150.
        EndCase{"ClampedTop", ScrollMovement::Clamped, -150, 0, 0, 0},
        EndCase{"ElasticTop", ScrollMovement::Elastic, -150, -100, -20, 0},
        EndCase{"UnrestrictedTop", ScrollMovement::Unrestricted, -150, -150, -150, -150},
        // Pushing it up by 1200 where only 900 is hidden below.
        EndCase{"ClampedBottom", ScrollMovement::Clamped, 1200, 900, 900, 900},
        EndCase{"ElasticBottom", ScrollMovement::Elastic, 1200, 920, 1100, 900},
        EndCase{"UnrestrictedBottom", ScrollMovement::Unrestricted, 1200, 1200, 1200, 1200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, FlickGlidesOnSlowsDownAndATouchCatchesIt) {
  // A quick flick: 40 units a frame.
  Vec2 at = dragBy({0, -250}, {0, 120}, 3);
  // Inertia is left at its default here, so the speed gathered over the last moves stays with the
  // content after the release.
  release(at);
  float released = contentY();
  float speed = scroll->velocity().y;
  EXPECT_GT(speed, 300) << "the flick's speed carries over";
  frames(10);
  EXPECT_GT(contentY(), released + 20) << "the content glides on after release";
  EXPECT_LT(scroll->velocity().y, speed) << "and slows down";
  press({0, -250});  // not on the row button: the scroll view itself takes the press
  // The press alone must stop the glide, before any movement or release.
  EXPECT_EQ(scroll->velocity(), Vec2{});
  float caught = contentY();
  frames(10);
  EXPECT_FLOAT_EQ(contentY(), caught);
  release({0, -250});
  frames(5);
  EXPECT_FLOAT_EQ(contentY(), caught) << "a tap does not restart the glide";
}

TEST_F(ScrollViewTest, TapOnAButtonInTheContentClicksButADragOverItDoesNot) {
  // The row's centre. Both tap points lie inside the row's 150 to 250 band, so press and release
  // hit the same button.
  press({0, 200});
  moveTo({0, 203});  // 4.5 px: a shaking finger, still below the drag threshold
  release({0, 203});
  EXPECT_EQ(rowClicks, 1);
  EXPECT_FLOAT_EQ(contentY(), 0);

  Vec2 at = dragBy({0, 200}, {0, 60});
  release(at);
  EXPECT_EQ(rowClicks, 1) << "a drag that began on the button scrolls instead of clicking";
  // The drag asks for 60; the looser bound leaves room for whatever the default inertia does
  // around the release.
  EXPECT_GT(contentY(), 55);
  EXPECT_EQ(content->find("Row")->rect().localScale(), Vec2(1, 1)) << "the pressed button let go";
}

TEST_F(ScrollViewTest, NormalizedPositionMovesTheContentAndNotifies) {
  std::vector<Vec2> heard;
  // The listener writes to a local vector by reference, so it must not be called after this test
  // body has returned.
  scroll->addListener([&](Vec2 p) { heard.push_back(p); });
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f) << "the list opens at its top";

  // Share 0 is the bottom, so the content moves up by the full 900, and 0.5 gives 450. No frame
  // runs in between: each call has to move the content and notify at once.
  scroll->setVerticalNormalizedPosition(0);
  EXPECT_NEAR(contentY(), 900, 1e-3f);
  scroll->setVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(contentY(), 450, 1e-3f);
  // An assertion and not an expectation, since the next two lines index into the vector.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[0].y, 0, 1e-4f);
  EXPECT_NEAR(heard[1].y, 0.5f, 1e-4f);

  // The game grows the list: the same place is now a smaller share of it.
  content->rect().setSizeDelta({400, 2400});
  // Now 2400 - 600 = 1800 units are hidden while the content still stands at 450, so the share
  // becomes 1 - 0.25 = 0.75. It is worked out from the current sizes, not remembered from the last
  // call.
  EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 450.0f / 1800, 1e-4f);

  // Dragging tells the listeners too.
  heard.clear();
  // The braces in dragBy leave the pointer pressed and return its position, so wrapping the call
  // in release completes the gesture.
  release(dragBy({0, -100}, {0, 50}));
  EXPECT_FALSE(heard.empty());
}

TEST_F(ScrollViewTest, HorizontalListsMeasureFromTheLeft) {
  scroll->setVertical(false);
  scroll->setHorizontal(true);
  // Anchor and pivot move to the left edge, so x 0 lines the left edges up. The position is reset
  // afterwards to start from there.
  content->rect().setAnchors({0, 0.5f}, {0, 0.5f});
  content->rect().setPivot({0, 0.5f});
  content->rect().setSizeDelta({1000, 600});
  content->rect().setAnchoredPosition({});
  EXPECT_NEAR(scroll->normalizedPosition().x, 0, 1e-4f);
  // Horizontal shares grow from 0 at the left to 1 at the right, the reverse of the vertical
  // sense. The hidden width is 1000 - 400 = 600, and showing the right edge moves the content
  // left, hence -600.
  scroll->setHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->rect().anchoredPosition().x, -600, 1e-3f) << "the right edge meets the view's";
  scroll->setMovementType(ScrollMovement::Clamped);
  // The list is already at its right end and this drag pushes it further left and also up.
  // Clamping holds x, and the vertical axis being off holds y.
  release(dragBy({0, -100}, {-100, 100}));
  EXPECT_NEAR(content->rect().anchoredPosition().x, -600, 1e-3f);
  EXPECT_FLOAT_EQ(contentY(), 0);
}

TEST_F(ScrollViewTest, DisabledScrollViewIgnoresDrags) {
  scroll->setEnabled(false);
  release(dragBy({0, -100}, {0, 200}));
  EXPECT_FLOAT_EQ(contentY(), 0);
  scroll->setEnabled(true);
  // The same gesture again with the view enabled, which shows that the drag would have scrolled
  // and that the earlier zero came from disabling alone.
  release(dragBy({0, -100}, {0, 200}));
  EXPECT_GT(contentY(), 150);
}

// ---------------------------------------------------------------------------------
// Slider

// A 400-unit slider from canvas x -200 to 200 with a fill and a handle, as layouts
// build them.
struct SliderParts {
  Object* root;
  Object* fill;
  Object* handle;
  Slider* slider;
};

// Builds the slider's parts before the component is given its references. With no parent the
// slider is created at the canvas centre, so its value share at canvas x is (x + 200) / 400.
SliderParts MakeSlider(Object* parent = nullptr) {
  SliderParts s{};
  s.root = Object::Create("Slider", parent);
  s.root->rect().setSizeDelta({400, 40});
  s.root->add<Image>();
  Object* fillArea = Object::Create("Fill Area", s.root);
  // Anchors on opposite corners with a zero size delta make the area exactly as large as the
  // slider. The fill's and handle's anchors are then fractions of the full 400 units.
  fillArea->rect().setAnchors({0, 0}, {1, 1});
  fillArea->rect().setSizeDelta({0, 0});
  s.fill = Object::Create("Fill", fillArea);
  // With no size of its own the fill is as wide as the gap between its anchors, which is how the
  // slider sets its length.
  s.fill->rect().setSizeDelta({0, 0});
  s.fill->add<Image>();
  Object* handleArea = Object::Create("Handle Area", s.root);
  handleArea->rect().setAnchors({0, 0}, {1, 1});
  handleArea->rect().setSizeDelta({0, 0});
  s.handle = Object::Create("Handle", handleArea);
  // Both x anchors coincide, so the width stays 40 while the slider moves the pair along; the y
  // anchors stretch it to the full height.
  s.handle->rect().setAnchors({0, 0}, {0, 1});
  s.handle->rect().setSizeDelta({40, 0});
  s.handle->add<Image>();
  s.slider = s.root->add<Slider>();
  s.slider->setFillRect(s.fill);
  s.slider->setHandleRect(s.handle);
  return s;
}

class SliderTest : public WidgetTest {};

TEST_F(SliderTest, PressJumpsDragFollowsAndListenersRunInOrder) {
  SliderParts s = MakeSlider();
  // Set before any input: the whole-number range 1 to 5 gives five stops, 100 canvas units apart.
  s.slider->setMinValue(1);
  s.slider->setMaxValue(5);
  s.slider->setWholeNumbers(true);
  std::vector<std::string> log;
  s.slider->addPointerDownListener([&] { log.push_back("down"); });
  s.slider->addListener([&](float v) { log.push_back("value " + std::to_string(int(v))); });
  s.slider->addPointerUpListener([&] { log.push_back("up"); });

  press({-100, 0});  // a quarter of the way: 1 + 4 * 0.25
  EXPECT_FLOAT_EQ(s.slider->value(), 2);
  // Halfway: 1 + 4 * 0.5 = 3. The next move to x 5 gives 3.05, which rounds to 3 again.
  moveTo({0, 0});
  moveTo({5, 0});    // still 3: no report
  // A share of 390 / 400 = 0.975 gives 4.9. Leaving the track's height slightly does not matter
  // during a drag, only x counts.
  moveTo({190, 5});  // 4.9 rounds to 5
  moveTo({400, 0});  // past the end: stays 5
  release({400, 0});
  // The shared log checks order as well as content: the press is announced before the value it
  // causes, and the release comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"down", "value 2", "value 3", "value 5", "up"}));

  // At the maximum the fill spans the whole area, and both handle anchors have reached 1, which
  // puts the handle's centre at canvas x 200.
  EXPECT_FLOAT_EQ(s.fill->rect().anchorMax().x, 1);
  EXPECT_FLOAT_EQ(s.fill->rect().anchorMin().x, 0);
  EXPECT_FLOAT_EQ(s.handle->rect().anchorMin().x, 1);
  EXPECT_FLOAT_EQ(s.handle->rect().anchorMax().x, 1);
  EXPECT_NEAR(s.handle->rect().canvasPosition().x, 200, 1e-3f);
}

TEST_F(SliderTest, CodeChangesAndLockedSlidersStayQuiet) {
  SliderParts s = MakeSlider();
  int reports = 0, presses = 0;
  s.slider->addListener([&](float) { ++reports; });
  s.slider->addPointerDownListener([&] { ++presses; });

  s.slider->setValueWithoutNotify(0.75f);
  EXPECT_EQ(reports, 0);
  EXPECT_FLOAT_EQ(s.fill->rect().anchorMax().x, 0.75f) << "the fill moves even without a report";
  // The quiet call already stored 0.75, so this one finds nothing to change. The value is
  // compared, not whether listeners heard of it.
  s.slider->setValue(0.75f);
  EXPECT_EQ(reports, 0) << "no change, no report";
  s.slider->setValue(3);
  EXPECT_EQ(reports, 1);
  EXPECT_FLOAT_EQ(s.slider->value(), 1) << "values are clamped to the range";

  s.slider->setInteractable(false);
  // The left end would mean a value of 0 if the press were accepted, so the unchanged 1 shows that
  // it was ignored.
  press({-200, 0});
  release({-200, 0});
  EXPECT_EQ(presses, 0);
  EXPECT_FLOAT_EQ(s.slider->value(), 1);
}

TEST_F(SliderTest, SliderInsideAScrollListKeepsItsDrag) {
  Object* view = Object::Create("List");
  view->rect().setSizeDelta({500, 600});
  view->add<Image>();
  Object* content = Object::Create("Content", view);
  content->rect().setSizeDelta({500, 1200});
  auto* scroll = view->add<ScrollView>();
  // The list is allowed to scroll sideways too, so it could want the same drag as the slider
  // nested in its content.
  scroll->setHorizontal(true);
  scroll->setContent(content);
  SliderParts s = MakeSlider(content);

  // The 10-unit start brings the pointer to about x -140 and the drag on to about 160, a share of
  // 360 / 400 = 0.9.
  release(dragBy({-150, 0}, {300, 40}));
  EXPECT_GT(s.slider->value(), 0.8f);
  EXPECT_EQ(content->rect().anchoredPosition(), Vec2{}) << "the list did not take the slider's drag";
}

// ---------------------------------------------------------------------------------
// Toggle switch

// A 120 x 60 switch at the canvas centre; the 50-unit knob slides between x -30 and 30.
class ToggleSwitchTest : public WidgetTest {
 protected:
  Object* track = nullptr;
  Object* knob = nullptr;
  ToggleSwitch* sw = nullptr;
  std::vector<bool> heard;
  const Color on = Color::FromRgb(0x2EC27E), off = Color::FromRgb(0x5A5F73);

  // The switch gets its knob, range and colours before the listener is added, so nothing that
  // happens during setup can end up in heard.
  void SetUp() override {
    track = Object::Create("Switch");
    track->rect().setSizeDelta({120, 60});
    track->add<Image>();
    knob = Object::Create("Knob", track);
    knob->rect().setSizeDelta({50, 50});
    knob->add<Image>();
    sw = track->add<ToggleSwitch>();
    sw->setKnob(knob);
    sw->setKnobRange(-30, 30);
    sw->setColors(on, off);
    sw->addListener([this](bool v) { heard.push_back(v); });
  }
  float knobX() const { return knob->rect().localPosition().x; }
  Color trackColor() const { return track->get<Image>()->color(); }
};

TEST_F(ToggleSwitchTest, ClickFlipsSlidesTheKnobAndReportsOnce) {
  EXPECT_FLOAT_EQ(knobX(), -30);
  EXPECT_EQ(trackColor(), off);
  // The tap has to be followed by the checks at once: the state and the report change immediately,
  // while the knob needs time to travel.
  tapCanvas({0, 0});
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_GT(knobX(), -30);
  EXPECT_LT(knobX(), 30) << "the knob slides rather than jumps";
  seconds(0.2f);
  EXPECT_FLOAT_EQ(knobX(), 30);
  EXPECT_EQ(trackColor(), on);

  // After the slide the knob is centred on x 30, so this tap lands on the child and not on the
  // track.
  tapCanvas({30, 0});  // on the knob: the click bubbles to the switch
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  // The last tap left the switch off, so an ignored tap shows as still off with no third report.
  sw->setInteractable(false);
  tapCanvas({0, 0});
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ToggleSwitchTest, SetFromCodeReportsOnlyWhenAsked) {
  // The second argument decides whether listeners are told. The knob slides to the new side either
  // way.
  sw->setIsOn(true, false);
  EXPECT_TRUE(sw->isOn());
  EXPECT_TRUE(heard.empty());
  seconds(0.2f);
  EXPECT_FLOAT_EQ(knobX(), 30);
  sw->setIsOn(true, true);
  EXPECT_TRUE(heard.empty()) << "no change, no report";
  sw->setIsOn(false, true);
  EXPECT_EQ(heard, std::vector<bool>{false});
  // Puts knob and colour at their final places without running a frame.
  sw->snap();
  EXPECT_FLOAT_EQ(knobX(), -30);
  EXPECT_EQ(trackColor(), off);
}

TEST_F(ToggleSwitchTest, DragPastTheMiddleFlipsShortOfItSlidesBack) {
  struct Case { float pull; bool flips; };
  // From -30, a pull of 20 ends at -10, short of the middle at 0. A pull of 45 ends at 15, past
  // it. A pull of -45 would end at -75 and is held at -30.
  for (Case c : {Case{20, false}, Case{45, true}, Case{-45, false}}) {
    SCOPED_TRACE(c.pull);
    // The cases share one switch, so each round first returns it to off without a report, finishes
    // the slide and empties the record. The drag then starts on the knob's centre.
    sw->setIsOn(false, false);
    sw->snap();
    heard.clear();
    Vec2 at = dragBy({-30, 0}, {c.pull, 0});
    EXPECT_NEAR(knobX(), std::clamp(-30 + c.pull, -30.0f, 30.0f), 1e-3f) << "the knob follows the finger";
    release(at);
    seconds(0.2f);
    EXPECT_EQ(sw->isOn(), c.flips);
    EXPECT_EQ(heard, c.flips ? std::vector<bool>{true} : std::vector<bool>{}) << "one report, no click on top";
    EXPECT_FLOAT_EQ(knobX(), c.flips ? 30 : -30);
  }
}

// ---------------------------------------------------------------------------------
// Animation switch

class AnimationSwitchTest : public WidgetTest {
 protected:
  Object* holder = nullptr;
  AnimationSwitch* anim = nullptr;
  void SetUp() override {
    holder = Object::Create("Badge");
    // Each child is one state, named after it. Their order matters to the cycling test, which
    // expects on, off, idle and then on again.
    for (const char* name : {"on", "off", "idle"}) {
      Object* s = Object::Create(name, holder);
      s->add<Image>();
    }
    anim = holder->add<AnimationSwitch>();
  }
  // Reads the child's own active flag. The name must be one of the children made in SetUp.
  bool shown(const char* name) const { return holder->find(name)->activeSelf(); }
};

TEST_F(AnimationSwitchTest, SetStateShowsExactlyOneState) {
  EXPECT_TRUE(anim->setState("off"));
  EXPECT_EQ(anim->state(), "off");
  EXPECT_FALSE(shown("on"));
  EXPECT_TRUE(shown("off"));
  EXPECT_FALSE(shown("idle"));
  EXPECT_FALSE(anim->setState("missing"));
  EXPECT_EQ(anim->state(), "off") << "an unknown name leaves the state alone";
  EXPECT_TRUE(anim->setState("idle"));
  EXPECT_FALSE(shown("off"));
  EXPECT_TRUE(shown("idle"));
}

TEST_F(AnimationSwitchTest, CrossFadeBringsTheNewStateInAndTheOldOneOut) {
  // Set before the fade time, so that the change to "off" is the first one to use the 0.2 seconds.
  anim->setState("on");
  anim->setFadeSeconds(0.2f);
  anim->setState("off");
  EXPECT_EQ(anim->state(), "off");
  // The test adds no FadeGroup to the states, so the switch must have put one there by the time
  // setState returns.
  ASSERT_NE(holder->find("off")->get<FadeGroup>(), nullptr);
  EXPECT_FLOAT_EQ(holder->find("off")->get<FadeGroup>()->alpha(), 0);
  EXPECT_TRUE(shown("on")) << "the old state stays while it fades out";
  // Half of the 0.2 seconds: one state has risen to about 0.5 while the other has fallen to it.
  seconds(0.1f);
  EXPECT_NEAR(holder->find("off")->get<FadeGroup>()->alpha(), 0.5f, 0.05f);
  EXPECT_NEAR(holder->find("on")->get<FadeGroup>()->alpha(), 0.5f, 0.05f);
  // Brings the total to 0.25 seconds, beyond the end of the fade. The old state is then hidden and
  // its alpha put back to 1.
  seconds(0.15f);
  EXPECT_FALSE(shown("on"));
  EXPECT_TRUE(shown("off"));
  EXPECT_FLOAT_EQ(holder->find("off")->get<FadeGroup>()->alpha(), 1);
  EXPECT_FLOAT_EQ(holder->find("on")->get<FadeGroup>()->alpha(), 1) << "ready to be shown again";

  anim->setState("idle");
  // This cuts short the fade from "off" to "idle": "off" is hidden at once, and a new fade runs
  // from "idle" to "on".
  anim->setState("on");  // a change in the middle of a fade finishes the first one
  EXPECT_FALSE(shown("off"));
  seconds(0.25f);
  EXPECT_TRUE(shown("on"));
  EXPECT_FALSE(shown("idle"));
}

TEST_F(AnimationSwitchTest, FramesCycleSpritesInALoopAlsoWhilePaused) {
  Object* loader = Object::Create("Loader");
  Image* image = loader->add<Image>();
  auto* spin = loader->add<AnimationSwitch>();
  spin->setFrames({"spin0", "spin1", "spin2"});
  spin->setFramesPerSecond(10);
  runtime.clock().timeScale = 0;  // a loader keeps spinning over a paused game
  spin->play();
  EXPECT_EQ(image->sprite(), "spin0");
  // At ten sprites a second each one lasts 0.1 seconds, six frames here. The checks fall in the
  // middle of each sprite's turn, so a frame of rounding either way cannot break them.
  const std::pair<int, const char*> expected[] = {{3, "spin0"}, {9, "spin1"}, {15, "spin2"}, {21, "spin0"}};
  int done = 0;
  for (auto [frame, sprite] : expected) {
    // The table holds totals since play began, so only the difference is run: 3 frames, then 6
    // each time.
    frames(frame - done);
    done = frame;
    EXPECT_EQ(image->sprite(), sprite) << "after " << frame << " frames";
  }
  spin->stop();
  frames(30);
  EXPECT_EQ(image->sprite(), "spin0");
  spin->play();
  // Seven frames are more than one sprite's turn and fewer than two. Even with the 3 frames spent
  // on "spin0" before the stop, the total of 10 still lies in the second turn.
  frames(7);
  EXPECT_EQ(image->sprite(), "spin1");
}

TEST_F(AnimationSwitchTest, WithoutSpritesPlayCyclesTheStates) {
  // This holder has no sprites set, so playing steps through the child states. The counts 9, 15
  // and 21 again fall in the middle of the six-frame turns.
  anim->setState("on");
  anim->setFramesPerSecond(10);
  anim->play();
  frames(9);
  EXPECT_EQ(anim->state(), "off");
  frames(6);
  EXPECT_EQ(anim->state(), "idle");
  frames(6);
  EXPECT_EQ(anim->state(), "on");
  EXPECT_FALSE(shown("idle"));
}

// ---------------------------------------------------------------------------------
// Layouts and clones

constexpr const char* kSettingsLayout = R"({
  "name": "Settings",
  "rect": {"size": [600, 900]},
  "children": [
    {"name": "List", "rect": {"size": [400, 600]},
     "components": [{"type": "Image"}, {"type": "Mask"},
                    {"type": "ScrollView", "content": {"ref": "List/Content"}, "movementType": "clamped",
                     "horizontal": false, "vertical": true, "inertia": false, "scrollSensitivity": 40}],
     "children": [{"name": "Content", "rect": {"anchor": "top", "pivot": [0.5, 1], "size": [400, 1000]}}]},
    {"name": "Rating", "rect": {"pos": [0, -380], "size": [400, 40]},
     "components": [{"type": "Image"},
                    {"type": "Slider", "minValue": 1, "maxValue": 5, "wholeNumbers": true, "value": 4,
                     "fillRect": {"ref": "Rating/Fill"}, "handleRect": {"ref": "Rating/Handle"}}],
     "children": [{"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "size": [0, 0]}},
                  {"name": "Handle", "rect": {"size": [40, 40]}}]},
    {"name": "Sound", "rect": {"pos": [0, 380], "size": [120, 60]},
     "components": [{"type": "Image"},
                    {"type": "ToggleSwitch", "knob": {"ref": "Sound/Knob"}, "isOn": true,
                     "knobOffX": -35, "knobOnX": 35, "onColor": "#3A86FF", "offColor": "#444444"}],
     "children": [{"name": "Knob", "rect": {"size": [50, 50]}, "components": [{"type": "Image"}]}]},
    {"name": "Badge", "rect": {"pos": [200, 400]},
     "components": [{"type": "AnimationSwitch", "state": "off", "fadeSeconds": 0.3}],
     "children": [{"name": "on"}, {"name": "off", "active": false}]}
  ]
})";

class WidgetLayoutTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The component types named in the layout text have to be registered before a test
    // instantiates it.
    RegisterWidgetTypes(ComponentRegistry::instance());
    runtime.layouts().addText("UIScreens/Settings", kSettingsLayout);
  }
};

TEST_F(WidgetLayoutTest, WidgetsLoadTheirValuesAndReferences) {
  Object* screen = runtime.layouts().instantiate("UIScreens/Settings");
  ASSERT_NE(screen, nullptr);

  auto* scroll = screen->find("List")->get<ScrollView>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->content(), screen->find("List/Content"));
  EXPECT_EQ(scroll->viewport(), screen->find("List")) << "the viewport defaults to the scroll view's object";
  EXPECT_EQ(scroll->movementType(), ScrollMovement::Clamped);
  EXPECT_FALSE(scroll->inertia());
  EXPECT_FLOAT_EQ(scroll->scrollSensitivity(), 40);

  auto* slider = screen->find("Rating")->get<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 4);
  // The value 4 in the range 1 to 5 is a share of 3 / 4. Fill and handle are already in place
  // though no frame has run since loading.
  EXPECT_FLOAT_EQ(screen->find("Rating/Fill")->rect().anchorMax().x, 0.75f);
  EXPECT_FLOAT_EQ(screen->find("Rating/Handle")->rect().anchorMin().x, 0.75f);

  auto* sw = screen->find("Sound")->get<ToggleSwitch>();
  ASSERT_NE(sw, nullptr);
  EXPECT_TRUE(sw->isOn());
  EXPECT_FLOAT_EQ(screen->find("Sound/Knob")->rect().localPosition().x, 35);
  EXPECT_EQ(screen->find("Sound")->get<Image>()->color(), Color::FromRgb(0x3A86FF));

  auto* badge = screen->find("Badge")->get<AnimationSwitch>();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->state(), "off");
  // The layout marks "off" as inactive and leaves "on" active; the component's state overrules
  // both.
  EXPECT_FALSE(screen->find("Badge/on")->activeSelf()) << "the layout's state shows at once, without a fade";
  EXPECT_FLOAT_EQ(badge->fadeSeconds(), 0.3f);

  // The wheel moves a clamped list by the sensitivity and stops at the end.
  scroll->scrollWheel({0, -1});
  EXPECT_NEAR(screen->find("List/Content")->rect().anchoredPosition().y, 40, 1e-3f);
  scroll->scrollWheel({0, 5});
  EXPECT_NEAR(screen->find("List/Content")->rect().anchoredPosition().y, 0, 1e-3f);
}

// A wheel or touchpad scroll goes to the scroll view under the pointer, also over a row or
// button inside its content, and to nothing elsewhere.
TEST_F(WidgetLayoutTest, TheWheelScrollsTheListUnderThePointer) {
  Object* screen = runtime.layouts().instantiate("UIScreens/Settings");
  ASSERT_NE(screen, nullptr);
  Object* row = Object::Create("Row", screen->find("List/Content"));
  row->rect().setSize({400, 60});
  row->add<Image>();
  // One frame runs before the row's place on the canvas is read and hit-tested.
  frames(1);
  auto contentY = [&] { return screen->find("List/Content")->rect().anchoredPosition().y; };
  const Vec2 overRow = row->rect().localToCanvas().apply(row->rect().localRect().center());
  // Confirms that the point really lands on the row, as otherwise the first case would only test
  // the bare list again.
  ASSERT_EQ(Input::HitTest(*screen, overRow), row);
  struct Case {
    const char* where;
    Vec2 canvas;
    Vec2 steps;
    float movedTo;
  };
  // The cases run in order on one list, so each target includes the moves before it: 0.5 * 40 =
  // 20, then 60, then 100. The point outside adds nothing, and 100 - 360 is stopped at 0.
  const Case cases[] = {
      {"over a row of the list", overRow, {0, -0.5f}, 20},  // a touchpad's half notch
      {"over the list", {0, 0}, {0, -1}, 60},
      {"over the list, sideways", {0, 0}, {-1, 0}, 100},  // a vertical list takes either axis
      {"outside the list", {0, -380}, {0, -1}, 100},
      {"over the list, back up past the top", {0, 0}, {0, 9}, 0},
  };
  for (const Case& c : cases) {
    runtime.input().wheel(pixel(c.canvas), c.steps);
    frames(1);
    EXPECT_NEAR(contentY(), c.movedTo, 1e-3f) << c.where;
  }
}

TEST_F(WidgetLayoutTest, ClonesPointAtTheirOwnParts) {
  Object* screen = runtime.layouts().instantiate("UIScreens/Settings");
  ASSERT_NE(screen, nullptr);
  // Changed from the layout's 4 so that a clone built afresh from the text could be told from one
  // that copies the live widget.
  screen->find("Rating")->get<Slider>()->setValueWithoutNotify(2);
  Object* copy = Object::Instantiate(*screen);
  frames(1);

  auto* scroll = copy->find("List")->get<ScrollView>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->content(), copy->find("List/Content"));
  EXPECT_EQ(scroll->movementType(), ScrollMovement::Clamped);

  auto* slider = copy->find("Rating")->get<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->fillRect(), copy->find("Rating/Fill"));
  EXPECT_FLOAT_EQ(slider->value(), 2) << "a clone copies the widget's current state";
  slider->setValue(5);
  EXPECT_FLOAT_EQ(copy->find("Rating/Fill")->rect().anchorMax().x, 1);
  // The original still holds 2, a share of 1 / 4. Had the clone kept the original's fill
  // reference, this would have become 1.
  EXPECT_FLOAT_EQ(screen->find("Rating/Fill")->rect().anchorMax().x, 0.25f) << "the original is untouched";

  auto* sw = copy->find("Sound")->get<ToggleSwitch>();
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->knob(), copy->find("Sound/Knob"));
  sw->setIsOn(false, false);
  sw->snap();
  // The two knobs end on opposite sides, which shows that each switch moves its own.
  EXPECT_FLOAT_EQ(copy->find("Sound/Knob")->rect().localPosition().x, -35);
  EXPECT_FLOAT_EQ(screen->find("Sound/Knob")->rect().localPosition().x, 35);

  auto* badge = copy->find("Badge")->get<AnimationSwitch>();
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->setState("on"));
  EXPECT_EQ(screen->find("Badge")->get<AnimationSwitch>()->state(), "off");
}

TEST_F(WidgetLayoutTest, BadValuesAreLoggedAndFallBack) {
  std::vector<std::string> errors;
  log::setObserver(
      [](std::string_view level, std::string_view message, void* user) {
        if (level == "error") static_cast<std::vector<std::string>*>(user)->emplace_back(message);
      },
      &errors);
  runtime.layouts().addText("UIScreens/Broken", R"({"name": "Broken", "components": [
      {"type": "ScrollView", "movementType": "bouncy", "decelerationRate": 7},
      {"type": "AnimationSwitch", "framesPerSecond": -3, "state": "nowhere"}]})");
  Object* broken = runtime.layouts().instantiate("UIScreens/Broken");
  // The observer is removed before the assertion below, which can leave the test early, so it
  // never holds a pointer to a vector that is gone.
  log::setObserver(nullptr, nullptr);
  ASSERT_NE(broken, nullptr);
  // Each rejected value leaves the component's default in place, and the component itself is still
  // created.
  EXPECT_EQ(broken->get<ScrollView>()->movementType(), ScrollMovement::Elastic);
  EXPECT_FLOAT_EQ(broken->get<ScrollView>()->decelerationRate(), 0.135f);
  EXPECT_FLOAT_EQ(broken->get<AnimationSwitch>()->framesPerSecond(), 12);
  // The four are the movement type, the deceleration rate, the frame rate and the state name.
  EXPECT_EQ(errors.size(), 4u) << "one line for each bad value";
  frames(5);  // and nothing breaks when they run
}

}  // namespace
