#pragma once
// The more-games panel: a grid of tiles, three a row, one for every game of the catalogue
// that is not installed yet (icon and title); a tap on a tile's icon opens the game's
// store listing. Opened from the main menu beside the screens (not on the screen stack);
// built once per opening and destroyed by its return button.

#include <string>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
class ScrollView;
}  // namespace platform

namespace promotion {

class ParseXML;

class MoreGamePanel : public platform::Component {
 public:
  const char* typeName() const override { return "MoreGamePanel"; }

  // Layout references; content and scroll view are found by their names when not given.
  platform::Weak<platform::Object> content;      // "Scroll View/Viewport/Content"
  platform::Weak<platform::ScrollView> scrollView;  // on "Scroll View"
  platform::Weak<platform::Object> item;         // the tile template: children "image", "Text"
  platform::Weak<platform::Object> mReturnBtn;
  platform::Weak<platform::Object> empty;        // optional: shown while there is no tile
  platform::Weak<ParseXML> mParseXML;

  // Builds the grid from the catalogue.
  void AutoFit();
  // A tile's tap: logs it and opens the listing (an empty market means the Play store).
  void OnClick(const std::string& apkName, const std::string& marketPkg);

  void load(const platform::Properties& props) override;
  void Start() override;

 private:
  void fill(platform::Object& tile, const std::string& packageName);
  // Without scrolling, the card shrinks around the rows it shows (the layout has room for
  // three), keeping its centre, so no empty band is left under the tiles.
  void fitCardToRows(int rows);
};

}  // namespace promotion
