// The leaderboard in the whole headless game, opened from the main menu, against a real
// HTTP server on 127.0.0.1: the request, the rows and medals, the own row (hidden, docked,
// pinned, docking and pinning again while scrolling), recycling of the row pool, the mode
// arrows, login, closing, and replies that are no leaderboard.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/fb_controller.h"
#include "online/rank_panel.h"
#include "online/register_components.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/number_format.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "shell/game_config.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"

namespace keys = persistence::keys;
using online::RankPanel;
using platform::Object;
using platform::Vec2;
using testing_support::LoopbackServer;

namespace {

// Puts both rank and mode into the name, so a row left over from another mode or recycled to the
// wrong rank shows up: rank 3 of mode 2 is "player3-2".
std::string NameOf(int rank, int mode) { return "player" + std::to_string(rank) + "-" + std::to_string(mode); }
// Scores fall by 10 per rank, from 99990 at rank 1 to 99000 at rank 100. The own places within the
// page use the same formula, such as {40, 99600}.
int ScoreOf(int rank) { return 100000 - rank * 10; }

// A full page of the asked mode, as the profile server sends it; for a known player the
// own place follows the page.
nlohmann::json Page(int mode, int entries = 100) {
  // The mode changes nothing but the names. Ranks run from 1 without gaps, so the entry for rank r
  // sits at index r - 1.
  nlohmann::json data = nlohmann::json::array();
  for (int rank = 1; rank <= entries; ++rank)
    data.push_back({{"rank", rank}, {"user_name", NameOf(rank, mode)}, {"score", ScoreOf(rank)}});
  return {{"head", {{"msg", "success"}}}, {"data", data}};
}

// Returns the first value sent under `name`, or an empty string when there is none. Callers that
// pass the result to std::stoi therefore need the parameter to be present, as an empty string
// makes it throw.
std::string Param(const LoopbackServer::Received& r, const std::string& name) {
  for (auto& [k, v] : r.params)
    if (k == name) return v;
  return "";
}

// Opens the board from the real menu, with replies the test can swap at any time. Two threads of
// work meet here: the server's threads build replies while the test thread changes `reply_` and
// `ownPlace`, and replyMutex_ guards both.
class RankPanelTest : public testing_support::GameTest {
  // Declared before the server: its threads answer through them until it is destroyed.
  std::mutex replyMutex_;
  std::function<LoopbackServer::Reply(const LoopbackServer::Received&)> reply_;

 protected:
  LoopbackServer server;
  std::vector<std::string> logLines;
  // The own place sent to a known player: rank and score, or none. The server's threads
  // read it: set it through setOwnPlace.
  std::optional<std::pair<int, int>> ownPlace;
  void setOwnPlace(std::pair<int, int> place) {
    // The request handler holds this same mutex while it runs the reply function, so a reply sees
    // either the old place or the new one, not half of each.
    std::lock_guard lock(replyMutex_);
    ownPlace = place;
  }

  // The components are registered before the launch, and the server address and the reply are in
  // place before the menu is spawned, so the first request already finds both.
  void SetUp() override {
    online::RegisterComponents();
    launch();
    shell::Config().profileServer = server.url();
    answer([this](const LoopbackServer::Received& r) {
      const int mode = std::stoi(Param(r, "mode"));
      nlohmann::json page = Page(mode);
      // The own place goes after the page's 100 entries, so it is entry 101 of the list. A guest
      // gets the bare page even when ownPlace is set.
      if (Param(r, "user_id") != shell::Config().guestUserId && ownPlace)
        page["data"].push_back({{"rank", ownPlace->first}, {"user_name", "Tester"}, {"score", ownPlace->second}});
      return LoopbackServer::Reply{200, page.dump()};
    });
    // The observer keeps a raw pointer to this fixture, so TearDown has to take it out before the
    // fixture is destroyed.
    platform::log::setObserver(&RankPanelTest::observe, this);
    // With the terms not accepted, their panel would cover the menu.
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
    run("spawn MainScreen\nwait 0.3\n");
  }
  void TearDown() override { platform::log::setObserver(nullptr, nullptr); }

