#pragma once
// The leaderboard screen ("RankScreen"): the top 100 players of one mode from the profile
// server in a scrolling list, medals for the first three places, and the player's own
// place in a row of its own. Arrows beside the mode title switch between four modes.
//
// The list is a small pool of row widgets, re-labelled and moved from one end of the list
// to the other while the player scrolls, so 100 entries need only as many rows as fit on
// screen plus one. The own row stays pinned at the bottom of the panel while the player's
// entry lies below the visible part of the list and docks into the list once the list
// brings that entry up to it.
//
// The main menu spawns the screen (not pushed) and drops its "Panel" child in. Buttons are
// wired in the layout: the arrows are `leftBtn` and `rightBtn`, the others are listed in
// the "buttons" group by operation name (HideRankPanel, LoginFaceBook).

#include <map>
#include <string>
#include <vector>

#include "platform/i18n.h"
#include "platform/json.h"

#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/weak.h"

namespace platform {
class Button;
class Object;
class ScrollView;
class Text;
namespace net {
struct HttpResponse;
}
}  // namespace platform

namespace online {

// The `mode` query value of the leaderboard request; tab index 0..3 is mode index + 1.
enum class rankDataMode { CLASSIC = 1, PLUS = 2, BOMB = 3, TIMER = 4 };

class RankPanel : public platform::Component {
 public:
  const char* typeName() const override { return "RankPanel"; }

  // Titles of the four tabs, by tab index, in title case as the panel's other titles.
  static constexpr const char* kModeTitles[4] = {platform::N_("Classic Mode"), platform::N_("Plus Mode"),
                                                    platform::N_("Bomb Mode"), platform::N_("Survival Mode")};
  static constexpr int kTabCount = 4;
  // Where the own row sits while pinned: anchored in the middle of "Panel".
  static constexpr platform::Vec2 kPinnedPosition{0, -248};
  // Recycling stops while the content's anchored y is above this.
  static constexpr float kRecycleLimitY = 6900;
  // The content's height after a row reset.
  static constexpr float kResetContentHeight = 1500;
  // The mode title slides this far out and in when the tab changes.
  static constexpr float kTitleSlide = 200;
  static constexpr float kTitleSlideSeconds = 0.3f;
  // Opening and closing of "Panel".
  static constexpr float kPanelRise = 300;
  static constexpr float kPanelSeconds = 0.6f;
  // The profile server is always asked for its top 100, whatever length the list is laid
  // out with.
  static constexpr int kRequestLimit = 100;

  // Layout values.
  float gapY = 75;              // row pitch
  float singleRankHeight = 71;  // one row's height, for growing the content
  int maxSizeChild = 100;       // entries in the list; also where the own entry is in the reply
  int showPageCount = 6;        // own ranks up to this are placed in the list at once
  int perTurnAddCount = 10;     // rows added to the content height per growth step
  platform::Weak<platform::Object> myRank;  // children "item_Rank/txt_rank", "/txt_points", "/img_sign"
  platform::Weak<platform::ScrollView> theScrollView;
  platform::Weak<platform::Object> theContent;  // its children are the row pool
  platform::Weak<platform::Object> loadingSymbol;
  platform::Weak<platform::Object> facebookPanel;  // the login invitation
  std::vector<std::string> topThreeSprites;        // medal sprites for ranks 1, 2, 3
  platform::Weak<platform::Text> modeTextTrans;    // the mode title
  platform::Weak<platform::Button> leftBtn, rightBtn;

  // State.
  int myRankIndex = -1;
  bool myRankVisible = false;  // the own row is pinned at the bottom of the panel
  std::vector<platform::Weak<platform::Object>> childList;  // the row pool, top first
  platform::Json currentJsonData;                            // the last usable reply
  float lastPosY = 0;
  int modeTextIndex = 0;
  bool isSwitching = false;
  platform::Weak<platform::Object> matchone;  // the pooled row the own row is docked on
  bool matchIndex = false;
  platform::Vec2 positonFixed{};  // world position of the pinned own row while it is docked

  // Button handlers.
  void HideRankPanel();
  void switchPage(bool left);
  void LoginFaceBook();

  // Steps of the screen, public for tests.
  void panelSettings();
  void phraseData(rankDataMode mode);
  void initChildInfo();
  platform::Routine delayInit();
  void initMyRank();
  void scrollListener();
  void turnChildtoEnd(float y);
  void turnChildtoTop(float y);
  void addContent();
  void switchData(int tab);
  void resetPanle();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;

 private:
  bool loggedIn() const;
  std::string requestUserId() const;
  void onReply(const platform::net::HttpResponse& reply);
  void showFailure();
  // The entries of the reply that the list may show (at most maxSizeChild).
  int listCount() const;
  const platform::Json* entryAt(int index) const;
  void showEntry(platform::Object& row, const std::string& rank, int entryIndex);
  void showMedal(platform::Object& row, int rank, const char* path = "img_sign");
  void hideOwnRow();
  void pinOwnRow();
  void dockOwnRow(platform::Object& onto);
  void setArrow(platform::Button* arrow, bool enabled);
  void showLoading(bool shown);
  platform::Object* panel() const;

  std::map<std::string, std::vector<platform::Weak<platform::Object>>> buttons_;
  platform::RoutineId filling_ = 0;
  int requestSerial_ = 0;  // replies to older requests are dropped
  bool hiding_ = false;
};

}  // namespace online
