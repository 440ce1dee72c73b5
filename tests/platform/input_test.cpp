// Pointer routing: front-most touchable object, bubbling to handlers, clicks versus drags,
// fade groups and masks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/mask.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

// Size is 200 by 100 and the position is the button's centre, so {0, 0} gives x from -100 to 100
// and y from -50 to 50. The listener holds a reference to clicks, so the counter must stay alive
// for as long as the button can still be tapped.
Object* MakeButton(const std::string& name, Vec2 pos, Object* parent, int& clicks) {
  Object* o = Object::Create(name, parent);
  o->rect().setSizeDelta({200, 100});
  o->rect().setAnchoredPosition(pos);
  o->add<Image>();
  o->add<Button>()->addListener([&clicks] { ++clicks; });
  return o;
}

// Takes every pointer event on one object and logs them in call order, so a test can compare the
// whole sequence at once, including events that should not have come.
struct DragRecorder : Component, PointerDownHandler, BeginDragHandler, DragHandler, EndDragHandler, PointerUpHandler {
  std::vector<std::string> events;
  Vec2 last;
  void OnPointerDown(PointerEvent&) override { events.push_back("down"); }
  void OnBeginDrag(PointerEvent&) override { events.push_back("begin"); }
  void OnDrag(PointerEvent& e) override {
    events.push_back("drag");
    // Overwritten by each drag, so after the release it holds where the last move ended.
    last = e.canvasPosition;
  }
  void OnEndDrag(PointerEvent&) override { events.push_back("end"); }
  void OnPointerUp(PointerEvent&) override { events.push_back("up"); }
};

class InputTest : public RuntimeTest {};

TEST_F(InputTest, TapClicksTheFrontMostButtonOnly) {
  int back = 0, front = 0;
  MakeButton("back", {0, 0}, nullptr, back);
  // back spans x from -100 to 100 and front from -50 to 150, so x = 40 lies in both and x = -90
  // only in back.
  MakeButton("front", {50, 0}, nullptr, front);
  tapCanvas({40, 0});  // both overlap here; "front" was added last
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  tapCanvas({-90, 0});  // only "back" is here
  EXPECT_EQ(back, 1);
}

