/*
 * Keeps one shared text measure, made on first request and replaceable, and supplies the estimate
 * used when no font can be opened.
 */
#include "platform/text_metrics.h"

#include "platform/log.h"

namespace platform {
namespace {

std::shared_ptr<TextMetrics>& Slot() {
  static std::shared_ptr<TextMetrics> metrics;
  return metrics;
}

// UTF-8 continuation bytes look like 10xxxxxx, so counting the others counts code points.
size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

TextMetrics& CurrentTextMetrics() {
  std::shared_ptr<TextMetrics>& metrics = Slot();
  if (!metrics) {
    metrics = MakeTtfTextMetrics();
    if (!metrics) {
      log::error("text: no font to measure with; labels fit their text by an estimate");
      metrics = std::make_shared<EstimatedTextMetrics>();
    }
  }
  return *metrics;
}

// References from CurrentTextMetrics must not be kept across this call: the slot gives up its
// share of the old object.
void SetTextMetrics(std::shared_ptr<TextMetrics> metrics) { Slot() = std::move(metrics); }

float EstimatedTextMetrics::lineWidth(std::string_view text, float fontSize, bool bold) {
  return float(CodePoints(text)) * fontSize * (bold ? 0.66f : 0.62f);
}

float EstimatedTextMetrics::lineHeight(float fontSize, bool) { return fontSize * 1.17f; }

}  // namespace platform
