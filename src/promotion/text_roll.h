#pragma once
// The scrolling description of a promotion area of the rating prompt: the text "Info" of
// the sibling scroll view "InfoBox" runs from right to left, a fixed step every frame,
// while the area shows its GIF. When the text has run through it starts over, or, when the
// prompt shows three areas (its quit button is shown and the player has rated in this run),
// the next area takes over: "PopularizeArea", "PopularizeArea_second",
// "PopularizeArea_third", then the first again. The component sits on the area's child
// "TextRoll"; only the running area's TextRoll is active.

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
class ScrollView;
class FadeGroup;
}  // namespace platform

namespace promotion {

class mTextRoll : public platform::Component {
 public:
  const char* typeName() const override { return "mTextRoll"; }

  platform::Weak<platform::ScrollView> mRect;  // the sibling scroll view "InfoBox"
  platform::Weak<platform::Object> InfoRect;   // its text "Info"
  float MoveSpeed = 2;                          // layout units per frame
  platform::Weak<platform::FadeGroup> mImage;    // "BoxBG/Image" of the area
  platform::Weak<platform::FadeGroup> mShowGif;  // "BoxBG/ShowGif" of the area

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;

 private:
  // True when the prompt above runs the three areas in turn.
  bool threeAreas() const;
  void handOver();
};

}  // namespace promotion
