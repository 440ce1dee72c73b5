#pragma once
// The player's social account and server profile. Logging in is optional; a logged-in
// player shows a name and picture on the menu and in the settings panel, is matched on the
// profile server (which hands out the server id the leaderboard sends), and has the server
// profile merged with the local state after every login and login restore. New best scores
// and the coin balance after coin purchases are uploaded as they happen.
//
// Lives on the persistent object for the whole run.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/services/social_login.h"

namespace online {

// Profile fields to upload, in the order they go on the wire.
using UserFields = std::vector<std::pair<std::string, int>>;

class fbController : public platform::Component {
 public:
  const char* typeName() const override { return "fbController"; }

  static fbController* instance;

  std::string serverID;       // assigned by the profile server's match; "" until then
  bool isLogging = false;     // a login or restore is under way (a second Login is ignored)
  bool isFacebookState = false;
  std::string facebookID;
  std::string userName;
  std::string spriteFromRequest;  // sprite name of the picture downloaded this run ("" none)
  bool isLoading = false;         // a match request is in flight
  std::function<void()> serverDoneAction;  // runs once when the server id is known
  std::shared_ptr<platform::SocialLoginClient> client;  // set in Awake
  // Days whose daily try is on its way to the board this run (see daily_board.h), so that a
  // second trigger does not send it twice.
  std::set<std::string> dailyTriesInFlight;

  void Login();
  void LoginWithAction(std::function<void()> action);
  // The values while logged in, nullopt otherwise.
  std::optional<std::string> GetFaceBookID() const;
  std::optional<std::string> GetServerID() const;
  std::optional<std::string> GetUserName() const;
  // The cached picture of `fbid` as a sprite name; nullopt when missing or unreadable.
  std::optional<std::string> getSpriteFromLocal(const std::string& fbid);
  void updateUserInfo(const UserFields& fields, bool isMore);
  // Shows the name and picture (a sprite name, "" for none) on the menu and, when it is
  // open, in the settings panel.
  void setFBDetails(const std::string& name, const std::string& sprite);
  void matchInfoFromServer(const std::string& userID, const std::string& name);

  // The settings panel, a later screen: closing it when a login succeeds, and its name
  // badge. Empty slots are skipped.
  struct SettingPanelHooks {
    platform::HookSlot<void()> hideIfOpen;
    platform::HookSlot<void(const std::string& name, const std::string& sprite)> showDetails;
  };
  static SettingPanelHooks settingPanel;

  // The file of the cached picture of `fbid` in the data folder; "" (and a log line) for an
  // id that is not made of letters, digits, "-" and "_" only, so no id can reach outside.
  static std::string PictureFile(const std::string& fbid);

  void Awake() override;
  void OnDestroy() override;

 private:
  void restoreLogin();
  void onLoginResult(bool loggedIn, bool cancelled, const std::string& userId);
  void requestProfile();
  void downloadPicture(const std::string& url);
  void finishLogin();
  void requestGameRecord(const std::string& serverCoin);
  void showLoadingOnMenu(bool shown);

  std::vector<platform::HookConnection> slots_;  // the earlier screens' slots this fills
};

}  // namespace online
