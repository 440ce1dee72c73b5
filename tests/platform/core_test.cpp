// Scene graph, component life cycle, cloning and deferred destruction.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/widgets/image.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

// Drives a scene graph frame by frame and checks which component callbacks arrive and in what
// order. Recorder components append "tag:event" entries to one shared list, which is emptied
// before a test and again once its preparation is done, so a comparison covers a single stage.
// Tests change objects between frames, advance the runtime, then mostly compare the whole list, so
// an extra callback fails as surely as a missing one. The later tests leave the list aside and
// check weak handles, cloning and rect geometry directly.
std::vector<std::string> g_events;

// Recorders write to the same list under their own tags, so the order between two components can
// be read as well as the order within one.
struct Recorder : Component {
  std::string tag;
  explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
  void Awake() override { g_events.push_back(tag + ":awake"); }
  void OnEnable() override { g_events.push_back(tag + ":enable"); }
  void Start() override { g_events.push_back(tag + ":start"); }
  void Update(float) override { g_events.push_back(tag + ":update"); }
  void OnDisable() override { g_events.push_back(tag + ":disable"); }
  void OnDestroy() override { g_events.push_back(tag + ":destroy"); }
};

class SceneTest : public RuntimeTest {
 protected:
  // The list is global and outlives a test, so entries left by an earlier one must go before the
  // first comparison.
  void SetUp() override { g_events.clear(); }
};

TEST_F(SceneTest, PathLookupFindsNestedChildrenAndFullPaths) {
  Object* screen = Object::Create("GamePlay");
  Object* content = Object::Create("GamePlay-Content", screen);
  Object* bomb = Object::Create("txt-Bomb", content);
  EXPECT_EQ(screen->find("GamePlay-Content/txt-Bomb"), bomb);
  EXPECT_EQ(screen->find("GamePlay-Content/missing"), nullptr);
  EXPECT_EQ(screen->findDeep("txt-Bomb"), bomb);
  // The path begins at the object created without a parent; the runtime's root is not part of it.
  EXPECT_EQ(bomb->path(), "GamePlay/GamePlay-Content/txt-Bomb");
}

TEST_F(SceneTest, LifeCycleRunsInOrderAndFollowsActivation) {
  Object* o = Object::Create("a");
  o->add<Recorder>("r");
  // Awake and enable run inside add(), since the object is already active; no frame has passed
  // yet.
  EXPECT_EQ(g_events, (std::vector<std::string>{"r:awake", "r:enable"}));
  frames(2);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:update"}));

  g_events.clear();
  o->setActive(false);
  // A frame with the object inactive logs no update. Reactivation then brings enable alone,
  // because awake belongs to the first activation.
  frames(1);
  o->setActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r:disable", "r:enable"}));

  g_events.clear();
  Object::Destroy(o);
  EXPECT_TRUE(g_events.empty()) << "destruction is deferred";
  frames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r:disable", "r:destroy"}))
      << "asked for between frames, it goes before the next frame runs";
}

TEST_F(SceneTest, DestroyAskedDuringAFrameWaitsForItsEnd) {
  struct Killer : Component {
    Object* victim = nullptr;
    void Update(float) override {
      if (victim) Object::Destroy(victim);
      // Clearing the pointer makes the request a single one and keeps no pointer to an object that
      // is gone after this frame.
      victim = nullptr;
    }
  };
  Object* victim = Object::Create("victim");
  victim->add<Recorder>("v");
  auto* killer = Object::Create("killer")->add<Killer>();
  // Uses up the victim's start, so the frame under test logs just its update and its end.
  frames(1);
  g_events.clear();
  killer->victim = victim;
  frames(1);
  // The victim was registered first, so it updated before the killer asked.
  EXPECT_EQ(g_events, (std::vector<std::string>{"v:update", "v:disable", "v:destroy"}));
}

TEST_F(SceneTest, InactiveParentKeepsChildAsleepUntilActivated) {
  Object* parent = Object::Create("p");
  // Switched off before the child exists, so that adding the recorder finds it asleep and even
  // awake is held back.
  parent->setActive(false);
  Object* child = Object::Create("c", parent);
  child->add<Recorder>("c");
  frames(1);
  EXPECT_TRUE(g_events.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->setActive(true);
  frames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update"}));
}

TEST_F(SceneTest, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void Update(float) override {
      if (done) return;
      // Without this flag the second frame would create another "late" object and mix its events
      // in.
      done = true;
      Object::Create("late")->add<Recorder>("late");
    }
  };
  Object::Create("s")->add<Spawner>();
  frames(1);
  // Awake and enable come at once, in the middle of the update pass; start and update wait for the
  // next frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"late:awake", "late:enable"}));
  frames(1);
  EXPECT_EQ(g_events.back(), "late:update");
}

