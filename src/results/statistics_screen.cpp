/*
 * Shows the stored play statistics one row at a time, as figures and a bar plot. Awake wires the
 * tabs and the close button, and both a tab press and Start lead to showRow, which marks the tab,
 * loads the row's statistics and passes them to showFigures and showPlot. Widgets are looked up by
 * name each time, and those the layout lacks are skipped. Tab names, titles and bar colours all
 * depend on persistence::kStatsRows, so a new row needs an entry in each.
 */
#include "results/statistics_screen.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"

namespace results {

using platform::Object;
using platform::Vec2;

StatisticsScreen* StatisticsScreen::instance = nullptr;

namespace {

// The screen's words, one place each.
namespace text {
// The keys are the stored row names, not what the player reads: "timer" is shown as "Survival". An
// unknown row gives an empty title.
const char* RowTitle(const std::string& row) {
  if (row == "classic") return "Classic";
  if (row == "plus") return "Plus";
  if (row == "hexa") return "Hexa";
  if (row == "bomb") return "Bomb";
  if (row == "timer") return "Survival";
  if (row == "daily") return "Daily Puzzle";
  return "";
}
constexpr const char* kNoGames = "No games yet";
}  // namespace text

// Kept between neighbouring bars, and also below and above them inside the well.
constexpr float kBarGap = 4;
constexpr float kMinBar = 6;  // a score of 0 still shows as a sliver

// Unlike SetLabel, writes to the child "txt_value" of the named object, not to the object itself.
void SetValue(Object& root, const char* figure, const std::string& value) {
  Object* o = root.findDeep(figure);
  Object* v = o ? o->find("txt_value") : nullptr;
  if (auto* t = v ? v->get<platform::Text>() : nullptr) t->setText(value);
}

void SetLabel(Object& root, const char* name, const std::string& value) {
  if (Object* o = root.findDeep(name))
    if (auto* t = o->get<platform::Text>()) t->setText(value);
}

// Returns the number of rows when the name is unknown; showRow tests for that value.
size_t RowIndex(const std::string& row) {
  for (size_t i = 0; i < persistence::kStatsRows.size(); ++i)
    if (row == persistence::kStatsRows[i]) return i;
  return persistence::kStatsRows.size();
}

}  // namespace

// Hours appear only when there are some, and the leading part is not padded: 3909 seconds give 1
// hour, 65 % 60 = 5 minutes and 9 seconds, "1:05:09". A negative time counts as 0 and gives
// "0:00".
std::string StatisticsScreen::DurationText(long long seconds) {
  seconds = std::max(0LL, seconds);
  const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  if (h > 0) return std::to_string(h) + ":" + two(m) + ":" + two(s);
  return std::to_string(m) + ":" + two(s);
}

void StatisticsScreen::load(const platform::Properties& props) {
  plot = props.object("plot");
  barColors = props.colors("barColors");
}

void StatisticsScreen::Awake() {
  instance = this;
  for (const char* row : persistence::kStatsRows) {
    Object* tab = object().findDeep(std::string("tab_") + row);
    if (auto* b = tab ? tab->get<platform::Button>() : nullptr)
      b->addListener([this, name = std::string(row)] {
        shell::AudioManager::instance().PlayButtonClick();
        showRow(name);
      });
  }
  if (Object* back = object().findDeep("btn_close"))
    if (auto* b = back->get<platform::Button>()) b->addListener([this] { close(); });
}

void StatisticsScreen::Start() {
  // A row picked before Start is kept; otherwise the first one opens.
  if (row_.empty()) showRow(persistence::kStatsRows[0]);
}

void StatisticsScreen::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void StatisticsScreen::close() {
  // A refused press neither clicks nor closes.
  if (!platform::Runtime::current().inputGatePass(0.5f)) return;
  shell::AudioManager::instance().PlayButtonClick();
  // The stack closes its top window as the back key does.
  if (auto* stack = shell::GameController::instance; stack && stack->PeekWindow() == &object())
    stack->OnBackButtonPressed();
  else
    Object::Destroy(&object());
}

void StatisticsScreen::showRow(const std::string& row) {
  const size_t index = RowIndex(row);
  // Leaves before anything changes, so an unknown name keeps the current row on screen.
  if (index == persistence::kStatsRows.size()) return;
  row_ = row;
  for (const char* name : persistence::kStatsRows) {
    Object* tab = object().findDeep(std::string("tab_") + name);
    if (!tab) continue;
    const bool showing = row == name;
    if (Object* cover = tab->find("img_cover")) cover->setActive(showing);
    // The tab on show cannot be pressed again, so its plot is not rebuilt for nothing.
    if (auto* b = tab->get<platform::Button>()) b->setInteractable(!showing);
  }
  SetLabel(object(), "txt_row", text::RowTitle(row));
  // Read afresh at each showing, so games stored since the last look are included.
  const persistence::PlayStats stats = persistence::LoadStats(row);
  showFigures(stats);
  // A layout with fewer colours than rows gets white bars for the remaining rows.
  showPlot(stats, index < barColors.size() ? barColors[index] : platform::Color::White());
}

void StatisticsScreen::showFigures(const persistence::PlayStats& s) {
  Object& root = object();
  SetValue(root, "stat_games", platform::GroupedNumber(s.games));
  SetValue(root, "stat_best", platform::GroupedNumber(s.best));
  SetValue(root, "stat_average", platform::GroupedNumber(s.averageOfLast()));
  SetValue(root, "stat_lines", platform::GroupedNumber(s.lines));
  SetValue(root, "stat_combo", std::to_string(s.longestCombo));
  SetValue(root, "stat_time", DurationText(s.seconds));
}

void StatisticsScreen::showPlot(const persistence::PlayStats& s, platform::Color colour) {
  Object* well = plot.get();
  if (!well) return;
  // Clears the previous row's bars. Counting down keeps the remaining indices valid even if a
  // child leaves the list at once.
  for (size_t i = well->childCount(); i-- > 0;) Object::Destroy(well->child(i));
  const int most = s.scores.empty() ? 0 : *std::max_element(s.scores.begin(), s.scores.end());
  SetLabel(object(), "txt_plotMax", platform::GroupedNumber(most));
  if (Object* empty = object().findDeep("txt_empty")) {
    empty->setActive(s.scores.empty());
    if (auto* t = empty->get<platform::Text>()) t->setText(text::kNoGames);
  }
  const Vec2 size = well->rect().size();
  // The width is shared among the full number of kept scores, not those present, so bars keep
  // their width and a short history fills only the left part. With 30 kept scores, a well 600 wide
  // gives slots of 20 and bars of 16.
  const float slot = size.x / float(persistence::PlayStats::kKeptScores);
  const float top = size.y - 2 * kBarGap;
  for (size_t i = 0; i < s.scores.size(); ++i) {
    // Heights are relative to the best score in the plot: with a top of 200 and a best of 1000, a
    // score of 250 stands 50 high. If all scores are 0, the division is skipped and each bar gets
    // the minimum.
    const float height = std::max(kMinBar, most > 0 ? top * float(s.scores[i]) / float(most) : kMinBar);
    Object* bar = Object::Create("bar_" + std::to_string(i), well);
    auto* img = bar->add<platform::Image>();
    img->setSprite("ui/white");
    img->setColor(colour);
    img->setRaycastTarget(false);
    // Bars stand on the well's floor, left to right, and grow in.
    bar->rect().setPivot({0.5f, 0});
    bar->rect().setSize({slot - kBarGap, height});
    bar->rect().setLocalPosition({-size.x / 2 + slot * (float(i) + 0.5f), -size.y / 2 + kBarGap});
    // The pivot is at the bar's foot, so scaling the height from 0 to 1 makes it rise from the
    // floor.
    bar->rect().setLocalScale(Vec2{1, 0});
    platform::tween::Scale(*bar, Vec2{1, 1}, 0.3f).setDelay(0.01f * float(i)).setEase(platform::Ease::OutBack);
  }
}

}  // namespace results
