// Scene graph, component life cycle, cloning and deferred destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/widgets/image.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

std::vector<std::string> g_events;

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
  void SetUp() override { g_events.clear(); }
};

TEST_F(SceneTest, PathLookupFindsNestedChildrenAndFullPaths) {
  Object* screen = Object::Create("GamePlay");
  Object* content = Object::Create("GamePlay-Content", screen);
  Object* bomb = Object::Create("txt-Bomb", content);
  EXPECT_EQ(screen->find("GamePlay-Content/txt-Bomb"), bomb);
  EXPECT_EQ(screen->find("GamePlay-Content/missing"), nullptr);
  EXPECT_EQ(screen->findDeep("txt-Bomb"), bomb);
  EXPECT_EQ(bomb->path(), "GamePlay/GamePlay-Content/txt-Bomb");
}

TEST_F(SceneTest, LifeCycleRunsInOrderAndFollowsActivation) {
  Object* o = Object::Create("a");
  o->add<Recorder>("r");
  EXPECT_EQ(g_events, (std::vector<std::string>{"r:awake", "r:enable"}));
  frames(2);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:update"}));

  g_events.clear();
  o->setActive(false);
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
      victim = nullptr;
    }
  };
  Object* victim = Object::Create("victim");
  victim->add<Recorder>("v");
  auto* killer = Object::Create("killer")->add<Killer>();
  frames(1);
  g_events.clear();
  killer->victim = victim;
  frames(1);
  // The victim was registered first, so it updated before the killer asked.
  EXPECT_EQ(g_events, (std::vector<std::string>{"v:update", "v:disable", "v:destroy"}));
}

TEST_F(SceneTest, InactiveParentKeepsChildAsleepUntilActivated) {
  Object* parent = Object::Create("p");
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
      done = true;
      Object::Create("late")->add<Recorder>("late");
    }
  };
  Object::Create("s")->add<Spawner>();
  frames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"late:awake", "late:enable"}));
  frames(1);
  EXPECT_EQ(g_events.back(), "late:update");
}

TEST_F(SceneTest, DelayedDestroyAndWeakHandles) {
  Object* o = Object::Create("gone");
  Weak<Object> handle(o);
  Object::Destroy(o, 0.5f);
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
  EXPECT_EQ(copy->parent(), sample->parent());
  EXPECT_EQ(copy->rect().sizeDelta(), Vec2(68, 68));
  ASSERT_NE(copy->get<Image>(), nullptr);
  EXPECT_EQ(copy->get<Image>()->sprite(), "GAME-block3");
  EXPECT_FLOAT_EQ(copy->get<Image>()->color().a, 0.4f);
  ASSERT_NE(copy->find("shine"), nullptr);
  EXPECT_FALSE(copy->find("shine")->activeSelf());
}

TEST_F(SceneTest, ReparentKeepsCanvasPositionAndSiblingOrderIsEditable) {
  Object* a = Object::Create("a");
  a->rect().setAnchoredPosition({100, 50});
  Object* b = Object::Create("b");
  b->rect().setAnchoredPosition({-200, 300});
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
  panel->rect().setSizeDelta({0, 0});
  EXPECT_EQ(panel->rect().size(), Vec2(720, 1280));
  Object* topBar = Object::Create("top", panel);
  topBar->rect().setAnchors({0, 1}, {1, 1});
  topBar->rect().setPivot({0.5f, 1});
  topBar->rect().setSizeDelta({0, 200});
  topBar->rect().setAnchoredPosition({0, 0});
  EXPECT_EQ(topBar->rect().size(), Vec2(720, 200));
  EXPECT_EQ(topBar->rect().canvasPosition(), Vec2(0, 640));  // top edge of the canvas
  topBar->rect().setWorldPosition({1, 2});
  EXPECT_EQ(topBar->rect().canvasPosition(), Vec2(128, 256));
  EXPECT_TRUE(topBar->rect().containsCanvasPoint({128, 200}));
  EXPECT_FALSE(topBar->rect().containsCanvasPoint({128, 257}));
}

}  // namespace
