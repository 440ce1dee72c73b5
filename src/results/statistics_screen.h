#pragma once
// The statistics screen: a tab per row of the statistics (the five modes and the daily
// puzzle), the six figures of the row picked and a plot of its last 30 scores, one bar per
// game, oldest on the left, drawn as the screen's own pictures. Opened from the menu
// (pushed on the window stack: its back button and the back key close it).

#include <string>
#include <vector>

#include "persistence/play_statistics.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/weak.h"

namespace results {

class StatisticsScreen : public platform::Component {
 public:
  const char* typeName() const override { return "StatisticsScreen"; }

  static StatisticsScreen* instance;

  platform::Weak<platform::Object> plot;    // the plot's well; the bars become its children
  std::vector<platform::Color> barColors;   // per row, in persistence::kStatsRows order

  // Shows a row ("classic", ..., "daily"); an unknown name is ignored.
  void showRow(const std::string& row);
  const std::string& rowShowing() const { return row_; }

  // "1:05:09", "12:30", "0:07": time played as the screen writes it.
  static std::string DurationText(long long seconds);

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void showFigures(const persistence::PlayStats& stats);
  void showPlot(const persistence::PlayStats& stats, platform::Color colour);
  void close();
  std::string row_;
};

}  // namespace results
