/*
 * Fills a leaderboard from one server reply per mode and shows it through a fixed pool of rows
 * that scrolling recycles. A mode change resets the pool and sends a request; the reply first
 * places the player's own row, then pops the list rows in, and scrolling stays disabled until that
 * fill ends. The order of childList, the rank texts on the rows and lastPosY together describe the
 * visible part of the list and have to stay in step. The own row is either pinned to the panel or
 * docked among the list rows.
 */
#include "online/rank_panel.h"

#include "online/display_name.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "online/fb_controller.h"
#include "online/loading_spinner.h"
#include "platform/i18n.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/number_format.h"
#include "platform/number_text.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_config.h"

namespace online {

using json = platform::Json;
using platform::Ease;
using platform::Object;
using platform::Vec2;
using platform::Weak;
namespace tween = platform::tween;

namespace {

constexpr float kRowPopSeconds = 0.3f;     // a row popping in while the list fills
constexpr float kRowStepSeconds = 0.1f;    // between two rows popping in
constexpr float kRecycledPopSeconds = 0.2f;
constexpr float kDisabledArrowAlpha = 0.35f;
// Positions compared across parents pick up rounding; this much still counts as level.
constexpr float kLevelTolerance = 0.01f / platform::RectTransform::kLayoutUnitsPerWorldUnit;

// A reply value as the list shows it: text without quotes, anything else as JSON text.
std::string TextOf(const json* entry, const char* key) {
  if (!entry || !entry->is_object()) return "";
  auto it = entry->find(key);
  if (it == entry->end()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// A score as the list shows it: grouped ("31,375") when it is a whole number.
std::string ShownScore(const std::string& score) {
  const std::optional<long long> value = platform::ReadGroupedNumber(score);
  return value ? platform::GroupedNumber(*value) : score;
}

platform::Text* LabelAt(const Object& from, const char* path) {
  Object* o = from.find(path);
  return o ? o->get<platform::Text>() : nullptr;
}

void SetLabel(const Object& from, const char* path, const std::string& text) {
  if (platform::Text* label = LabelAt(from, path)) label->setText(text);
}

// The rank text doubles as the row's state: recycling and the own-row search read it back. A
// missing row or label gives "", which holds no number.
std::string RankTextOf(const Object* row) {
  platform::Text* label = row ? LabelAt(*row, "txt_rank") : nullptr;
  return label ? label->text() : "";
}

template <class T>
T* ComponentAt(const platform::Properties& props, const char* key) {
  Object* o = props.object(key);
  return o ? o->get<T>() : nullptr;
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------

void RankPanel::load(const platform::Properties& props) {
  gapY = props.number("gapY", gapY);
  singleRankHeight = props.number("singleRankHeight", singleRankHeight);
  maxSizeChild = props.integer("maxSizeChild", maxSizeChild);
  showPageCount = props.integer("showPageCount", showPageCount);
  perTurnAddCount = props.integer("perTurnAddCount", perTurnAddCount);
  // scrollListener divides by gapY and takes remainders with it, so zero must not get through.
  if (gapY <= 0) {
    platform::log::error("leaderboard: gapY {} is not positive, using 75", gapY);
    gapY = 75;
  }
  myRank = props.object("myRank");
  theScrollView = ComponentAt<platform::ScrollView>(props, "theScrollView");
  theContent = props.object("theContent");
  loadingSymbol = props.object("loadingSymbol");
  facebookPanel = props.object("facebookPanel");
  if (props.has("topThreeSprites")) topThreeSprites = props.texts("topThreeSprites");
  modeTextTrans = ComponentAt<platform::Text>(props, "modeTextTrans");
  leftBtn = ComponentAt<platform::Button>(props, "leftBtn");
  rightBtn = ComponentAt<platform::Button>(props, "rightBtn");

  buttons_.clear();
  const platform::Properties wiring = props.group("buttons");
  for (const std::string& operation : wiring.keys())
    for (Object* button : wiring.objects(operation)) buttons_[operation].push_back(button);
}

void RankPanel::Awake() {
  if (platform::Button* left = leftBtn.get()) left->addListener([this] { switchPage(true); });
  if (platform::Button* right = rightBtn.get()) right->addListener([this] { switchPage(false); });
  for (auto& [operation, list] : buttons_) {
    for (auto& ref : list) {
      Object* o = ref.get();
      auto* button = o ? o->get<platform::Button>() : nullptr;
      if (!button) {
        platform::log::error("leaderboard: \"{}\" wiring names an object without a button", operation);
      } else if (operation == "HideRankPanel") {
        button->addListener([this] { HideRankPanel(); });
      } else if (operation == "LoginFaceBook") {
        button->addListener([this] { LoginFaceBook(); });
      } else {
        platform::log::error("leaderboard: no operation \"{}\" for button {}", operation, o->name());
      }
    }
  }
  setArrow(leftBtn.get(), modeTextIndex > 0);
  setArrow(rightBtn.get(), modeTextIndex < kTabCount - 1);
}

void RankPanel::Start() {
  panelSettings();
  phraseData(rankDataMode::CLASSIC);
}

// Takes the content's children, in order, as the row pool. This runs before the own row can be
// docked; docking puts that row under the same content, where a later collection would count it as
// a pool row.
void RankPanel::panelSettings() {
  if (Object* own = myRank.get()) own->rect().setLocalScale(0);
  childList.clear();
  if (Object* content = theContent.get()) {
    for (size_t i = 0; i < content->childCount(); ++i) {
      Object* row = content->child(i);
      row->rect().setLocalScale(0);
      childList.emplace_back(row);
    }
  }
  if (platform::ScrollView* scroll = theScrollView.get()) {
    scroll->addListener([this](Vec2) { scrollListener(); });
    // Recycling reads rank texts that only a fill provides, so scrolling waits until delayInit
    // enables it.
    scroll->setEnabled(false);
  }
  if (loggedIn())
    if (Object* invitation = facebookPanel.get()) invitation->setActive(false);
}

// ---- requests --------------------------------------------------------------------------

bool RankPanel::loggedIn() const { return fbController::instance && fbController::instance->isFacebookState; }

std::string RankPanel::requestUserId() const {
  if (loggedIn())
    if (auto id = fbController::instance->GetServerID()) return *id;
  return shell::Config().guestUserId;
}

// Starts the load of one mode. The rows are hidden and reset at once, and a running fill is
// stopped so that it cannot go on popping rows in while the new request is under way.
void RankPanel::phraseData(rankDataMode mode) {
  showLoading(true);
  initChildInfo();
  if (filling_) StopRoutine(filling_);
  filling_ = 0;

  // A reply counts only if its serial is still the latest. If one mode goes out as request 5 and
  // the next as request 6, a late reply to 5 is dropped. The weak reference covers a panel
  // destroyed in the meantime.
  const int serial = ++requestSerial_;
  const platform::net::Fields query = {{"user_id", requestUserId()},
                                       {"skip", "0"},
                                       {"limit", std::to_string(kRequestLimit)},
                                       {"mode", std::to_string(static_cast<int>(mode))}};
  Weak<RankPanel> self(this);
  platform::net::Http().get(platform::net::BuildUrl(shell::Config().profileServer, "/rank/b2rank", query),
                            [self, serial](const platform::net::HttpResponse& reply) {
                              RankPanel* me = self.get();
                              if (me && serial == me->requestSerial_) me->onReply(reply);
                            });
}

void RankPanel::onReply(const platform::net::HttpResponse& reply) {
  if (reply.networkError) {
    platform::log::error("leaderboard: the request failed: {}", reply.error);
    return showFailure();
  }
  platform::log::info("dataStr {}", reply.body);
  if (!reply.ok()) {
    platform::log::error("leaderboard: the server answered {}", reply.status);
    return showFailure();
  }
  json data = platform::ParseJson(reply.body);
  if (data.is_discarded() || !data.is_object() || !data.contains("data") || !data["data"].is_array()) {
    platform::log::error("leaderboard: the reply is not a leaderboard (no \"data\" list)");
    return showFailure();
  }
  // Stored first, because initMyRank and delayInit both read it through entryAt. The own row is
  // placed while the pool still has its reset layout.
  currentJsonData = std::move(data);
  initMyRank();
  if (filling_) StopRoutine(filling_);
  filling_ = StartRoutine(delayInit());
}

void RankPanel::showFailure() {
  // The list stays empty and the scroll view disabled; the next mode tries again.
  currentJsonData = json();
  showLoading(false);
  hideOwnRow();
}

// Counts the places the list may show. The entry at index maxSizeChild is the player's own place
// and must not appear as a list row: with maxSizeChild 100, entries 0 to 99 are the list and entry
// 100 is the own one.
int RankPanel::listCount() const {
  if (!currentJsonData.is_object()) return 0;
  auto it = currentJsonData.find("data");
  if (it == currentJsonData.end() || !it->is_array()) return 0;
  return std::min(maxSizeChild, static_cast<int>(it->size()));
}

const json* RankPanel::entryAt(int index) const {
  if (!currentJsonData.is_object()) return nullptr;
  auto it = currentJsonData.find("data");
  if (it == currentJsonData.end() || !it->is_array() || index < 0 || index >= static_cast<int>(it->size()))
    return nullptr;
  return &(*it)[index];
}

// ---- the row pool ----------------------------------------------------------------------

void RankPanel::initChildInfo() {
  // Lays the pool out in its present order, which recycling may have rotated: with gapY 75,
  // childList[2] goes to y -150. Afterwards childList[k] is the row for rank k + 1, which
  // initMyRank relies on.
  for (size_t k = 0; k < childList.size(); ++k) {
    Object* row = childList[k].get();
    if (!row) continue;
    tween::KillTweensOf(*row);
    row->rect().setLocalScale(0);
    row->rect().setLocalPosition({0, -static_cast<float>(k) * gapY});
  }
  if (Object* content = theContent.get()) {
    content->rect().setAnchoredPosition({0, -0.01f});
    content->rect().setSize({content->rect().size().x, kResetContentHeight});
  }
  // Goes with the content being back at the top; an old value would make the next scroll step
  // recycle rows for a distance that was not scrolled.
  lastPosY = 0;
}

void RankPanel::showEntry(Object& row, const std::string& rank, int entryIndex) {
  const json* entry = entryAt(entryIndex);
  SetLabel(row, "txt_rank", rank);
  SetLabel(row, "txt_name", ShownName(TextOf(entry, "user_name")));
  SetLabel(row, "txt_points", ShownScore(TextOf(entry, "score")));
}

// Rank 2 takes topThreeSprites[1]. Other ranks, or a sprite list that is too short, hide the sign,
// which a recycled row may still show from its earlier place.
void RankPanel::showMedal(Object& row, int rank, const char* path) {
  Object* sign = row.find(path);
  if (!sign) return;
  const bool medal = rank >= 1 && rank <= 3 && static_cast<size_t>(rank) <= topThreeSprites.size();
  if (medal)
    if (auto* image = sign->get<platform::Image>()) image->setSprite(topThreeSprites[rank - 1]);
  sign->setActive(medal);
}

platform::Routine RankPanel::delayInit() {
  showLoading(false);
  const int count = listCount();
  if (count == 0) platform::log::info("leaderboard: the reply holds no places");
  for (size_t i = 0; i < childList.size(); ++i) {
    Object* row = childList[i].get();
    if (!row) continue;
    // Blanking the rank matters beyond looks: with no number on the last row, turnChildtoEnd has
    // nothing to continue from and moves no row.
    if (static_cast<int>(i) >= count) {
      // Fewer places than rows: the rest stays hidden and blank.
      SetLabel(*row, "txt_rank", "");
      SetLabel(*row, "txt_name", "");
      SetLabel(*row, "txt_points", "");
      continue;
    }
    showEntry(*row, TextOf(entryAt(static_cast<int>(i)), "rank"), static_cast<int>(i));
    showMedal(*row, static_cast<int>(i) + 1);
    tween::Scale(*row, 1, kRowPopSeconds).setEase(Ease::InOutBack);
    co_await platform::Seconds(kRowStepSeconds);
  }
  if (count > 0)
    if (platform::ScrollView* scroll = theScrollView.get()) scroll->setEnabled(true);
  filling_ = 0;
}

// Moves the top row below the last one and gives it the next place. If the last row shows 10, the
// moved row takes entry 10, counted from 0, and shows rank 11. The rotation at the end keeps
// childList in top-to-bottom order, since its front and back are read as the ends of the visible
// part.
void RankPanel::turnChildtoEnd(float y) {
  lastPosY = y;
  if (childList.empty()) return;
  Object* top = childList.front().get();
  Object* end = childList.back().get();
  const std::optional<int> n = platform::ParseNumber<int>(RankTextOf(end));
  if (!top || !end || !n) return;
  if (*n != maxSizeChild) {
    if (*n < 0 || *n >= listCount()) return;  // the reply ends here
    top->rect().setLocalPosition(end->rect().localPosition() - Vec2{0, gapY});
    showEntry(*top, std::to_string(*n + 1), *n);
    if (*n + 1 > 3)
      if (Object* sign = top->find("img_sign")) sign->setActive(false);
    tween::KillTweensOf(*top);
    top->rect().setLocalScale(0);
    tween::Scale(*top, 1, kRecycledPopSeconds).setEase(Ease::OutBack);
    std::rotate(childList.begin(), childList.begin() + 1, childList.end());
  } else if (myRankIndex > *n) {
    // The player is below the list: room under the last row for the pinned own row.
    if (Object* content = theContent.get())
      content->rect().setSize({content->rect().size().x, content->rect().size().y + gapY});
  }
}

// The reverse step: the last row moves above the first. If the first shows 4, the moved row takes
// entry 2, shows rank 3 and gets its medal. With rank 1 on top nothing moves and lastPosY stays as
// it was.
void RankPanel::turnChildtoTop(float y) {
  if (childList.empty()) return;
  Object* top = childList.front().get();
  Object* end = childList.back().get();
  const std::string topRank = RankTextOf(top);
  if (topRank == "1") return;
  const std::optional<int> m = platform::ParseNumber<int>(topRank);
  if (!top || !end || !m || *m < 2) return;
  lastPosY = y;
  end->rect().setLocalPosition(top->rect().localPosition() + Vec2{0, gapY});
  showEntry(*end, std::to_string(*m - 1), *m - 2);
  showMedal(*end, *m - 1);
  tween::KillTweensOf(*end);
  end->rect().setLocalScale(1);
  std::rotate(childList.rbegin(), childList.rbegin() + 1, childList.rend());
}

void RankPanel::addContent() {
  Object* content = theContent.get();
  Object* end = childList.empty() ? nullptr : childList.back().get();
  if (!content || !end) return;
  const float b = end->rect().localPosition().y;
  const Vec2 size = content->rect().size();
  // Row positions run downwards from 0, so -b is the last row's depth. With gapY and
  // singleRankHeight 75, height 750 and the last row at -675, the test is 675 <= 675 and the
  // content grows; perTurnAddCount 5 makes it 1125, capped at the height of maxSizeChild rows.
  if (size.y - singleRankHeight <= -b) {
    const float grown = std::min(size.y + gapY * static_cast<float>(perTurnAddCount), gapY * static_cast<float>(maxSizeChild));
    content->rect().setSize({size.x, grown});
  }
}

// Turns the distance scrolled since lastPosY into whole row steps, then grows the content and
// switches the own row between pinned and docked. Both step counts are taken before recycling
// changes lastPosY, so the own-row part still sees this event's movement.
void RankPanel::scrollListener() {
  Object* content = theContent.get();
  if (!content) return;
  const float y = content->rect().anchoredPosition().y;
  const int down = static_cast<int>((y - lastPosY) / gapY);
  const int up = static_cast<int>(std::ceil((lastPosY - y) / gapY));

  // Taking the remainder off again keeps lastPosY on a row boundary. With gapY 75, lastPosY 0 and
  // y 160, down is 2 and r is 10: two rows move and lastPosY ends at 150.
  if (down >= 1 && y <= kRecycleLimitY) {
    const float r = std::fmod(y - lastPosY, gapY);
    for (int i = 0; i < down; ++i) turnChildtoEnd(y);
    lastPosY -= r;
  }
  // Upward steps round up, so a row returns as soon as a gap opens above. From lastPosY 150 with y
  // 140, up is 1 and r is 10; turnChildtoTop sets 140, and taking off 65 leaves 75. Rank 1 on top
  // means the start of the list, hence 0.
  if (up >= 1 && y <= kRecycleLimitY && lastPosY > y) {
    const float r = std::fmod(lastPosY - y, gapY);
    for (int i = 0; i < up; ++i) turnChildtoTop(y);
    if (!childList.empty() && RankTextOf(childList.front().get()) == "1") lastPosY = 0;
    else lastPosY -= gapY - r;
  }
  addContent();

  Object* own = myRank.get();
  if (!own) return;
  // While the own row is pinned and its rank lies inside the list, a downward step looks for the
  // pool row with that rank. Once that row has risen to the pinned height, the own row docks onto
  // it, and the pinned position is kept for the way back.
  if (myRankVisible && myRankIndex <= maxSizeChild) {
    if (down < 1) return;
    const std::string wanted = std::to_string(myRankIndex);
    for (auto& ref : childList) {
      Object* row = ref.get();
      if (!row || RankTextOf(row) != wanted) continue;
      matchIndex = true;
      if (row->rect().worldPosition().y >= own->rect().worldPosition().y - kLevelTolerance) {
        positonFixed = own->rect().worldPosition();
        dockOwnRow(*row);
        matchone = row;
      }
      break;
    }
  } else if (matchone && own->rect().worldPosition().y <= positonFixed.y + kLevelTolerance) {
    // The docked row has sunk back to the stored height and is pinned again. Only docking during a
    // scroll sets matchone, so a row docked by initMyRank does not get here and simply scrolls
    // with the list.
    own->setParent(panel());
    own->rect().setWorldPosition(positonFixed);
    matchone.reset();
    matchIndex = false;
    pinOwnRow();
  }
}

// ---- the own row -----------------------------------------------------------------------

void RankPanel::initMyRank() {
  platform::log::info("init=MYRANK==");
  matchone.reset();
  matchIndex = false;
  myRankVisible = false;
  Object* own = myRank.get();
  if (!own) return;
  // A zero vector stands for a pinned position not recorded yet.
  if (positonFixed != Vec2{}) own->rect().setWorldPosition(positonFixed);
  if (!loggedIn()) return;

  const json* entry = entryAt(maxSizeChild);
  const std::optional<int> rank = entry && entry->is_object() && entry->contains("score")
                                      ? platform::ParseNumber<int>(TextOf(entry, "rank"))
                                      : std::nullopt;
  if (!rank || *rank < 1) {
    platform::log::error("leaderboard: the reply holds no own place at position {}", maxSizeChild);
    return hideOwnRow();
  }
  myRankIndex = *rank;

  if (myRankIndex > 3) {
    if (Object* sign = own->find("item_Rank/img_sign")) sign->setActive(false);
  } else {
    showMedal(*own, myRankIndex, "item_Rank/img_sign");
  }
  const std::string score = TextOf(entry, "score");
  SetLabel(*own, "item_Rank/txt_points", ShownScore(score));
  // A score of 0 shows the literal text "null" as the rank, while myRankIndex still decides where
  // the row goes.
  SetLabel(*own, "item_Rank/txt_rank", score == "0" ? "null" : std::to_string(myRankIndex));
  if (auto name = fbController::instance->GetUserName(); name && !name->empty())
    SetLabel(*own, "item_Rank/txt_name", ShownName(*name));

  own->rect().setLocalScale(1);
  // Needs no rank texts on the rows, because initChildInfo has put them in order: rank 3 is
  // childList[2]. A rank beyond showPageCount or the pool is pinned instead.
  const size_t listRow = static_cast<size_t>(myRankIndex - 1);
  Object* row = listRow < childList.size() ? childList[listRow].get() : nullptr;
  if (myRankIndex > showPageCount || !row) {
    pinOwnRow();
  } else {
    // Recorded before docking moves the row, so that a later load can put it back.
    if (positonFixed == Vec2{}) positonFixed = own->rect().worldPosition();
    dockOwnRow(*row);
  }
}

void RankPanel::hideOwnRow() {
  myRankIndex = -1;
  myRankVisible = false;
  matchone.reset();
  matchIndex = false;
  if (Object* own = myRank.get()) own->rect().setLocalScale(0);
}

// myRankVisible means pinned, not merely shown: it is set here and cleared by docking. Parent and
// anchors come first because the anchored position is measured from them.
void RankPanel::pinOwnRow() {
  Object* own = myRank.get();
  if (!own) return;
  myRankVisible = true;
  own->setParent(panel());
  own->rect().setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  own->rect().setAnchoredPosition(kPinnedPosition);
}

// The own row joins the list row's parent rather than the row itself, so it keeps its place in the
// list when the row beneath it is recycled for another rank.
void RankPanel::dockOwnRow(Object& onto) {
  Object* own = myRank.get();
  if (!own) return;
  own->setParent(onto.parent());
  own->rect().setAnchors({0.5f, 1}, {0.5f, 1});
  own->rect().setLocalPosition(onto.rect().localPosition());
  myRankVisible = false;
}

Object* RankPanel::panel() const {
  Object* p = object().find("Panel");
  return p ? p : &object();
}

// ---- modes -----------------------------------------------------------------------------

void RankPanel::setArrow(platform::Button* arrow, bool enabled) {
  if (!arrow) return;
  arrow->setInteractable(enabled);
  if (auto* group = arrow->object().get<platform::FadeGroup>()) group->setAlpha(enabled ? 1 : kDisabledArrowAlpha);
}

// Slides the title out, changes the tab, and slides the new title in from the other side.
// isSwitching holds off further taps on both arrows until the second slide ends.
void RankPanel::switchPage(bool left) {
  if (isSwitching) return;
  platform::Text* title = modeTextTrans.get();
  if (!title) return;
  isSwitching = true;
  const float moveX = left ? kTitleSlide : -kTitleSlide;
  Object& t = title->object();
  tween::KillTweensOf(t);
  t.rect().setLocalPosition({0, 0});
  Weak<RankPanel> self(this);
  tween::Move(t, {moveX, 0}, kTitleSlideSeconds).setEase(Ease::InBack).onComplete([self, left, moveX] {
    RankPanel* me = self.get();
    platform::Text* text = me ? me->modeTextTrans.get() : nullptr;
    if (!text) return;
    if (left) {
      if (me->modeTextIndex > 0) {
        me->setArrow(me->rightBtn.get(), true);
        --me->modeTextIndex;
        if (me->modeTextIndex == 0) me->setArrow(me->leftBtn.get(), false);
      }
    } else if (me->modeTextIndex <= 2) {
      me->setArrow(me->leftBtn.get(), true);
      ++me->modeTextIndex;
      if (me->modeTextIndex == 3) me->setArrow(me->rightBtn.get(), false);
    }
    Object& t = text->object();
    // If moveX is 400, the title sits at 400, jumps to -400 and then slides by 400 back to 0.
    const Vec2 at = t.rect().localPosition() - Vec2{2 * moveX, 0};
    t.rect().setLocalPosition(at);
    text->setText(platform::Tr(kModeTitles[me->modeTextIndex]));
    tween::Move(t, at + Vec2{moveX, 0}, kTitleSlideSeconds).setEase(Ease::OutBack).onComplete([self] {
      if (RankPanel* me = self.get()) me->isSwitching = false;
    });
    me->switchData(me->modeTextIndex);
  });
}

// Tabs count from 0 and the modes sent to the server lie one higher, so tab 2 asks for mode 3.
// Scrolling stays off until the new fill ends.
void RankPanel::switchData(int tab) {
  platform::log::info("change Data to {}", tab);
  if (platform::ScrollView* scroll = theScrollView.get()) scroll->setEnabled(false);
  phraseData(static_cast<rankDataMode>(tab + 1));
}

void RankPanel::resetPanle() {
  if (platform::Text* title = modeTextTrans.get()) {
    tween::KillTweensOf(title->object());
    title->object().rect().setLocalPosition({0, 0});
    title->setText(platform::Tr(kModeTitles[0]));
  }
  myRankIndex = -1;
  modeTextIndex = 0;
  myRankVisible = false;
  setArrow(rightBtn.get(), true);
  setArrow(leftBtn.get(), false);
  // Cleared by hand, because killing the title's slide above can cut off the step that normally
  // clears it.
  isSwitching = false;
  initChildInfo();
  switchData(0);
}

// ---- login and closing -----------------------------------------------------------------

void RankPanel::LoginFaceBook() {
  if (loggedIn()) return;
  fbController* account = fbController::instance;
  if (!account) {
    platform::log::error("leaderboard: there is no account to log in with");
    return;
  }
  Weak<RankPanel> self(this);
  // The login may outlast the panel, hence the weak reference. The reset loads the first tab
  // again, now under the id that requestUserId finds after the login.
  account->LoginWithAction([self] {
    RankPanel* me = self.get();
    if (!me) return;
    if (Object* invitation = me->facebookPanel.get()) invitation->setActive(false);
    me->resetPanle();
  });
}

void RankPanel::HideRankPanel() {
  if (hiding_) return;
  hiding_ = true;
  shell::AudioManager::instance().PlayButtonClick();
  Object* p = object().find("Panel");
  if (!p) {
    Object::Destroy(&object());
    return;
  }
  tween::KillTweensOf(*p);
  platform::FadeGroup* group = &p->getOrAdd<platform::FadeGroup>();
  // The fades last as long as the move below, whose completion destroys the whole object; a longer
  // fade would be cut off.
  tween::Fade(*group, 0, kPanelSeconds);
  // The backdrop leaves with the panel.
  if (Object* dim = object().find("bg_dim"))
    if (auto* image = dim->get<platform::Image>()) tween::Fade(*image, 0, kPanelSeconds);
  Weak<RankPanel> self(this);
  tween::Move(*p, p->rect().localPosition() + Vec2{0, kPanelRise}, kPanelSeconds).onComplete([self] {
    if (RankPanel* me = self.get()) Object::Destroy(&me->object());
  });
}

void RankPanel::showLoading(bool shown) { ShowLoadingSpinner(loadingSymbol.get(), shown); }

}  // namespace online
