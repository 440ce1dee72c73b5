// Where the window opens: the kept placement, made usable on today's displays, and the file
// it is kept in.

#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"

using platform::DisplayArea;
using platform::FitToDisplays;
using platform::WindowPlacement;

namespace {

TEST(WindowPlacementTest, AKeptPlacementIsMadeUsableOnTodaysDisplays) {
  const DisplayArea laptop{0, 0, 1920, 1050};
  const DisplayArea rightOfIt{1920, 0, 2560, 1410};
  struct Case {
    const char* what;
    WindowPlacement kept;
    std::vector<DisplayArea> displays;
    WindowPlacement opens;
  };
  // A centred placement takes half the leftover space on each axis: 600x800 on the 1920x1050
  // laptop gives (1920-600)/2 = 660 and (1050-800)/2 = 125. A kept y of -500 centres both axes,
  // although part of the window would still show. The 1080x1920 window shrinks by 1050/1920, so
  // its width is 590.6, rounded to 591.
  const Case cases[] = {
      {"on the display: as it was", {100, 50, 540, 960, false}, {laptop}, {100, 50, 540, 960, false}},
      {"on the second display", {2000, 100, 600, 800, true}, {laptop, rightOfIt}, {2000, 100, 600, 800, true}},
      {"the second display is gone: centred on the first", {2000, 100, 600, 800, false}, {laptop},
       {660, 125, 600, 800, false}},
      {"far off every display", {-30000, 30000, 540, 960, false}, {laptop}, {690, 45, 540, 960, false}},
      {"title bar above the top edge: pulled down", {100, -500, 540, 960, false}, {laptop},
       {690, 45, 540, 960, false}},
      {"partly off the right edge but grabbable: kept", {1800, 10, 540, 960, false}, {laptop},
       {1800, 10, 540, 960, false}},
      {"taller than the display: shrunk, shape kept", {0, 0, 1080, 1920, false}, {laptop},
       {0, 0, 591, 1050, false}},
      {"no displays known: as it was", {5, 6, 540, 960, false}, {}, {5, 6, 540, 960, false}},
      {"a size no one meant: made a real window", {10, 10, 3, 2, false}, {laptop}, {10, 10, 64, 64, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToDisplays(c.kept, c.displays), c.opens) << c.what;
}

TEST(WindowPlacementTest, TheFileKeepsThePlacementAndADamagedOneCountsAsMissing) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/state/window.json";
  EXPECT_FALSE(platform::LoadWindowPlacement(path).has_value());

  // A negative x is a legal position, for example on a display left of the first, and has to
  // survive the round trip.
  const WindowPlacement kept{-120, 40, 700, 900, true};
  ASSERT_TRUE(platform::SaveWindowPlacement(path, kept));  // makes the folder
  EXPECT_EQ(platform::LoadWindowPlacement(path), kept);

  // Each text breaks one rule: nothing to parse, an unclosed object, a wrong outer type, a width
  // that is a string, a missing fullscreen field, a width far out of range. One bad field discards
  // the whole placement.
  for (const char* damaged : {"", "{", "[]", R"({"x":1,"y":2,"width":"wide","height":9,"fullscreen":false})",
                              R"({"x":1,"y":2,"width":700,"height":900})",
                              R"({"x":1,"y":2,"width":99999999,"height":900,"fullscreen":false})"}) {
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before it is loaded.
    std::ofstream(path, std::ios::trunc) << damaged;
    EXPECT_FALSE(platform::LoadWindowPlacement(path).has_value()) << damaged;
  }
}

}  // namespace