  // The log takes a plain function, so this is static and gets the fixture back through `self`.
  static void observe(std::string_view, std::string_view message, void* self) {
    static_cast<RankPanelTest*>(self)->logLines.emplace_back(message);
  }
  // Matches the beginning of a line, not any part of it, so a test can name the fixed start of a
  // message and ignore the long data behind it.
  bool logged(std::string_view start) const {
    for (const std::string& line : logLines)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }

  // The server's answer from now on (it runs on the server's threads).
  void answer(std::function<LoopbackServer::Reply(const LoopbackServer::Received&)> reply) {
    std::lock_guard lock(replyMutex_);
    reply_ = std::move(reply);
    // The handler looks up `reply_` at each request instead of capturing `reply`, so the answer in
    // force when the request arrives is the one that counts.
    server.onGet("/rank/b2rank", [this](const LoopbackServer::Received& r) {
      // Held until the reply is built, which also means replies are made one at a time. A reply
      // function must not call setOwnPlace or answer, as the mutex is not recursive.
      std::lock_guard lock(replyMutex_);
      return reply_(r);
    });
  }
  void answerWith(int status, std::string body) {
    answer([status, body](const LoopbackServer::Received&) { return LoopbackServer::Reply{status, body}; });
  }

  // Sets the account's fields directly, with no social login and no match request. An open board
  // does not hear of it from here, so tests call this before openBoard, or run the account's
  // callback themselves.
  void logIn() {
    if (!online::fbController::instance) Object::Create("Account")->add<online::fbController>();
    auto* account = online::fbController::instance;
    account->isFacebookState = true;
    account->serverID = "42";
    account->userName = "Tester";
  }

  // Opens the leaderboard from the menu and lets the list fill.
  RankPanel& openBoard() {
    // Needs the menu in front and no board open. The 1.5 seconds cover the drop-in, the reply and
    // the filling of the rows. The returned reference holds until the board is closed, and the
    // next opening needs a new one.
    run("tap btn_rank\n");
    seconds(1.5f);
    return *panel();
  }
  // Null while no leaderboard is open, which is how the tests see that closing has removed the
  // screen. The helpers below dereference it and so need an open board.
  RankPanel* panel() {
    Object* screen = runtime().root().findDeep("RankScreen");
    return screen ? screen->get<RankPanel>() : nullptr;
  }
  Object& content() { return *panel()->theContent.get(); }
  Object& own() { return *panel()->myRank.get(); }
  Object& panelObject() { return *panel()->object().find("Panel"); }
  float contentY() { return content().rect().anchoredPosition().y; }
  // Keeps the order in which the server lists them, so back() is the request made last. Other
  // paths, such as those of the account, are left out.
  std::vector<LoopbackServer::Received> requests() {
    std::vector<LoopbackServer::Received> out;
    for (auto& r : server.received())
      if (r.path == "/rank/b2rank") out.push_back(r);
    return out;
  }