TEST_F(InputTest, ClickBubblesFromAChildGraphicToTheButton) {
  int clicks = 0;
  Object* button = MakeButton("btn", {0, 0}, nullptr, clicks);
  Object* label = Object::Create("icon", button);
  label->rect().setSizeDelta({50, 50});
  // The icon has a graphic but no Button. It lies in front of its parent at the tapped point, so
  // the click has to climb one level, and it must be counted once although both graphics are under
  // the pointer.
  label->add<Image>();
  tapCanvas({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ReleaseOutsideOrAfterADragIsNoClick) {
  int clicks = 0;
  MakeButton("btn", {0, 0}, nullptr, clicks);
  runtime.input().pointerDown(pixel({0, 0}));
  // The pointer returns to its starting point before the release, so only the 30-unit detour can
  // be what cancels the click.
  runtime.input().pointerMove(pixel({30, 0}));
  runtime.input().pointerUp(pixel({0, 0}));
  frames(1);
  EXPECT_EQ(clicks, 0) << "a drag beyond the threshold cancels the click";
  runtime.input().pointerDown(pixel({0, 0}));
  // No move is sent in between, so this covers the release position alone: y = 300 is far above
  // the button's top edge at 50.
  runtime.input().pointerUp(pixel({0, 300}));
  frames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, NonInteractableButtonsAndGroupsDoNothing) {
  int clicks = 0;
  Object* panel = Object::Create("panel");
  panel->rect().setSizeDelta({720, 1280});
  auto* group = panel->add<FadeGroup>();
  // The button has to be a child of the panel, since the group on the panel governs what is below
  // it.
  Object* b = MakeButton("btn", {0, 0}, panel, clicks);
  group->setInteractable(false);
  tapCanvas({0, 0});
  EXPECT_EQ(clicks, 0);
  group->setInteractable(true);
  b->get<Button>()->setInteractable(false);
  tapCanvas({0, 0});
  EXPECT_EQ(clicks, 0);
  // With both switches on again the same tap counts. This shows that the zeros above came from the
  // switches and not from a tap that missed.
  b->get<Button>()->setInteractable(true);
  tapCanvas({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, GroupThatDoesNotBlockLetsTouchesThroughToWhatIsBehind) {
  int under = 0, over = 0;
  MakeButton("under", {0, 0}, nullptr, under);
  Object* overlay = Object::Create("overlay");
  // overlay is created after "under", so its button would win the tap. Turning off blocking on the
  // group takes the child button out of the hit test too, not just the overlay itself.
  overlay->add<FadeGroup>()->setBlocksTouches(false);
  MakeButton("over", {0, 0}, overlay, over);
  tapCanvas({0, 0});
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 0);
}

TEST_F(InputTest, MaskHidesTouchesOutsideItsRectangle) {
  int clicks = 0;
  Object* viewport = Object::Create("viewport");
  viewport->rect().setSizeDelta({200, 200});
  viewport->add<Mask>();
  // The item spans y from 50 to 150 and the viewport from -100 to 100. A tap at 130 is inside the
  // item but cut off by the mask, while 90 is inside both.
  MakeButton("item", {0, 100}, viewport, clicks);  // its upper half sticks out above
  tapCanvas({0, 130});
  EXPECT_EQ(clicks, 0);
  tapCanvas({0, 90});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, DragEventsGoToTheObjectThatWasPressed) {
  Object* piece = Object::Create("piece");
  piece->rect().setSizeDelta({100, 100});
  piece->add<Image>();
  auto* rec = piece->add<DragRecorder>();
  runtime.input().pointerDown(pixel({0, 0}));
  runtime.input().pointerMove(pixel({3, 0}));     // below the threshold
  runtime.input().pointerMove(pixel({200, 300}));  // far away from the piece
  runtime.input().pointerMove(pixel({250, 350}));
  runtime.input().pointerUp(pixel({250, 350}));
  frames(1);
  // The 3-unit move leaves no entry. The move that crosses the threshold gives both "begin" and
  // the first "drag", the next move gives the second, and "up" arrives before "end".
  EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
  EXPECT_NEAR(rec->last.x, 250, 0.01);
  EXPECT_NEAR(rec->last.y, 350, 0.01);
}

TEST_F(InputTest, BackKeyIsDownForExactlyOneFrame) {
  runtime.input().pressBack();
  // The press only becomes visible once a frame runs, so reading it straight away still gives
  // false.
  EXPECT_FALSE(runtime.input().backKeyDown());
  struct Watcher : Component {
    int seen = 0;
    // Adds 1 for each update that sees the key down. Over three frames, 0 would mean components
    // never see the press and more than 1 that it is not cleared.
    void Update(float) override { seen += Runtime::current().input().backKeyDown(); }
  };
  auto* w = Object::Create("w")->add<Watcher>();
  frames(3);
  EXPECT_EQ(w->seen, 1);
}

}  // namespace

#include "platform/collider.h"

namespace {

TEST_F(InputTest, PointQueryFindsTheFrontMostColliderInWorldUnits) {
  Object* board = Object::Create("Board");
  board->rect().setSizeDelta({256, 256});
  Object* cell = Object::Create("Block_0_0", board);
  cell->rect().setSizeDelta({128, 128});
  cell->rect().setAnchoredPosition({64, 64});  // covers world (0..1, 0..1)
  cell->add<BoxCollider>();
  Object* over = Object::Create("piece", board);
  over->rect().setSizeDelta({64, 64});
  // The cell is 128 canvas units wide and covers one world unit, so this 64-unit piece covers 0.25
  // to 0.75 on both axes. The point (0.5, 0.5) is in both, (0.9, 0.1) only in the cell.
  over->rect().setAnchoredPosition({64, 64});
  auto* pieceCollider = over->add<BoxCollider>();

  EXPECT_EQ(physics::OverlapPoint({0.5f, 0.5f}), over) << "later siblings are in front";
  // Disabling the component is enough to leave the query, even though its object stays active.
  pieceCollider->setEnabled(false);
  EXPECT_EQ(physics::OverlapPoint({0.5f, 0.5f}), cell);
  EXPECT_EQ(physics::OverlapPoint({0.9f, 0.1f}), cell);
  EXPECT_EQ(physics::OverlapPoint({1.1f, 0.5f}), nullptr);
  // The piece's collider is still disabled here, so deactivating the cell's object leaves nothing
  // to find.
  cell->setActive(false);
  EXPECT_EQ(physics::OverlapPoint({0.5f, 0.5f}), nullptr);
}

}  // namespace
