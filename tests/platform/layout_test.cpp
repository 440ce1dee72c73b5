// Layout files: object trees, rect values, components with their values and references,
// includes, and what happens with broken files.

#include <gtest/gtest.h>

#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/layout.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

// A game-side component with layout-assigned values, as screens use them.
struct Spinner : Component {
  // The same string is the registry key in SetUp and the "type" in kScreen; keep all three equal
  // when renaming.
  const char* typeName() const override { return "TestSpinner"; }
  float speed = 0;
  // Points at an object in the layout's own tree and does not own it.
  Object* target = nullptr;
  std::vector<Object*> slots;
  std::string label;
  // The component sits on the root while its references name descendants, so the children must
  // exist by the time these look-ups resolve. The fallback speed of 1 differs from the member's
  // initial 0, which tells a loaded component from an untouched one.
  void load(const Properties& p) override {
    speed = p.number("speed", 1);
    target = p.object("target");
    slots = p.objects("slots");
    label = p.text("label", "none");
  }
};

// Reference paths start below the object that holds the component, hence "Panel/Title" without
// "Menu". "label" is left out on purpose to exercise its default, and slot1 is inactive yet still
// referenced.
constexpr const char* kScreen = R"({
  "name": "Menu",
  "rect": {"anchor": "stretch", "size": [0, 0]},
  "components": [{"type": "TestSpinner", "speed": 2.5, "target": {"ref": "Panel/Title"},
                  "slots": [{"ref": "Panel/slot0"}, {"ref": "Panel/slot1"}]}],
  "children": [
    {"name": "Panel", "rect": {"anchor": "top", "pivot": [0.5, 1], "pos": [0, -20], "size": [600, 300]},
     "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced", "color": "#1B1D2A"}],
     "children": [
       {"name": "Title", "components": [{"type": "Text", "text": "Hello", "fontSize": 44, "bold": true}]},
       {"name": "slot0"}, {"name": "slot1", "active": false},
       {"include": "Prefabs/Coin", "name": "coin", "rect": {"pos": [10, 20]}}
     ]}
  ]
})";

// Gives a size but no position, while the include in kScreen gives a position but no size, so the
// test can see the two rects being merged.
constexpr const char* kCoin = R"({"name": "Coin", "rect": {"size": [64, 64]},
  "components": [{"type": "Image", "sprite": "ui/coin"}, {"type": "Button"}]})";

class LayoutTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // The type has to be registered before a layout naming it is instantiated.
    ComponentRegistry::instance().add<Spinner>("TestSpinner");
    runtime.layouts().addText("UIScreens/Menu", kScreen);
    // The key must match the "include" path in kScreen.
    runtime.layouts().addText("Prefabs/Coin", kCoin);
  }
};

