// The text field: focus by tap, typed text and edit keys in frame order, characters (not
// bytes) for backspace and the length limit, submit, caret and placeholder, layouts.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/component_registry.h"
#include "platform/layout.h"
#include "platform/object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "platform/widgets/text_field.h"
#include "platform/widgets/widget_types.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

// Drives a text field through the running runtime: input is queued, a frame processes it, and the
// test then reads the text, the focus and the logged callbacks. The helpers type and press run a
// frame for each call, while direct calls on the input pile up until the next frame, which lets a
// test put several events into one. The same fixture serves the table of editing cases and the
// test that builds its field from a layout. The field's position in SetUp and the point tapped by
// tapField must stay the same.
class TextFieldTest : public RuntimeTest {
 protected:
  TextField* field = nullptr;
  // Both logs run from the start of the test and are not cleared between steps, so each comparison
  // covers the whole history of calls.
  std::vector<std::string> changes, submits;

  void SetUp() override {
    Object* box = Object::Create("input_name");
    box->rect().setSizeDelta({400, 100});
    box->rect().setAnchoredPosition({0, 200});
    box->add<Image>();
    field = box->add<TextField>();
    field->setPlaceholder("Display name");
    field->onChange.push_back([this](const std::string& t) { changes.push_back(t); });
    field->onSubmit.push_back([this](const std::string& t) { submits.push_back(t); });
    frames(1);
  }
  void tapField() { tapCanvas({0, 200}); }
  void type(const std::string& s) {
    runtime.input().typeText(s);
    frames(1);
  }
  void press(EditKey k) {
    runtime.input().pressEditKey(k);
    frames(1);
  }
};

TEST_F(TextFieldTest, TapFocusesTypingGoesInAndATapElsewhereTakesTheFocusAway) {
  int clicks = 0;
  Object* other = Object::Create("btn_other");
  other->rect().setSizeDelta({200, 100});
  other->rect().setAnchoredPosition({0, -300});
  other->add<Image>();
  other->add<Button>()->addListener([&] { ++clicks; });

  type("lost");
  EXPECT_EQ(field->text(), "") << "text typed while nothing has the focus goes nowhere";

  tapField();
  ASSERT_TRUE(field->focused());
  EXPECT_EQ(runtime.input().textFocus(), field);
  type("Ada");
  type(" L");
  EXPECT_EQ(field->text(), "Ada L");
  // One entry for each frame of typing, holding the full text and not the added piece; "lost" left
  // no entry, since no field took it.
  EXPECT_EQ(changes, (std::vector<std::string>{"Ada", "Ada L"}));

  tapCanvas({0, -300});
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(clicks, 1) << "the tap that takes the focus away still clicks what it hit";
  type("x");
  EXPECT_EQ(field->text(), "Ada L");

  // A press that starts outside and ends on the field is no tap on it.
  runtime.input().pointerDown(pixel({0, -300}));
  // The pointer goes down over the other button and is released over the field, so the place of
  // release alone must not give focus.
  runtime.input().pointerMove(pixel({0, 200}));
  runtime.input().pointerUp(pixel({0, 200}));
  frames(1);
  EXPECT_FALSE(field->focused());
}

// Everything is queued before the single frame. In order, "bc" loses its c, "d" makes "bd", and
// enter submits that. Were all the text applied before the keys, the backspace would remove the d
// and leave "bc".
TEST_F(TextFieldTest, TextAndKeysKeepTheirOrderWithThePointerEventsOfTheSameFrame) {
  Input& in = runtime.input();
  in.typeText("a");  // before the tap: nobody has the focus yet
  in.pointerDown(pixel({0, 200}));
  in.pointerUp(pixel({0, 200}));
  in.typeText("bc");
  in.pressEditKey(EditKey::backspace);
  in.typeText("d");
  in.pressEditKey(EditKey::enter);
  in.pointerDown(pixel({300, -500}));
  in.pointerUp(pixel({300, -500}));
  in.typeText("e");  // after the tap outside
  frames(1);
  EXPECT_EQ(field->text(), "bd");
  EXPECT_EQ(submits, (std::vector<std::string>{"bd"}));
  EXPECT_FALSE(field->focused());
}

