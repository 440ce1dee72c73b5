/*
 * Runs the daily board panel from opening to fade-out. Awake claims the single instance and
 * connects the ways to close, then Start hides the rows, shows the spinner and sends the request.
 * The reply arrives in show, which fills the rows or puts up a message. Closing fades the panel
 * and destroys it at the end, so both the reply and the fade reach it through weak references.
 */
#include "online/daily_board_panel.h"

#include "online/display_name.h"
#include "online/fb_controller.h"
#include "online/loading_spinner.h"
#include "platform/i18n.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/services/calendar.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/daily_puzzle.h"
#include "shell/game_controller.h"

namespace online {

using platform::Object;
using platform::Weak;
namespace tween = platform::tween;

DailyBoardPanel* DailyBoardPanel::instance = nullptr;

namespace {

constexpr float kOpenSeconds = 0.3f;

// The messages, one place each.
constexpr const char* kOffline = platform::N_("The board is out of reach. Your try is kept and goes up later.");
constexpr const char* kNobodyYet = platform::N_("Nobody is on today's board yet. Be the first!");
constexpr const char* kLogIn = platform::N_("Log in to get your place on the board");
constexpr const char* kNoTry = platform::N_("Play today's puzzle to get your place");
constexpr const char* kYou = platform::N_("You");

// A row without this child, or a child without a text widget, is left as it is, so a layout may
// omit a column.
void SetLabel(Object& row, const char* path, const std::string& text) {
  Object* o = row.find(path);
  if (auto* t = o ? o->get<platform::Text>() : nullptr) t->setText(text);
}

void ShowPlace(Object& row, const std::string& rank, const std::string& name, const std::string& points) {
  SetLabel(row, "txt_rank", rank);
  SetLabel(row, "txt_name", name);
  SetLabel(row, "txt_points", points);
  row.setActive(true);
}

bool LoggedIn() { return fbController::instance && fbController::instance->isFacebookState; }

}  // namespace

void DailyBoardPanel::load(const platform::Properties& props) {
  // Emptying the list first keeps a repeated load from adding the same rows twice.
  rows.clear();
  for (Object* o : props.objects("rows")) rows.emplace_back(o);
  ownRow = props.object("ownRow");
  loadingSymbol = props.object("loadingSymbol");
  panel = props.object("panel");
  if (Object* o = props.object("message")) message = o->get<platform::Text>();
  if (Object* o = props.object("day")) day = o->get<platform::Text>();
  closeButtons.clear();
  for (Object* o : props.objects("closeButtons")) closeButtons.emplace_back(o);
}

void DailyBoardPanel::Awake() {
  // One board at a time: a newer one replaces the older.
  if (instance && instance != this) Object::Destroy(&instance->object());
  instance = this;
  for (auto& ref : closeButtons)
    if (Object* o = ref.get())
      if (auto* b = o->get<platform::Button>()) b->addListener([this] { close(); });
  backKey_ = shell::GameController::hooks.closeDailyBoard.connect([this] {
    close();
    return true;
  });
}

void DailyBoardPanel::Start() {
  // The label and the request share this one value, so they name the same day even if midnight
  // passes in between.
  const std::string today = shell::daily::DayText(platform::Today());
  if (platform::Text* t = day.get()) t->setText(today);
  for (auto& row : rows)
    if (Object* r = row.get()) r->setActive(false);
  if (Object* own = ownRow.get()) own->setActive(false);
  if (platform::Text* t = message.get()) t->object().setActive(false);
  showLoading(true);
  if (Object* p = panel.get()) {
    // The panel starts at 85 % of its size and grows to full size in 0.3 seconds; the OutBack
    // curve overshoots slightly before it settles.
    p->rect().setLocalScale(0.85f);
    tween::Pop(*p, 1.0f, kOpenSeconds).setEase(platform::Ease::OutBack);
  }
  // The player may close the panel before the server answers; the reply then finds no panel and
  // does nothing.
  Weak<DailyBoardPanel> self(this);
  RequestDailyBoard(today, [self](std::optional<DailyBoard> board) {
    if (DailyBoardPanel* me = self.get()) me->show(board);
  });
}

void DailyBoardPanel::OnDestroy() {
  // A replaced panel may be destroyed after its successor has registered; the test keeps it from
  // clearing the successor's entry.
  if (instance == this) instance = nullptr;
}

void DailyBoardPanel::show(const std::optional<DailyBoard>& board) {
  showLoading(false);
  // The rows and the own row stay hidden as Start left them, so the message stands alone.
  if (!board) return showMessage(kOffline);
  for (size_t i = 0; i < rows.size(); ++i) {
    Object* row = rows[i].get();
    if (!row) continue;
    // The layout sets how many places are visible: with 10 rows and 4 places, rows 0 to 3 are
    // filled and 4 to 9 hidden, while places beyond the last row are not shown.
    if (i >= board->top.size()) {
      row->setActive(false);
      continue;
    }
    const DailyPlace& p = board->top[i];
    ShowPlace(*row, std::to_string(p.rank), ShownName(p.name), platform::GroupedNumber(p.score));
  }
  // There is no return here, because the own row below still has its place or hint to show.
  if (board->top.empty()) showMessage(kNobodyYet);
  Object* own = ownRow.get();
  if (!own) return;
  if (board->own) {
    ShowPlace(*own, std::to_string(board->own->rank), platform::Tr(kYou), platform::GroupedNumber(board->own->score));
  } else {
    // The own row carries the hint instead of a place.
    ShowPlace(*own, "", platform::Tr(LoggedIn() ? kNoTry : kLogIn), "");
  }
}

void DailyBoardPanel::close() {
  // A close button and the back key can both arrive during the 0.3 second fade; only the first
  // call plays the click and starts the fade.
  if (closing_) return;
  closing_ = true;
  shell::PlayButtonClick();
  platform::FadeGroup& group = object().getOrAdd<platform::FadeGroup>();
  group.setInteractable(false);
  Weak<DailyBoardPanel> self(this);
  tween::Fade(group, 0, kOpenSeconds).onComplete([self] {
    if (DailyBoardPanel* me = self.get()) Object::Destroy(&me->object());
  });
}

void DailyBoardPanel::showLoading(bool shown) { ShowLoadingSpinner(loadingSymbol.get(), shown); }

// Translation happens here, so callers pass the English constants as they are.
void DailyBoardPanel::showMessage(const std::string& english) {
  platform::Text* t = message.get();
  if (!t) return;
  t->setText(platform::Tr(english));
  t->object().setActive(true);
}

}  // namespace online
