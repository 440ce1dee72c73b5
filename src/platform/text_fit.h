#pragma once
// The house rule for text in a box: a label never wraps unless its box was made for
// several lines. Text that is too wide shrinks, down to a minimum size; a number then
// takes its compact form ("1.2M"); anything else is cut to one line ending in "…". A box
// made for several lines wraps at word breaks, shrinks until the lines fit its height, and
// cuts the last line that fits the same way.

#include <string>

#include "platform/text_metrics.h"

namespace platform {

struct FittedText {
  std::string text;      // what is drawn: lines joined by '\n'
  float fontSize = 0;    // the size it is drawn at
  int lines = 0;         // 0 for an empty text
  float width = 0;       // the widest line, layout units
  float height = 0;      // lines × line height
  bool shortened = false;  // cut with "…" or made compact
};

// Smallest size a label shrinks to: 60 % of its own, not under 16 units (nor over its own).
float MinimumFontSize(float fontSize);
// Whether a box of that height was made for more than one line at that size.
bool BoxTakesSeveralLines(float boxHeight, float fontSize, bool bold, TextMetrics& metrics);

// `wrap`: the label may break lines (it then does so only when its box takes several).
FittedText FitText(const std::string& text, float fontSize, bool bold, float boxWidth, float boxHeight, bool wrap,
                   TextMetrics& metrics);

}  // namespace platform