struct EditCase {
  const char* name;
  // Counted in code points; 0 means no limit.
  int maxLength;
  std::vector<std::string> typed;
  int backspaces;
  std::string expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of EditCase;
// failures then show the case's name instead of raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class TextFieldEditing : public TextFieldTest, public ::testing::WithParamInterface<EditCase> {};

// All strings are typed, a frame each, before the first backspace. With a limit of 2, "ab" fills
// the field, the following "€" is refused, and one backspace leaves "a".
TEST_P(TextFieldEditing, CountsCharactersNeverBytes) {
  const EditCase& c = GetParam();
  field->setMaxLength(c.maxLength);
  tapField();
  for (const std::string& t : c.typed) type(t);
  for (int i = 0; i < c.backspaces; ++i) press(EditKey::backspace);
  EXPECT_EQ(field->text(), c.expected);
  // The 1000 is merely a generous bound for the cases without a limit.
  EXPECT_LE(utf8::Length(field->text()), size_t(c.maxLength ? c.maxLength : 1000));
}

// With a limit of 4, "ab" and "ü" use three places, so one of the two emoji fits although the
// result takes eight bytes. A literal is split before "c" because a hex escape would otherwise
// swallow that letter as another digit. The names become test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldEditing,
    ::testing::Values(
        EditCase{"backspace_two_byte", 0, {"Zoë"}, 1, "Zo"},
        EditCase{"backspace_three_byte", 0, {"€5€"}, 1, "€5"},
        EditCase{"backspace_four_byte", 0, {"go😀"}, 1, "go"},
        EditCase{"backspace_past_empty", 0, {"é"}, 3, ""},
        EditCase{"limit_cuts_between_code_points", 3, {"日本語です"}, 0, "日本語"},
        EditCase{"limit_over_several_inputs", 4, {"ab", "ü", "😀😀"}, 0, "abü😀"},
        EditCase{"full_field_takes_nothing_more", 2, {"ab", "c"}, 0, "ab"},
        EditCase{"room_after_backspace", 2, {"ab", "€"}, 1, "a"},
        EditCase{"control_characters_dropped", 0, {"a\tb\nc\x7f\r", "\x1b"}, 0, "abc"},
        EditCase{"c1_controls_dropped", 0, {"x\xc2\x85y"}, 0, "xy"},
        EditCase{"malformed_bytes_dropped", 0, {"a\xff\xc3", "b\xe2\x82", "\xed\xa0\x80" "c"}, 0, "abc"},
        EditCase{"overlong_form_dropped", 0, {"\xc0\xaf" "ok"}, 0, "ok"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFieldTest, EnterSubmitsAndTheCaretBlinksOnUnscaledTime) {
  // The fixture added just an Image and a TextField, so the field has made both of these labels
  // itself.
  Text* label = field->label();
  Text* placeholder = field->placeholderLabel();
  ASSERT_NE(label, nullptr);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->text(), "Display name") << "the empty field shows its placeholder";
  EXPECT_EQ(label->text(), "");

  runtime.clock().timeScale = 0;  // the game is paused below the field
  tapField();
  EXPECT_EQ(placeholder->text(), "") << "the focused field shows the caret instead";
  type("Bo");
  EXPECT_EQ(label->text(), "Bo|");
  // After 0.75 of the blink time the caret is off; the further 0.5 brings it to 1.25, where it is
  // on again. Changing either step can land in the other phase.
  seconds(TextField::kBlinkSeconds * 0.75f);
  EXPECT_EQ(label->text(), "Bo") << "the caret blinks even while the game is paused";
  seconds(TextField::kBlinkSeconds * 0.5f);
  EXPECT_EQ(label->text(), "Bo|");

  press(EditKey::enter);
  EXPECT_EQ(submits, (std::vector<std::string>{"Bo"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"Bo"})) << "submitting does not change the text";
  EXPECT_TRUE(field->focused());

  field->blur();
  frames(1);
  EXPECT_EQ(label->text(), "Bo") << "no caret without the focus";
  field->setText("");
  // No frame runs after setText, so the placeholder has to return at once.
  EXPECT_EQ(placeholder->text(), "Display name");
}

TEST_F(TextFieldTest, HiddenOrLockedFieldsGiveUpTheFocus) {
  tapField();
  field->object().setActive(false);
  // Checked without a frame in between: switching the object off must release the focus
  // immediately.
  EXPECT_EQ(runtime.input().textFocus(), nullptr);
  field->object().setActive(true);
  field->setInteractable(false);
  tapField();
  EXPECT_FALSE(field->focused());
  // The same tap succeeds once the field is unlocked, which shows that the lock caused the refusal
  // above.
  field->setInteractable(true);
  tapField();
  ASSERT_TRUE(field->focused());
  Object::Destroy(&field->object());
  frames(1);
  // The input hands out a pointer to the focused field, so it must forget a destroyed one. The
  // test does not touch the field itself after Destroy.
  EXPECT_EQ(runtime.input().textFocus(), nullptr);
}

// References are paths from the layout's root, not from the component that holds them. The text is
// longer than the limit on purpose, and the ring starts inactive so that focusing has something to
// switch on.
constexpr const char* kFormLayout = R"({
  "name": "Form",
  "rect": {"size": [600, 400]},
  "children": [
    {"name": "field", "rect": {"size": [500, 96]},
     "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced"},
                    {"type": "TextField", "placeholder": "Code", "maxLength": 4, "text": "ABCDEF",
                     "label": {"ref": "field/Value"}, "focusIndicator": {"ref": "ring"}}],
     "children": [{"name": "Value", "components": [{"type": "Text", "align": "left"}]}]},
    {"name": "ring", "active": false}
  ]
})";