  static std::string text(const Object& from, const char* path) {
    Object* o = from.find(path);
    auto* t = o ? o->get<platform::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  // Scrolls the list as a slow drag would, 25 units per frame, towards content y `target`.
  // `eachStep` runs after every step.
  void scrollTo(float target, const std::function<void()>& eachStep = {}) {
    platform::ScrollView& scroll = *panel()->theScrollView.get();
    // With sensitivity 1 a wheel delta moves the content by the same number of units, so `step` is
    // exactly the distance wanted.
    scroll.setScrollSensitivity(1);
    // Bounds the loop: 2000 steps of 25 units reach 50000 units at most.
    for (int guard = 0; guard < 2000; ++guard) {
      const float y = contentY(), step = std::fmax(-25.0f, std::fmin(25.0f, target - y));
      if (std::fabs(step) < 0.001f) return;
      // The sign is turned because a negative wheel delta raises the content's y, which brings up
      // the lower ranks.
      scroll.scrollWheel({0, -step});
      frames(1);
      if (eachStep) eachStep();
      // No movement means the list has reached its end, so a target far outside it, such as
      // 100000, simply scrolls to the last row. `eachStep` has already run for this step too.
      if (contentY() == y) return;  // an end of the list
    }
  }
  // Every pooled row shows the entry its rank names, at the place that rank has in the
  // list, and the pool covers the visible window without gaps.
  void expectRowsConsistent(int mode) {
    // Needs rows filled from Page(mode) with 100 entries: an empty rank text would make std::stoi
    // throw.
    RankPanel& p = *panel();
    int previous = 0;
    for (auto& ref : p.childList) {
      Object& row = *ref.get();
      const int rank = std::stoi(text(row, "txt_rank"));
      SCOPED_TRACE("rank " + std::to_string(rank));
      // The pool must stay in rank order without gaps or repeats. The first row has no
      // predecessor, so it may start at any rank.
      if (previous) { EXPECT_EQ(rank, previous + 1); }
      previous = rank;
      EXPECT_EQ(text(row, "txt_name"), NameOf(rank, mode));
      EXPECT_EQ(text(row, "txt_points"), platform::GroupedNumber(ScoreOf(rank)));
      // Rank 1 sits at 0 and rank 40 at -39 * gapY, whichever pooled row is showing it.
      EXPECT_FLOAT_EQ(row.rect().localPosition().y, -(rank - 1) * p.gapY);
      // A row recycled from the top three to a lower rank has to lose its medal, and gain one on
      // the way back.
      EXPECT_EQ(row.find("img_sign")->activeSelf(), rank <= 3);
    }
    const float y = std::fmax(0.0f, contentY());
    const float view = p.theScrollView->viewport()->rect().size().y;
    // With the content 2.5 rows up and a view 6 rows high, the first rank in sight is int(2.5) + 1
    // = 3 and the last is ceil(8.5) = 9. The pool may reach beyond both but must not fall short of
    // either.
    const int firstShown = int(y / p.gapY) + 1, lastShown = std::min(100, int(std::ceil((y + view) / p.gapY)));
    EXPECT_LE(std::stoi(text(*p.childList.front().get(), "txt_rank")), firstShown);
    EXPECT_GE(std::stoi(text(*p.childList.back().get(), "txt_rank")), lastShown);
  }
  static void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
  }
  // Pinned means a child of the panel at the fixed place, with myRankVisible set. A docked row is
  // instead a child of the list's content with that flag cleared, so it scrolls along.
  bool pinned() {
    return own().parent() == &panelObject() && panel()->myRankVisible &&
           own().rect().anchoredPosition() == RankPanel::kPinnedPosition;
  }

};

TEST_F(RankPanelTest, LoggedOutOpensWithTheGuestIdAndFillsTheRowsWithMedals) {
  run("tap btn_rank\n");
  // The panel drops in: transparent and 300 units above its place, then in place.
  auto* group = panelObject().get<platform::FadeGroup>();
  // Read directly after the tap, before any further time passes, to catch the start of the
  // drop-in.
  EXPECT_LT(group->alpha(), 0.1f);
  EXPECT_GT(panelObject().rect().localPosition().y, 250);
  seconds(1.5f);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_NEAR(panelObject().rect().localPosition().y, 0, 0.01f);

  auto sent = requests();
  ASSERT_EQ(sent.size(), 1u);
  const LoopbackServer::Params expected = {{"user_id", "guest"}, {"skip", "0"}, {"limit", "100"}, {"mode", "1"}};
  EXPECT_EQ(sent[0].params, expected);
  EXPECT_TRUE(logged("dataStr {\"data\":[{\"rank\":1,"));
  EXPECT_TRUE(logged("init=MYRANK=="));

  RankPanel& p = *panel();
  // Ten row objects serve all 100 entries. The list is shown by moving and refilling them, which
  // expectRowsConsistent checks.
  ASSERT_EQ(p.childList.size(), 10u);
  expectRowsConsistent(1);
  const char* medals[] = {"ui/medal_gold", "ui/medal_silver", "ui/medal_bronze"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(p.childList[i]->find("img_sign")->get<platform::Image>()->sprite(), medals[i]);
  for (auto& row : p.childList) EXPECT_FLOAT_EQ(row->rect().localScale().x, 1);
  EXPECT_TRUE(p.theScrollView->enabled());
  EXPECT_FALSE(p.loadingSymbol->activeSelf());
  EXPECT_TRUE(p.facebookPanel->activeSelf());
  EXPECT_EQ(text(panelObject(), "mode/txt_mode"), "Classic Mode");

  // Logged out, the own row never shows, also not while scrolling.
  scrollTo(3000);
  // Scale 0 is how the own row is hidden, so its scale is checked here and not whether it is
  // active.
  EXPECT_FLOAT_EQ(own().rect().localScale().x, 0);
  EXPECT_FALSE(p.myRankVisible);
  EXPECT_EQ(p.myRankIndex, -1);
}

TEST_F(RankPanelTest, TheRequestAsksForTheTopHundredWhateverTheLayoutsListLength) {
  for (int listLength : {100, 40, 150}) {
    SCOPED_TRACE(listLength);
    std::ifstream in(game->assetsDir() + "/UIScreens/RankScreen.json");
    std::stringstream layout;
    layout << in.rdbuf();
    nlohmann::json screen = nlohmann::json::parse(layout.str());
    for (auto& component : screen["components"])
      if (component["type"] == "RankPanel") component["maxSizeChild"] = listLength;
    // Replaces the screen's layout under its own name, so the next opening is built from the
    // changed list length.
    runtime().layouts().addText("UIScreens/RankScreen", screen.dump());
    const size_t before = requests().size();
    openBoard();
    auto sent = requests();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(Param(sent.back(), "limit"), "100");
    // The screen has to be gone before the next round, as only a newly opened one is built from
    // the next layout.
    run("tap Panel/btn_close\nwait 1\n");
  }
}

TEST_F(RankPanelTest, OwnRowIsDockedOrPinnedByRank) {
  // `docked` says where the row belongs right after opening, with the list at its top: over its
  // list row for ranks in view, or pinned for the others. `rankText` differs from the rank for the
  // player without a score.
  struct Case {
    int rank, score;
    bool docked;
    const char* rankText;
    const char* medal;  // nullptr: no medal
  };
  const Case cases[] = {
      {4, 99960, true, "4", nullptr},
      {2, 99980, true, "2", "ui/medal_silver"},
      {6, 99940, true, "6", nullptr},
      {7, 99930, false, "7", nullptr},
      {40, 99600, false, "40", nullptr},
      {350, 1200, false, "350", nullptr},
      {151, 0, false, "null", nullptr},  // a player without a score
  };
  logIn();
  for (const Case& c : cases) {
    SCOPED_TRACE("own rank " + std::to_string(c.rank));
    setOwnPlace({c.rank, c.score});
    RankPanel& p = openBoard();
    EXPECT_EQ(Param(requests().back(), "user_id"), "42");
    EXPECT_FALSE(p.facebookPanel->activeSelf());
    EXPECT_EQ(p.myRankIndex, c.rank);
    EXPECT_FLOAT_EQ(own().rect().localScale().x, 1);
    EXPECT_EQ(text(own(), "item_Rank/txt_rank"), c.rankText);
    EXPECT_EQ(text(own(), "item_Rank/txt_points"), platform::GroupedNumber(c.score));
    EXPECT_EQ(text(own(), "item_Rank/txt_name"), "Tester");
    Object* medal = own().find("item_Rank/img_sign");
    EXPECT_EQ(medal->activeSelf(), c.medal != nullptr);
    if (c.medal) { EXPECT_EQ(medal->get<platform::Image>()->sprite(), c.medal); }
    if (c.docked) {
      // Over its list row at once, and it scrolls with the list.
      EXPECT_EQ(own().parent(), &content());
      // Right after opening the pool starts at rank 1, so index rank - 1 is the row of that rank.
      // After scrolling this would no longer hold.
      expectNear(own().rect().localPosition(), p.childList[c.rank - 1]->rect().localPosition());
      EXPECT_FALSE(p.myRankVisible);
      const float before = own().rect().canvasPosition().y;
      scrollTo(100);
      // The list started at 0, so contentY is the whole distance scrolled, and the docked row must
      // have travelled just as far on the canvas.
      EXPECT_NEAR(own().rect().canvasPosition().y - before, contentY() + 0.01f, 0.01f);
    } else {
      EXPECT_TRUE(pinned());
    }
    run("tap Panel/btn_close\nwait 0.8\n");
    EXPECT_EQ(panel(), nullptr);
  }
}

TEST_F(RankPanelTest, PinnedOwnRowDocksWhenTheListBringsItsRowAndPinsAgainOnTheWayBack) {
  logIn();
  setOwnPlace({40, 99600});
  RankPanel& p = openBoard();
  ASSERT_TRUE(pinned());
  // Kept in world coordinates because the row changes its parent when it docks, which makes local
  // positions before and after incomparable.
  const Vec2 pinnedAt = own().rect().worldPosition();

  // Row 40 reaches the pinned row once the content has moved 39 - 6 rows up.
  const float meets = 33 * p.gapY;
  int leftThePin = 0;
  // Looks after each step, so a row that docked too early and pinned again before the end would
  // still be counted.
  scrollTo(meets - 25, [&] { leftThePin += !pinned(); });
  EXPECT_EQ(leftThePin, 0);
  scrollTo(meets + 50);
  EXPECT_EQ(own().parent(), &content());
  expectNear(own().rect().localPosition(), {0, -39 * p.gapY});
  EXPECT_FALSE(p.myRankVisible);
  EXPECT_TRUE(p.matchone && p.matchIndex);
  // The panel remembers where the pin was. That is the place the row has to return to on the way
  // back.
  expectNear(p.positonFixed, pinnedAt);
  EXPECT_GE(own().rect().worldPosition().y, pinnedAt.y);
  expectRowsConsistent(1);

  // Further down it leaves the view with its row; back up it pins again where it was.
  scrollTo(meets + 400);
  EXPECT_EQ(own().parent(), &content());
  scrollTo(meets - 25);
  EXPECT_TRUE(pinned());
  EXPECT_FALSE(p.matchone);
  // The tolerance is tight on purpose: docking and pinning again must not let the row drift from
  // its place.
  EXPECT_NEAR(own().rect().worldPosition().y, pinnedAt.y, 1e-4f);
}

TEST_F(RankPanelTest, RecyclingKeepsThePoolOnTheVisibleRowsDownToRankHundredAndBackToTheTop) {
  // Logged out, and a player far below the list, whose pinned row must not hide rank 100.
  for (bool below : {false, true}) {
    // The logged-out round has to come first, since logIn changes the account for the rest of the
    // test.
    SCOPED_TRACE(below ? "own rank 350" : "logged out");
    if (below) logIn();
    // Has no effect in the logged-out round, because the reply adds the own place for known
    // players only.
    setOwnPlace({350, 1200});
    RankPanel& p = openBoard();
    for (float y : {800.0f, 2237.0f, 5000.0f}) {
      SCOPED_TRACE("y " + std::to_string(y));
      scrollTo(y);
      expectRowsConsistent(1);
      EXPECT_LE(p.lastPosY, contentY());
      // Together with the line above: lastPosY trails the content by less than one row, so no
      // recycling step is left undone.
      EXPECT_GT(p.lastPosY, contentY() - p.gapY);
    }
    scrollTo(100000);
    Object& last = *p.childList.back().get();
    EXPECT_EQ(text(last, "txt_rank"), "100");
    expectRowsConsistent(1);
    if (below) {
      EXPECT_TRUE(pinned());
      // The content is at least one row longer than its 100 entries, which lets rank 100 scroll
      // clear of the pinned row. Logged out, it is exactly 100 rows long.
      EXPECT_GE(content().rect().size().y, 101 * p.gapY);
      const float rowBottom = last.rect().canvasPosition().y - p.singleRankHeight;
      // The bottom edge of rank 100 must not lie below the pinned row's position, or the two would
      // overlap.
      EXPECT_GE(rowBottom, own().rect().canvasPosition().y - 0.01f);
    } else {
      EXPECT_FLOAT_EQ(content().rect().size().y, 100 * p.gapY);
    }

    // Scrolling up recycles the other way, with rows taken from the bottom of the pool to its top.
    for (float y : {4100.0f, 1234.0f}) {
      scrollTo(y);
      expectRowsConsistent(1);
    }
    // Aims slightly above the top, so the list runs up against its end instead of stopping just
    // short of it.
    scrollTo(-0.01f);
    EXPECT_EQ(text(*p.childList.front().get(), "txt_rank"), "1");
    EXPECT_FLOAT_EQ(p.lastPosY, 0);
    expectRowsConsistent(1);
    run("tap Panel/btn_close\nwait 0.8\n");
  }
}

TEST_F(RankPanelTest, ArrowsSwitchModesIgnorePressesWhileTheTitleMovesAndStopAtTheEnds) {
  RankPanel& p = openBoard();
  platform::Button& left = *p.leftBtn.get();
  platform::Button& right = *p.rightBtn.get();
  EXPECT_FALSE(left.interactable());
  EXPECT_TRUE(right.interactable());

  // A second press while the title slides is ignored: one step only, and the slide
  // neither starts again nor ends later.
  run("tap Panel/btn_right\nwait 0.2\ntap Panel/btn_right\n");
  EXPECT_TRUE(p.isSwitching);
  // This is 0.65 seconds after the first press and 0.45 after the second. The slide has to be over
  // by then.
  seconds(0.45f);
  EXPECT_FALSE(p.isSwitching);
  seconds(1);
  EXPECT_EQ(p.modeTextIndex, 1);
  EXPECT_EQ(text(panelObject(), "mode/txt_mode"), "Plus Mode");
  EXPECT_NEAR(p.modeTextTrans->object().rect().localPosition().x, 0, 0.01f);
  EXPECT_TRUE(logged("change Data to 1"));
  // The server counts modes from 1 and the panel from 0, so tab 1 asks for mode 2.
  EXPECT_EQ(Param(requests().back(), "mode"), "2");
  EXPECT_TRUE(left.interactable());
  expectRowsConsistent(2);

  const char* titles[] = {"Classic Mode", "Plus Mode", "Bomb Mode", "Survival Mode"};
  for (int tab : {2, 3}) {
    run("tap Panel/btn_right\n");
    seconds(1.5f);
    EXPECT_EQ(text(panelObject(), "mode/txt_mode"), titles[tab]);
    EXPECT_EQ(Param(requests().back(), "mode"), std::to_string(tab + 1));
  }
  EXPECT_FALSE(right.interactable());
  const size_t sent = requests().size();
  run("tap Panel/btn_right\n");  // disabled on the last mode
  seconds(1);
  EXPECT_EQ(p.modeTextIndex, 3);
  // A press on the disabled arrow must not even ask the server again for the mode already shown.
  EXPECT_EQ(requests().size(), sent);
  expectRowsConsistent(4);

  for (int tab : {2, 1, 0}) {
    run("tap Panel/btn_left\n");
    seconds(1.5f);
    EXPECT_EQ(text(panelObject(), "mode/txt_mode"), titles[tab]);
  }
  EXPECT_FALSE(left.interactable());
  EXPECT_TRUE(right.interactable());
  expectRowsConsistent(1);
}

TEST_F(RankPanelTest, LoginFromTheInvitationResetsThePanelOnceTheServerIdIsKnown) {
  RankPanel& p = openBoard();
  run("tap Panel/btn_right\n");
  seconds(1.5f);
  ASSERT_EQ(p.modeTextIndex, 1);

  // Leaves a callback in the account's serverDoneAction. The test then plays the account's part
  // and runs it by hand.
  p.LoginFaceBook();
  auto* account = online::fbController::instance;
  ASSERT_TRUE(account->serverDoneAction);
  // The account finishes its match with the profile server.
  setOwnPlace({12, 99880});
  // The login state and the id must be set before the callback runs, since the panel's new request
  // carries the id.
  account->isFacebookState = true;
  account->serverID = "42";
  auto done = std::move(account->serverDoneAction);
  // Cleared explicitly because a moved-from std::function may hold anything. Emptying it before
  // the call also keeps the action from being run a second time.
  account->serverDoneAction = nullptr;
  done();
  seconds(1.5f);

  EXPECT_FALSE(p.facebookPanel->activeSelf());
  EXPECT_EQ(p.modeTextIndex, 0);
  EXPECT_EQ(text(panelObject(), "mode/txt_mode"), "Classic Mode");
  EXPECT_FALSE(p.leftBtn->interactable());
  EXPECT_EQ(requests().back().params,
            (LoopbackServer::Params{{"user_id", "42"}, {"skip", "0"}, {"limit", "100"}, {"mode", "1"}}));
  EXPECT_EQ(p.myRankIndex, 12);
  EXPECT_TRUE(pinned());
  expectRowsConsistent(1);
}

TEST_F(RankPanelTest, CloseButtonRaisesAndFadesThePanelThenRemovesTheScreen) {
  openBoard();
  run("tap Panel/btn_close\nwait 0.3\n");
  // After 0.3 seconds the screen must still exist, part way through its animation. It is removed
  // by 0.8 seconds.
  ASSERT_NE(panel(), nullptr);
  EXPECT_GT(panelObject().rect().localPosition().y, 100);
  EXPECT_LT(panelObject().get<platform::FadeGroup>()->alpha(), 0.9f);
  seconds(0.5f);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(runtime().root().findDeep("RankScreen"), nullptr);
}

// Each round opens the board on a bad reply, then switches to a good one on the same open board,
// so a failed load must leave the panel able to load again.
TEST_F(RankPanelTest, RepliesThatAreNoLeaderboardLeaveTheListEmptyUntilAnotherModeWorks) {
  struct Case {
    const char* what;
    int status;
    std::string body;
  };
  // The cases fail at different stages: parsing, the shape of the data, the type of the whole
  // reply, and the status. The server error carries a valid page, so the status alone must be
  // enough to refuse it.
  const Case cases[] = {
      {"not JSON", 200, "<html>busy</html>"},
      {"cut short", 200, Page(1).dump().substr(0, 500)},
      {"no data list", 200, R"({"head":{"msg":"success"},"data":5})"},
      {"a list, not an object", 200, "[1,2,3]"},
      {"a server error", 500, Page(1).dump()},
  };
  logIn();
  setOwnPlace({40, 99600});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before the board opens, as the round before ended with a working answer in
    // place.
    answerWith(c.status, c.body);
    RankPanel& p = openBoard();
    for (auto& row : p.childList) EXPECT_FLOAT_EQ(row->rect().localScale().x, 0);
    EXPECT_FALSE(p.theScrollView->enabled());
    EXPECT_FALSE(p.loadingSymbol->activeSelf());
    EXPECT_FLOAT_EQ(own().rect().localScale().x, 0);

    // Another mode tries again.
    answer([](const LoopbackServer::Received& r) {
      return LoopbackServer::Reply{200, Page(std::stoi(Param(r, "mode"))).dump()};
    });
    run("tap Panel/btn_right\n");
    seconds(1.5f);
    EXPECT_TRUE(p.theScrollView->enabled());
    expectRowsConsistent(2);
    run("tap Panel/btn_close\nwait 0.8\n");
  }
}

// Whatever names a server sends, the rows show plain text of a bounded length.
TEST_F(RankPanelTest, NamesFromTheServerAreDrawnSafely) {
  struct Name {
    std::string sent, shown;
  };
  // The first name is given its length of 9 so that the zero byte inside it is kept. Control
  // characters are dropped, not replaced by spaces, and 40 letters are cut to 24 plus an ellipsis,
  // while accents, Chinese characters and symbols stay as they are.
  const std::vector<Name> names = {
      {std::string("Ann\0Admin", 9), "AnnAdmin"},
      {"Eve\xE2\x80\xAEnimda\xE2\x81\xA6", "Evenimda"},  // a right-to-left override, an isolate
      {"Tab\tBell\x07\xC2\x85", "TabBell"},               // C0 and C1 controls
      {std::string(40, 'W'), std::string(24, 'W') + "\xE2\x80\xA6"},
      {"Zoë 玩家 ✓", "Zoë 玩家 ✓"},
  };
  nlohmann::json page = Page(1, static_cast<int>(names.size()));
  // The names go into the reply as a JSON writer sends them, control characters escaped.
  std::string body = page.dump();
  for (size_t i = 0; i < names.size(); ++i) {
    std::string escaped;
    for (char c : names[i].sent) {
      // A plain char may be signed, and then the bytes of UTF-8 text would be negative and count
      // as below 0x20.
      auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || c == '"' || c == '\\') {
        char u[8];
        std::snprintf(u, sizeof u, "\\u%04x", b);
        escaped += u;
      } else {
        escaped += c;
      }
    }
    // The quotes are part of the search, so the whole JSON string is replaced. NameOf must yield
    // the name Page wrote, since a placeholder that is not found would make replace throw.
    const std::string placeholder = "\"" + NameOf(static_cast<int>(i) + 1, 1) + "\"";
    body.replace(body.find(placeholder), placeholder.size(), "\"" + escaped + "\"");
  }
  logIn();
  answerWith(200, body);
  RankPanel& p = openBoard();
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(text(*p.childList[i].get(), "txt_name"), names[i].shown) << i;
}

TEST_F(RankPanelTest, ShortReplyShowsWhatThereIs) {
  logIn();  // five places and no own place after them
  answerWith(200, Page(1, 5).dump());
  RankPanel& p = openBoard();
  for (size_t i = 0; i < p.childList.size(); ++i) {
    Object& row = *p.childList[i].get();
    // Five entries fill the first five of the ten pooled rows. The rest are hidden by scale 0 and
    // keep an empty rank text.
    EXPECT_FLOAT_EQ(row.rect().localScale().x, i < 5 ? 1 : 0);
    EXPECT_EQ(text(row, "txt_rank"), i < 5 ? std::to_string(i + 1) : "");
  }
  EXPECT_FLOAT_EQ(own().rect().localScale().x, 0);
  EXPECT_EQ(p.myRankIndex, -1);
  // With fewer entries than pooled rows, a trip to the end and back must not recycle rows to ranks
  // that do not exist.
  scrollTo(100000);
  scrollTo(-0.01f);
  EXPECT_EQ(text(*p.childList.front().get(), "txt_rank"), "1");
}

}  // namespace