TEST_F(LayoutTest, BuildsTreeWithRectsComponentsAndResolvedReferences) {
  Object* menu = runtime.layouts().instantiate("UIScreens/Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->name(), "Menu");
  // With stretched anchors the size is added to the parent's, so [0, 0] fills the whole 720 by
  // 1280 canvas.
  EXPECT_EQ(menu->rect().size(), Vec2(720, 1280));
  Object* panel = menu->find("Panel");
  ASSERT_NE(panel, nullptr);
  // The top anchor is at y = 640, half of 1280, and the offset of -20 gives 620. With the pivot at
  // the top edge, that is where the panel's top lies.
  EXPECT_EQ(panel->rect().canvasPosition(), Vec2(0, 620));
  EXPECT_EQ(panel->get<Image>()->type(), ImageType::Sliced);
  EXPECT_EQ(panel->get<Image>()->color(), Color::FromRgb(0x1B1D2A));
  EXPECT_EQ(menu->find("Panel/Title")->get<Text>()->text(), "Hello");
  // The path look-up also reaches inactive objects; otherwise this would dereference null.
  EXPECT_FALSE(menu->find("Panel/slot1")->activeSelf());

  auto* spinner = menu->get<Spinner>();
  EXPECT_FLOAT_EQ(spinner->speed, 2.5f);
  EXPECT_EQ(spinner->target, menu->find("Panel/Title"));
  ASSERT_EQ(spinner->slots.size(), 2u);
  EXPECT_EQ(spinner->slots[1], menu->find("Panel/slot1"));
  EXPECT_EQ(spinner->label, "none") << "missing values read as the default";

  Object* coin = menu->find("Panel/coin");
  ASSERT_NE(coin, nullptr) << "an include takes the name given where it is used";
  // The size survives from the prefab although the include has its own rect: only the fields it
  // names are replaced.
  EXPECT_EQ(coin->rect().sizeDelta(), Vec2(64, 64));
  EXPECT_EQ(coin->rect().anchoredPosition(), Vec2(10, 20));
  EXPECT_NE(coin->get<Button>(), nullptr);
}

TEST_F(LayoutTest, CloneOfALayoutComponentPointsIntoTheClone) {
  Object* menu = runtime.layouts().instantiate("UIScreens/Menu");
  Object* copy = Object::Instantiate(*menu);
  auto* spinner = copy->get<Spinner>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_FLOAT_EQ(spinner->speed, 2.5f);
  EXPECT_EQ(spinner->target, copy->find("Panel/Title"));
  // Rules out a plainly copied pointer, which would still lead into the original tree.
  EXPECT_NE(spinner->target, menu->find("Panel/Title"));
}

TEST_F(LayoutTest, BrokenLayoutsGiveNullAndNothingHalfBuilt) {
  struct Case { const char* name; const char* text; };
  // The cases fail at different stages: the first does not parse, the next two parse but have the
  // wrong shape, and the last two are well formed with an include that cannot be resolved.
  const Case cases[] = {
      {"not json", "{\"name\": \"X\", "},
      {"children not a list", R"({"name": "X", "children": 5})"},
      {"child not an object", R"({"name": "X", "children": [3]})"},
      {"include missing", R"({"name": "X", "children": [{"include": "Prefabs/Nope"}]})"},
      {"include cycle", R"({"name": "X", "children": [{"include": "UIScreens/Loop"}]})"},
  };
  // Loop includes itself, so loading must notice the repetition and give up instead of recursing
  // without end.
  runtime.layouts().addText("UIScreens/Loop", R"({"children": [{"include": "UIScreens/Loop"}]})");
  // Taken before any attempt, so a partly built tree left under the root by any case shows up as a
  // higher count.
  size_t before = runtime.root().childCount();
  for (const Case& c : cases) {
    // Each round reuses the key, so the new text has to replace the previous one.
    runtime.layouts().addText("UIScreens/Bad", c.text);
    EXPECT_EQ(runtime.layouts().instantiate("UIScreens/Bad"), nullptr) << c.name;
  }
  EXPECT_EQ(runtime.root().childCount(), before);
  EXPECT_EQ(runtime.layouts().instantiate("UIScreens/DoesNotExist"), nullptr);
}

TEST(PropertiesTest, ValuesOfTheWrongKindReadAsDefaults) {
  Properties p = Properties::FromJsonText(
      R"({"n": "five", "c": "#12345", "v": [1], "b": 1, "i": 1e20, "good": "#FF000080", "list": [1, "x", 3]})");
  EXPECT_FLOAT_EQ(p.number("n", 7), 7);
  // Five hex digits do not form a colour, so the fallback is returned.
  EXPECT_EQ(p.color("c", Color::Black()), Color::Black());
  // One element is too few for a vector; the whole default is used rather than filling in the
  // missing half.
  EXPECT_EQ(p.vec2("v", {4, 5}), Vec2(4, 5));
  // The number 1 is accepted as true, unlike the strict kinds around it.
  EXPECT_TRUE(p.boolean("b"));
  // 1e20 is beyond even a 64-bit integer, so the default comes back instead of an overflowing
  // conversion.
  EXPECT_EQ(p.integer("i", -1), -1);
  // The fourth byte is alpha: 0x80 is 128, giving about 0.502.
  EXPECT_NEAR(p.color("good").a, 128 / 255.0f, 1e-6);
  // The wrong element is skipped and its neighbours are kept, so the result is shorter than the
  // list.
  EXPECT_EQ(p.numbers("list"), (std::vector<float>{1, 3}));
  // A top-level list has no named values and reads as having none, without failing.
  EXPECT_FALSE(Properties::FromJsonText("[1, 2]").has("x"));
}

}  // namespace