TEST_F(TextFieldTest, LayoutsSetTheFieldAndClonesUseTheirOwnParts) {
  // The layout names its components by type, so the types are registered before it is
  // instantiated.
  RegisterWidgetTypes(ComponentRegistry::instance());
  runtime.layouts().addText("UIScreens/Form", kFormLayout);
  Object* form = runtime.layouts().instantiate("UIScreens/Form");
  ASSERT_NE(form, nullptr);
  auto* f = form->find("field")->get<TextField>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->text(), "ABCD") << "the layout's text is cut to the maximum length";
  EXPECT_EQ(f->maxLength(), 4);
  EXPECT_EQ(f->placeholder(), "Code");
  EXPECT_EQ(f->label(), form->find("field/Value")->get<Text>());
  EXPECT_EQ(form->find("field/Text"), nullptr) << "no second label when the layout names one";

  f->focus();
  frames(1);
  EXPECT_TRUE(form->find("ring")->activeSelf());
  f->blur();
  frames(1);
  EXPECT_FALSE(form->find("ring")->activeSelf());

  // Cloned after the original has lost its focus. The copy's references must point to its own
  // children; if they still led to the original, the caret would appear in the wrong form.
  Object* copy = Object::Instantiate(*form);
  frames(1);
  auto* g = copy->find("field")->get<TextField>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->label(), copy->find("field/Value")->get<Text>());
  EXPECT_EQ(g->focusIndicator(), copy->find("ring"));
  g->focus();
  frames(1);
  EXPECT_EQ(copy->find("field/Value")->get<Text>()->text(), "ABCD|");
  EXPECT_EQ(form->find("field/Value")->get<Text>()->text(), "ABCD");
}

}  // namespace
