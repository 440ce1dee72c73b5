#include "platform/text_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/number_format.h"

namespace platform {
namespace {

// Measured widths are taken 2 % wider: the renderer's glyphs at other pixel sizes may
// round a little wider than the measure's.
constexpr float kSafety = 1.02f;
constexpr const char* kEllipsis = "\xE2\x80\xA6";

struct Measure {
  TextMetrics& metrics;
  float size;
  bool bold;
  float width(std::string_view s) const { return metrics.lineWidth(s, size, bold) * kSafety; }
  float lineHeight() const { return metrics.lineHeight(size, bold); }
};

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(sep, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? "" : s.substr(start);
}

// Greedy word wrap of each paragraph to `width`. A word wider than the box keeps a line
// of its own (the caller sees it is too wide).
std::vector<std::string> Wrap(const std::string& text, float width, const Measure& m) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : Split(text, '\n')) {
    std::string current;
    for (const std::string& word : Split(paragraph, ' ')) {
      if (word.empty()) continue;
      std::string candidate = current.empty() ? word : current + " " + word;
      if (current.empty() || m.width(candidate) <= width) {
        current = std::move(candidate);
      } else {
        lines.push_back(current);
        current = word;
      }
    }
    lines.push_back(current);
  }
  return lines;
}

// The longest start of `line` that fits `width` with "…" after it.
std::string Ellipsize(const std::string& line, float width, const Measure& m) {
  if (m.width(line) <= width) return line;
  std::vector<size_t> ends;  // byte offsets where a code point ends
  for (size_t i = 1; i <= line.size(); ++i)
    if (i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ends.push_back(i);
  size_t lo = 0, hi = ends.size();  // how many code points are kept: lo fits, hi may not
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (m.width(Trimmed(line.substr(0, ends[mid - 1])) + kEllipsis) <= width) lo = mid;
    else hi = mid - 1;
  }
  return (lo == 0 ? std::string() : Trimmed(line.substr(0, ends[lo - 1]))) + kEllipsis;
}

float Widest(const std::vector<std::string>& lines, const Measure& m) {
  float w = 0;
  for (const std::string& l : lines) w = std::max(w, m.width(l) / kSafety);
  return w;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

FittedText Result(std::vector<std::string> lines, const Measure& m, bool shortened) {
  FittedText f;
  f.width = Widest(lines, m);
  f.lines = int(lines.size());
  f.height = float(lines.size()) * m.lineHeight();
  f.text = Joined(lines);
  f.fontSize = m.size;
  f.shortened = shortened;
  return f;
}

// The sizes tried, largest first: the label's own, then down in steps of 1 unit.
std::vector<float> Sizes(float fontSize) {
  std::vector<float> sizes;
  const float minimum = MinimumFontSize(fontSize);
  for (float s = fontSize; s > minimum; s = std::floor(s - 0.5f)) sizes.push_back(s);
  sizes.push_back(minimum);
  return sizes;
}

}  // namespace

float MinimumFontSize(float fontSize) { return std::min(fontSize, std::max(16.0f, std::round(fontSize * 0.6f))); }

bool BoxTakesSeveralLines(float boxHeight, float fontSize, bool bold, TextMetrics& metrics) {
  return boxHeight >= 1.8f * metrics.lineHeight(fontSize, bold);
}

FittedText FitText(const std::string& text, float fontSize, bool bold, float boxWidth, float boxHeight, bool wrap,
                   TextMetrics& metrics) {
  if (text.empty()) return FittedText{"", fontSize, 0, 0, 0, false};
  const bool severalLines = wrap && BoxTakesSeveralLines(boxHeight, fontSize, bold, metrics);
  if (boxWidth <= 0) {  // a label with no box of its own: drawn as written
    Measure m{metrics, fontSize, bold};
    return Result(Split(text, '\n'), m, false);
  }
  const std::vector<float> sizes = Sizes(fontSize);
  if (!severalLines) {
    // One line: the text's own line breaks become spaces.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    for (float s : sizes) {
      Measure m{metrics, s, bold};
      if (m.width(line) <= boxWidth) return Result({line}, m, false);
    }
    Measure m{metrics, sizes.back(), bold};
    if (auto number = ReadGroupedNumber(line)) {
      std::string compact = CompactNumber(*number);
      for (float s : sizes) {
        Measure at{metrics, s, bold};
        if (at.width(compact) <= boxWidth) return Result({compact}, at, true);
      }
      return Result({Ellipsize(compact, boxWidth, m)}, m, true);
    }
    return Result({Ellipsize(line, boxWidth, m)}, m, true);
  }
  for (float s : sizes) {
    Measure m{metrics, s, bold};
    std::vector<std::string> lines = Wrap(text, boxWidth, m);
    bool fitsWide = std::all_of(lines.begin(), lines.end(), [&](auto& l) { return m.width(l) <= boxWidth; });
    if (fitsWide && float(lines.size()) * m.lineHeight() <= boxHeight * kSafety) return Result(lines, m, false);
  }
  // At the smallest size: the lines that fit the box, the last one cut.
  Measure m{metrics, sizes.back(), bold};
  std::vector<std::string> lines = Wrap(text, boxWidth, m);
  size_t room = std::max<size_t>(1, size_t(std::floor(boxHeight * kSafety / m.lineHeight())));
  bool cut = lines.size() > room;
  std::string rest;
  if (cut) {
    for (size_t i = room - 1; i < lines.size(); ++i) rest += (i >= room ? " " : "") + lines[i];
    lines.resize(room);
    lines.back() = rest;
  }
  bool shortened = cut;
  for (std::string& l : lines) {
    std::string e = Ellipsize(l, boxWidth, m);
    shortened = shortened || e != l;
    l = std::move(e);
  }
  return Result(lines, m, shortened);
}

}  // namespace platform
