// The house rule for text in a box, measured with the game's own font, and the number
// forms labels show.

#include <gtest/gtest.h>

#include <climits>

#include "platform/number_format.h"
#include "platform/text_fit.h"
#include "platform/text_metrics.h"

namespace {

using platform::FitText;

// Each row gives a value, its grouped text and its compact text. Compacting drops digits instead
// of rounding, so 1,250,000 becomes 1.2M and -1,999,999 stays at -1.9M. Six digits or fewer keep
// the grouped form in both columns.
TEST(NumberFormat, GroupsThousandsAndCompactsPastSixDigits) {
  struct Case { long long value; const char* grouped; const char* compact; };
  for (const Case& c : {Case{0, "0", "0"}, Case{999, "999", "999"}, Case{1000, "1,000", "1,000"},
                        Case{12500, "12,500", "12,500"}, Case{999999, "999,999", "999,999"},
                        Case{1000000, "1,000,000", "1M"}, Case{1250000, "1,250,000", "1.2M"},
                        Case{-1999999, "-1,999,999", "-1.9M"}, Case{3400000000, "3,400,000,000", "3.4B"},
                        Case{LLONG_MIN, "-9,223,372,036,854,775,808", "-9,223,372T"}}) {
    // The LLONG_MIN row matters here: its magnitude does not fit in a long long, so neither
    // writing it nor reading it back may rely on negating the value.
    EXPECT_EQ(platform::GroupedNumber(c.value), c.grouped);
    EXPECT_EQ(platform::CompactNumber(c.value), c.compact);
    EXPECT_EQ(platform::ReadGroupedNumber(c.grouped), c.value) << "what is shown reads back";
  }
  // Every entry breaks one rule of the grouped form: no digits at all, a short group, a leading
  // comma, a group of four, a space as separator, the compact form, a plus sign, a trailing comma.
  for (const char* bad : {"", "1,2", ",100", "1,0000", "12 500", "1.2M", "+5", "1,000,"})
    EXPECT_FALSE(platform::ReadGroupedNumber(bad)) << bad;
}

class TextFitTest : public ::testing::Test {
 protected:
  // The same metrics object goes into FitText and into width() below, so a fitted width can be
  // compared with a direct measurement.
  platform::TextMetrics& metrics = platform::CurrentTextMetrics();
  float width(const std::string& s, float size, bool bold = true) { return metrics.lineWidth(s, size, bold); }
};

TEST_F(TextFitTest, ShortTextKeepsItsSizeOnOneLine) {
  auto f = FitText("12,500", 40, true, 200, 50, true, metrics);
  EXPECT_EQ(f.text, "12,500");
  EXPECT_EQ(f.fontSize, 40);
  EXPECT_EQ(f.lines, 1);
  EXPECT_FALSE(f.shortened);
  EXPECT_NEAR(f.width, width("12,500", 40), 0.01f);
}

TEST_F(TextFitTest, AOneLineBoxNeverWrapsAndTheTextStaysInside) {
  // The flag shrinks expects a size below the requested one, and cut expects text to be dropped as
  // well. Both rows that are cut also shrink.
  struct Case { const char* text; float size, w, h; bool shrinks, cut; };
  for (const Case& c : {Case{"Signed in", 32, 130, 44, true, false},
                        Case{"Signed in as Alexandra Konstantinopoulou", 28, 220, 40, true, true},
                        Case{"Choose a piece to cut down to one cell", 30, 640, 60, true, false},
                        Case{"Wonderful", 30, 20, 40, true, true}}) {
    SCOPED_TRACE(c.text);
    auto f = FitText(c.text, c.size, true, c.w, c.h, true, metrics);
    EXPECT_EQ(f.lines, 1);
    EXPECT_LE(f.width, c.w);
    EXPECT_LE(f.height, c.h);
    EXPECT_EQ(f.fontSize < c.size, c.shrinks);
    // Shrinking stops at this floor, and only then is text cut. "Wonderful" in a box 20 wide is
    // still too long there, so it loses letters.
    EXPECT_GE(f.fontSize, platform::MinimumFontSize(c.size));
    EXPECT_EQ(f.shortened, c.cut);
    // The three bytes are the UTF-8 form of the ellipsis character, which must appear exactly when
    // text was cut.
    EXPECT_EQ(f.text.ends_with("\xE2\x80\xA6"), c.cut) << f.text;
  }
}

TEST_F(TextFitTest, ANumberTooLongForItsBoxTakesItsCompactForm) {
  auto f = FitText("12,345,678", 40, true, 90, 50, false, metrics);
  // 12,345,678 loses its last digits to become 12.3M, and that counts as shortened although no
  // ellipsis is added.
  EXPECT_EQ(f.text, "12.3M");
  EXPECT_TRUE(f.shortened);
  EXPECT_LE(f.width, 90);
}

TEST_F(TextFitTest, ATallBoxWrapsAtWordsAndShrinksUntilTheLinesFit) {
  const std::string body = "Fill rows and columns to clear them. The game ends when no piece fits.";
  auto roomy = FitText(body, 28, false, 520, 140, true, metrics);
  EXPECT_GE(roomy.lines, 2);
  EXPECT_EQ(roomy.fontSize, 28);
  // Height gets a tolerance of two percent, so 142.8 is the limit for a box of 140.
  EXPECT_LE(roomy.height, 140 * 1.02f);
  for (size_t at = roomy.text.find('\n'); at != std::string::npos; at = std::string::npos)
    EXPECT_NE(roomy.text[at - 1], ' ') << "lines break at word boundaries without trailing spaces";

  auto tight = FitText(body, 28, false, 300, 70, true, metrics);
  EXPECT_LT(tight.fontSize, 28);
  EXPECT_LE(tight.height, 70 * 1.02f);
  EXPECT_LE(tight.width, 300);

  // Three copies of the text overflow this box even at the smallest size, which forces the cut
  // after wrapping and shrinking have done what they can.
  auto hopeless = FitText(body + " " + body + " " + body, 28, false, 200, 70, true, metrics);
  EXPECT_TRUE(hopeless.shortened);
  EXPECT_LE(hopeless.height, 70 * 1.02f);
  EXPECT_TRUE(hopeless.text.ends_with("\xE2\x80\xA6"));
}

}  // namespace