TEST_F(SceneTest, ComponentsStartInRegistrationOrderWhateverOrderTheyBecameActiveIn) {
  Object* first = Object::Create("first");
  Object* second = Object::Create("second");
  first->setActive(false);
  second->setActive(false);
  first->add<Recorder>("1");
  second->add<Recorder>("2");
  frames(3);
  g_events.clear();
  // Activated in the reverse of registration order, so the two possible orders give different
  // lists.
  second->setActive(true);
  first->setActive(true);
  frames(1);
  // Awake and enable follow activation, 2 before 1. Start and update follow registration, 1 before
  // 2, and both starts come before the first update.
  EXPECT_EQ(g_events, (std::vector<std::string>{"2:awake", "2:enable", "1:awake", "1:enable", "1:start", "2:start",
                                                "1:update", "2:update"}));
}

TEST_F(SceneTest, AComponentWaitingToStartFollowsItsLatestState) {
  struct Case {
    const char* what;
    std::function<void(Object&, Recorder&)> change;  // between two frames, before any start
    bool startsNextFrame;
  };
  const std::vector<Case> cases = {
      {"enabled on an active object", [](Object&, Recorder& r) { r.setEnabled(true); }, true},
      {"object activated then deactivated",
       [](Object& o, Recorder& r) {
         r.setEnabled(true);
         o.setActive(false);
       },
       false},
      {"enabled then disabled", [](Object&, Recorder& r) {
         r.setEnabled(true);
         r.setEnabled(false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = Object::Create("o");
    auto* r = o->add<Recorder>("r");
    // Disabled before its first frame, the recorder is awake but has not started, which is the
    // state each case changes.
    r->setEnabled(false);
    frames(2);
    g_events.clear();
    c.change(*o, *r);
    frames(1);
    bool started = std::find(g_events.begin(), g_events.end(), "r:start") != g_events.end();
    EXPECT_EQ(started, c.startsNextFrame);
    // Whatever happened before, it starts once it is active and enabled again.
    o->setActive(true);
    r->setEnabled(true);
    frames(1);
    // The list was not cleared after the first frame, so the count covers both: a case that
    // started there must not start again, and the others start now.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r:start"), 1);
    EXPECT_EQ(g_events.back(), "r:update");
    Object::Destroy(o);
    frames(1);
  }
}

TEST_F(SceneTest, AStartThatActivatesAnotherComponentStartsItThisFrameOnlyWhenItComesLater) {
  struct Activator : Component {
    Object* target = nullptr;
    void Start() override {
      g_events.push_back("activator:start");
      target->setActive(true);
    }
  };
  for (bool targetFirst : {true, false}) {
    SCOPED_TRACE(targetFirst ? "target registered first" : "target registered later");
    g_events.clear();
    Object* holder = Object::Create("holder");
    // With the holder inactive nothing runs while the components are added, so the order of the
    // add calls alone sets the registration order.
    holder->setActive(false);
    Object* target = Object::Create("target", holder);
    // The target is switched off itself too; activating the holder leaves it asleep until the
    // activator's Start wakes it.
    target->setActive(false);
    if (targetFirst) target->add<Recorder>("t");
    holder->add<Activator>()->target = target;
    if (!targetFirst) target->add<Recorder>("t");
    holder->setActive(true);
    frames(1);
    // Registered later: the start pass has yet to reach the target, so it starts and updates in
    // the same frame.
    std::vector<std::string> sameFrame{"activator:start", "t:awake", "t:enable", "t:start", "t:update"};
    // Registered first: the start pass is already beyond the target, so it wakes now and gets
    // neither start nor update until the next frame.
    std::vector<std::string> nextFrame{"activator:start", "t:awake", "t:enable"};
    EXPECT_EQ(g_events, targetFirst ? nextFrame : sameFrame);
    frames(1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "t:start"), 1);
    Object::Destroy(holder);
    frames(1);
  }
}

TEST_F(SceneTest, ADroppedDetachedTreeLeavesNoComponentBehind) {
  size_t before = runtime.liveComponentCount();
  {
    // Built outside the runtime's tree and owned by this scope, yet its components are counted as
    // live.
    auto detached = std::make_unique<Object>("built");
    Object::Create("child", detached.get());
    detached->add<Recorder>("d");
    detached->child(0)->add<Recorder>("c");
    EXPECT_EQ(runtime.liveComponentCount(), before + 2);
  }
  EXPECT_EQ(runtime.liveComponentCount(), before);
  // Frames after the drop would reach any component still registered. The empty list also shows
  // that one which was not awakened gets no destroy callback.
  frames(2);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(SceneTest, DelayedDestroyAndWeakHandles) {
  Object* o = Object::Create("gone");
  Weak<Object> handle(o);
  Object::Destroy(o, 0.5f);
  // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s and passes it.
  seconds(0.4f);
  EXPECT_TRUE(handle);
  seconds(0.2f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(runtime.root().find("gone"), nullptr);
}

TEST_F(SceneTest, CloneCopiesTreeAndWidgetsWithCloneSuffix) {
  Object* sample = Object::Create("sampleBlock");
  sample->rect().setSizeDelta({68, 68});
  auto* img = sample->add<Image>();
  img->setSprite("GAME-block3");
  img->setColor(Color(1, 0, 0, 0.4f));
  Object::Create("shine", sample)->setActive(false);

  Object* copy = Object::Instantiate(*sample);
  EXPECT_EQ(copy->name(), "sampleBlock(Clone)");
  // No parent is given to Instantiate, so the copy lands beside its sample.
  EXPECT_EQ(copy->parent(), sample->parent());
  EXPECT_EQ(copy->rect().sizeDelta(), Vec2(68, 68));
  ASSERT_NE(copy->get<Image>(), nullptr);
  EXPECT_EQ(copy->get<Image>()->sprite(), "GAME-block3");
  EXPECT_FLOAT_EQ(copy->get<Image>()->color().a, 0.4f);
  // The suffix goes on the top object alone: the child is still found as "shine", with its
  // inactive flag copied.
  ASSERT_NE(copy->find("shine"), nullptr);
  EXPECT_FALSE(copy->find("shine")->activeSelf());
}

TEST_F(SceneTest, ReparentKeepsCanvasPositionAndSiblingOrderIsEditable) {
  Object* a = Object::Create("a");
  a->rect().setAnchoredPosition({100, 50});
  Object* b = Object::Create("b");
  b->rect().setAnchoredPosition({-200, 300});
  // The new parent differs in place and scale, so an unchanged offset of 10 would count as 20 from
  // another origin. setParent has to recompute it.
  b->rect().setLocalScale(2);
  Object* piece = Object::Create("piece", a);
  piece->rect().setAnchoredPosition({10, 10});
  Vec2 before = piece->rect().canvasPosition();
  piece->setParent(b);
  EXPECT_NEAR(piece->rect().canvasPosition().x, before.x, 1e-3);
  EXPECT_NEAR(piece->rect().canvasPosition().y, before.y, 1e-3);

  a->setAsLastSibling();
  EXPECT_EQ(a->siblingIndex(), int(runtime.root().childCount()) - 1);
  a->setAsFirstSibling();
  EXPECT_EQ(a->siblingIndex(), 0);
}

TEST_F(SceneTest, AnchorsPivotAndWorldUnits) {
  Object* panel = Object::Create("panel");
  panel->rect().setAnchors({0, 0}, {1, 1});
  // With anchors at opposite corners the size is the parent's plus this delta, so zero gives the
  // full 720 by 1280 canvas.
  panel->rect().setSizeDelta({0, 0});
  EXPECT_EQ(panel->rect().size(), Vec2(720, 1280));
  Object* topBar = Object::Create("top", panel);
  // Stretched across but pinned to the top edge: the width is 720 + 0, while the height is the
  // delta of 200 alone.
  topBar->rect().setAnchors({0, 1}, {1, 1});
  topBar->rect().setPivot({0.5f, 1});
  topBar->rect().setSizeDelta({0, 200});
  topBar->rect().setAnchoredPosition({0, 0});
  EXPECT_EQ(topBar->rect().size(), Vec2(720, 200));
  EXPECT_EQ(topBar->rect().canvasPosition(), Vec2(0, 640));  // top edge of the canvas
  topBar->rect().setWorldPosition({1, 2});
  // One world unit is 128 canvas units, so (1, 2) becomes (128, 256).
  EXPECT_EQ(topBar->rect().canvasPosition(), Vec2(128, 256));
  // The pivot is on the top edge, so the rect reaches from y 256 down to 56: 200 is inside and 257
  // is just above it.
  EXPECT_TRUE(topBar->rect().containsCanvasPoint({128, 200}));
  EXPECT_FALSE(topBar->rect().containsCanvasPoint({128, 257}));
}

}  // namespace
