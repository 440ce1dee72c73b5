/*
 * Carries the player's account from the social login to the profile server and back into the game.
 * A fresh login asks for the profile, then matches the account with the server while the picture
 * downloads; a stored login goes straight to the match with the saved name and picture. The match
 * yields the server id and session token that later uploads use, then fetches the game record for
 * merging and posts waiting daily tries. Two flags guard the flow: isLogging holds off a second
 * login, isLoading a second match. Other screens reach all this through hook slots connected in
 * Awake.
 */
#include "online/fb_controller.h"

#include <algorithm>
#include <map>

#include "platform/json.h"

#include "board/game_play.h"
#include "board/replay_files.h"
#include "economy/play_ad_video.h"
#include "economy/shop_script.h"
#include "online/daily_board.h"
#include "online/profile_merge.h"
#include "persistence/prefs_access.h"
#include "platform/file_bytes.h"
#include "platform/i18n.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/weak.h"
#include "results/game_over.h"
#include "shell/art/palette.h"
#include "shell/game_config.h"
#include "shell/game_controller.h"
#include "shell/main_screen.h"

namespace online {

namespace keys = persistence::keys;
using platform::Weak;
using json = platform::Json;

fbController* fbController::instance = nullptr;
fbController::SettingPanelHooks fbController::settingPanel;

namespace {

constexpr const char* kGameId = "vozod2";

// A JSON value as the decimal or plain text the game reads; nullopt when absent.
std::optional<std::string> TextOf(const json& parent, const char* key) {
  if (!parent.is_object()) return std::nullopt;
  auto it = parent.find(key);
  if (it == parent.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // An integer comes back as its decimal text, 12 as "12"; fractions, booleans and null count as
  // absent.
  if (it->is_number_integer()) return it->dump();
  return std::nullopt;
}

json Parse(const std::string& text) { return platform::ParseJson(text); }

// The member `key` of an object, or null when `parent` is not an object or lacks it.
const json& Child(const json& parent, const char* key) {
  // A static null lets the function return a reference that outlives the call, so lookups can be
  // nested without a check at each level.
  static const json none;
  if (!parent.is_object()) return none;
  auto it = parent.find(key);
  return it == parent.end() ? none : *it;
}

// A reply without a head or msg gives nullopt, which is unequal to "success" and so counts as a
// failure.
bool HeadSucceeded(const json& reply) { return TextOf(Child(reply, "head"), "msg") == "success"; }

// The id becomes part of a file path. With only ASCII letters, digits, '-' and '_' allowed, it can
// hold neither a path separator nor a dot.
bool IsSafeId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// The download and the cached file share this name, so a newly downloaded picture takes the place
// of the cached one.
std::string SpriteNameFor(const std::string& fbid) { return "profile/" + fbid; }

}  // namespace

// An empty result means that there is no usable file name; callers must test for it before they
// read or write.
std::string fbController::PictureFile(const std::string& fbid) {
  if (!IsSafeId(fbid)) {
    platform::log::error("profile picture: refusing the id \"{}\" as a file name", fbid);
    return "";
  }
  return shell::Config().onlineFolder + "/" + fbid + ".png";
}

namespace {

UserFields ToFields(const std::map<std::string, int>& fields) { return {fields.begin(), fields.end()}; }

// The menu, the game-over screen and the shop reach the account through their slots.
std::vector<platform::HookConnection> FillSlotsOfEarlierScreens() {
  // The connections last as long as the returned list, which Awake keeps in slots_. The handlers
  // look the instance up at each call, because a screen may ask when there is no account object.
  std::vector<platform::HookConnection> filled;
  filled.push_back(shell::GameController::hooks.compareToCurrent.connect(MergeServerProfile));
  filled.push_back(shell::MainScreen::hooks.login.connect([] {
    if (fbController::instance) fbController::instance->Login();
  }));
  auto loggedIn = [] { return fbController::instance && fbController::instance->isFacebookState; };
  filled.push_back(shell::MainScreen::hooks.accountName.connect(
      [loggedIn]() -> std::string { return loggedIn() ? fbController::instance->userName : ""; }));
  filled.push_back(shell::MainScreen::hooks.accountPicture.connect([loggedIn] {
    if (!loggedIn()) return std::string();
    fbController& account = *fbController::instance;
    // A picture downloaded in this run comes first; without one, the file cached by an earlier
    // login is tried, and an empty name means no picture.
    if (!account.spriteFromRequest.empty()) return account.spriteFromRequest;
    return account.getSpriteFromLocal(account.facebookID).value_or("");
  }));
  auto upload = [](const std::map<std::string, int>& fields, bool isMore) {
    if (fbController::instance) fbController::instance->updateUserInfo(ToFields(fields), isMore);
  };
  filled.push_back(results::GameOver::hooks.isFacebookState.connect(loggedIn));
  filled.push_back(results::GameOver::hooks.updateUserInfo.connect(upload));
  filled.push_back(economy::ShopScript::isFacebookState.connect(loggedIn));
  filled.push_back(economy::ShopScript::updateUserInfo.connect(upload));
  filled.push_back(board::GamePlay::hooks.dailyTryEnded.connect(PostWaitingDailyTries));
  return filled;
}

// The login dialog in the theme the player chose ("isDarkTheme" is stored inverted: 0 dark):
// the name field is a well of the background's colour in the dark theme; the light theme
// takes the light panels' colours.
platform::SocialLoginDialogLook LoginDialogLook() {
  using platform::Color;
  platform::SocialLoginDialogLook look;
  // Set before the theme test because the dark theme changes only this one colour and keeps the
  // look's defaults for the rest.
  look.field = shell::art::palette::kBackgroundDark;
  if (persistence::Get(persistence::keys::isDarkTheme) == 0) return look;
  look.dim = Color::FromRgb(0x2A2C3A, 0.5f);
  look.card = Color::White();
  look.title = Color::FromRgb(0x1F2233);
  look.body = Color::FromRgb(0x4A4F6A);
  look.field = Color::FromRgb(0xE9E4D9);
  look.fieldText = Color::FromRgb(0x1F2233);
  look.placeholder = Color::FromRgb(0x5F647C);
  look.cancel = Color::FromRgb(0xE9E4D9);
  look.cancelText = Color::FromRgb(0x1F2233);
  look.shadow = Color::FromRgb(0x5A503C, 0.25f);
  return look;
}

}  // namespace

void fbController::Awake() {
  instance = this;
  slots_ = FillSlotsOfEarlierScreens();

  platform::DesktopSocialLoginOptions options;
  options.pictureBase = shell::Config().profileServer + "/picture/";
  options.keyFile = shell::Config().loginKeyFile;
  // Passed as a function, so the theme is read when the function is called and not fixed here.
  options.look = LoginDialogLook;
  client = platform::GetSocialLoginClient(options);
  if (client->isInitialized()) {
    client->activateApp();
    return;
  }
  Weak<fbController> self(this);
  client->initialize(
      [self] {
        fbController* me = self.get();
        if (!me) return;
        // The callback alone does not prove success, so the client's state is asked again before
        // the app is activated and a login restored.
        if (!me->client->isInitialized()) {
          platform::log::error("Failed to Initialize the Facebook SDK");
          return;
        }
        me->client->activateApp();
        me->restoreLogin();
      },
      // The service's own login overlay hides the game: the game stands still meanwhile.
      [](bool shown) { platform::Runtime::current().clock().timeScale = shown ? 1.0f : 0.0f; });
}

void fbController::OnDestroy() {
  // Disconnects the screens' slots, so they stop calling into the account once it is gone.
  slots_.clear();
  if (instance == this) instance = nullptr;
}

// Takes up the login saved by an earlier run without asking the player. The saved name and the
// cached picture go to the screens at once, while the server match runs beside them.
void fbController::restoreLogin() {
  const std::string stored = persistence::Get(keys::facebookID);
  // The stored text "null" stands for no login; it is a string, not an empty value.
  if (stored == "null") return;
  facebookID = stored;
  isLogging = true;
  userName = persistence::Get(keys::fbUserName);
  const std::string picture = getSpriteFromLocal(facebookID).value_or("");
  matchInfoFromServer(facebookID, userName);
  setFBDetails(userName, picture);
  isFacebookState = true;
}

void fbController::Login() {
  // The flag stays set until the login is cancelled or finishLogin runs, so repeated presses open
  // no second dialog.
  if (isLogging) return;
  isLogging = true;
  Weak<fbController> self(this);
  client->logInWithReadPermissions({"public_profile", "email"}, [self](const platform::SocialLoginResult& result) {
    if (fbController* me = self.get()) me->onLoginResult(result.loggedIn, result.cancelled, result.userId);
  });
}

// The action does not run when the dialog closes but after the server match has succeeded. A new
// action replaces one still waiting, and an empty one leaves it in place.
void fbController::LoginWithAction(std::function<void()> action) {
  Login();
  if (action) serverDoneAction = std::move(action);
}

void fbController::onLoginResult(bool loggedIn, bool cancelled, const std::string& userId) {
  // The client's own state decides here, and the user id is taken from it as well.
  if (client->isLoggedIn()) {
    facebookID = client->currentUserId();
    platform::log::info("==========Login=========success {}", facebookID);
    if (facebookID != persistence::Get(keys::facebookID)) persistence::Set(keys::facebookID, facebookID);
    if (settingPanel.hideIfOpen) settingPanel.hideIfOpen();
    requestProfile();
    isFacebookState = true;
  } else {
    platform::log::info("Login has been cancelled");
    // Released so that the player can try to log in again.
    isLogging = false;
    economy::PlayADVideo::ShowErrorTatel(platform::N_("Login has been cancelled!"));
  }
  if (cancelled) {
    isLogging = false;
    economy::PlayADVideo::ShowErrorTatel(platform::N_("Login has been failed"));
  }
}

// Starts the second stage of a login. With a name in the answer, the server match and the picture
// download run side by side, and the login ends with the picture. Without one, it ends at once
// with neither of them.
void fbController::requestProfile() {
  Weak<fbController> self(this);
  client->graphGet("me?fields=id,name,picture", [self](const std::string& raw, const std::string& error) {
    fbController* me = self.get();
    if (!me) return;
    const json info = Parse(raw);
    auto name = TextOf(info, "name");
    if (!error.empty() || !name) {
      // Without a profile the login still counts; the menu shows what the run knows.
      platform::log::error("profile query failed: {}", error.empty() ? "no name in the answer" : error);
      me->finishLogin();
      return;
    }
    me->userName = *name;
    persistence::Set(keys::fbUserName, me->userName);
    me->matchInfoFromServer(me->facebookID, me->userName);
    // The address sits at picture.data.url; if any level is missing, the empty string makes
    // downloadPicture finish the login directly.
    me->downloadPicture(TextOf(Child(Child(info, "picture"), "data"), "url").value_or(""));
  });
}

// Whatever happens to the picture, each path with a live controller ends in finishLogin. A path
// that left it out would keep isLogging set and block later logins.
void fbController::downloadPicture(const std::string& url) {
  if (url.empty()) {
    finishLogin();
    return;
  }
  Weak<fbController> self(this);
  platform::net::Http().get(url, [self](const platform::net::HttpResponse& reply) {
    fbController* me = self.get();
    if (!me) return;
    if (reply.ok() && reply.hasText()) {
      if (auto bitmap = platform::DecodeImageBytes(reply.bytes())) {
        const std::string file = PictureFile(me->facebookID);
        // An id unfit for a file name only loses the copy on disk; the sprite below still serves
        // this run.
        if (!file.empty()) platform::EncodePng(*bitmap, file);
        me->spriteFromRequest = SpriteNameFor(me->facebookID);
        // The bitmap is moved away here, so the PNG has to be written before this line.
        platform::Runtime::current().sprites().add(me->spriteFromRequest, std::move(*bitmap));
      } else {
        platform::log::error("profile picture download failed: the answer is not a picture");
      }
    } else {
      platform::log::error("profile picture download failed: {}", reply.networkError ? reply.error : "HTTP status");
    }
    me->finishLogin();
  });
}

void fbController::finishLogin() {
  // The sprite name is empty when no picture arrived, and the screens then get the name alone.
  setFBDetails(userName, spriteFromRequest);
  isLogging = false;
}

std::optional<std::string> fbController::GetFaceBookID() const {
  return isFacebookState ? std::optional(facebookID) : std::nullopt;
}
// Between the login and the server's match answer this can be an empty string rather than nullopt,
// so a value does not yet prove that the server knows the player.
std::optional<std::string> fbController::GetServerID() const {
  return isFacebookState ? std::optional(serverID) : std::nullopt;
}
std::optional<std::string> fbController::GetUserName() const {
  return isFacebookState ? std::optional(userName) : std::nullopt;
}

// Returns a sprite name, not the image. It looks among the loaded sprites first, then at the PNG
// written by downloadPicture; an unfit id, a missing file or an undecodable one gives nullopt.
std::optional<std::string> fbController::getSpriteFromLocal(const std::string& fbid) {
  const std::string file = PictureFile(fbid);
  if (file.empty()) return std::nullopt;
  // Read once per run; a download later in the run replaces the sprite itself.
  const std::string name = SpriteNameFor(fbid);
  if (platform::Runtime::current().sprites().contains(name)) return name;
  auto bytes = platform::ReadFileBytes(file);
  if (!bytes) return std::nullopt;
  auto bitmap = platform::DecodeImageBytes(*bytes);
  if (!bitmap) {
    platform::log::error("profile picture: the cached file of {} is unreadable", fbid);
    return std::nullopt;
  }
  platform::Runtime::current().sprites().add(name, std::move(*bitmap));
  return name;
}

// The menu and the settings panel are updated independently, since either may be absent.
void fbController::setFBDetails(const std::string& name, const std::string& sprite) {
  if (shell::MainScreen::instance) shell::MainScreen::instance->setFBDetails(name, sprite);
  if (settingPanel.showDetails) settingPanel.showDetails(name, sprite);
}

void fbController::showLoadingOnMenu(bool shown) {
  // The menu's symbol flips. A menu opened while the match ran (or none at its start)
  // does not show it, so it is flipped only when it is not as wanted: a slow answer never
  // leaves it spinning.
  shell::MainScreen* menu = shell::MainScreen::instance;
  platform::Object* symbol = menu ? menu->loadingSymbol.get() : nullptr;
  if (symbol && symbol->activeSelf() != shown) menu->showLoading();
}

void fbController::matchInfoFromServer(const std::string& userID, const std::string& name) {
  // A call made during a running match is dropped, not queued. Both reply paths below must
  // therefore clear the flag, or no later match could start.
  if (isLoading) return;
  isLoading = true;
  showLoadingOnMenu(true);
  const std::string url = platform::net::BuildUrl(shell::Config().profileServer, "/third");
  Weak<fbController> self(this);
  platform::net::Http().postForm(
      url, {{"openid", userID}, {"user_name", name}, {"game_id", kGameId}, {"credential", client->serverCredential(userID)}},
      [self](const platform::net::HttpResponse& reply) {
        fbController* me = self.get();
        if (!me) return;
        // An error status is no answer, whatever its body says.
        if (!reply.ok() || !reply.hasText()) {
          economy::PlayADVideo::ShowErrorTatel(platform::N_("Error,please check your network"));
          me->isLoading = false;
          me->showLoadingOnMenu(false);
          return;
        }
        // Cleared before the answer is judged, so a refused or incomplete answer also leaves the
        // way open for another match.
        me->isLoading = false;
        me->showLoadingOnMenu(false);
        const json answer = Parse(reply.body);
        if (!HeadSucceeded(answer)) {
          platform::log::error("match: the server's answer is not a success ({})",
                               TextOf(Child(answer, "head"), "msg").value_or("no message"));
          return;
        }
        const json& user = Child(Child(answer, "data"), "user");
        // Missing levels above it collapse to null, so this one test covers an answer without
        // data, user or id. The id may come as text or as an integer: 42 is kept as "42".
        auto id = TextOf(user, "user_id");
        if (!id) {
          platform::log::error("match answer without a user id");
          return;
        }
        me->serverID = *id;
        // The session token stays inside the social-login client; uploads read it from there.
        me->client->keepSessionToken(TextOf(Child(answer, "data"), "token").value_or(""));
        if (me->client->sessionToken().empty()) platform::log::error("match answer without a session token");
        if (me->serverDoneAction) {
          // Moved out and cleared before the call, so the action runs once, and a new one that it
          // may store is not wiped afterwards.
          auto action = std::move(me->serverDoneAction);
          me->serverDoneAction = nullptr;
          action();
        }
        // Has to follow the assignment of serverID, which the record query puts into its address.
        me->requestGameRecord(TextOf(user, "coin").value_or(""));
        // With a session, whatever daily try waits goes up now.
        PostWaitingDailyTries();
      });
}

void fbController::requestGameRecord(const std::string& serverCoin) {
  const std::string url = platform::net::BuildUrl(shell::Config().profileServer, "/user/b2msg", {{"user_id", serverID}});
  // The callback carries the coin value by copy and uses nothing of the controller, so it needs no
  // weak reference.
  platform::net::Http().get(url, [serverCoin](const platform::net::HttpResponse& reply) {
    if (!reply.ok() || !reply.hasText()) return;
    const json answer = Parse(reply.body);
    const json& data = Child(answer, "data");
    // The merge refuses a coin value that is missing or not an integer.
    std::vector<std::string> values{serverCoin};
    // The merge receives a list without names, so the order is fixed: coin first, then these five,
    // six values in all. One missing field abandons the merge; skipping it would shift the later
    // values into the wrong places.
    for (const char* field : {"high_classic", "high_plus", "high_bomb", "high_timer", "play_times"}) {
      auto value = TextOf(data, field);
      if (!value) {
        platform::log::error("game record answer without {}; nothing merged", field);
        return;
      }
      values.push_back(*value);
    }
    if (shell::GameController::instance) shell::GameController::instance->compareToCurrent(values);
  });
}

// Sends named numbers to the server; isMore selects the address and whether replays go along. For
// example, high_classic = 5200 with isMore set is sent as that field, plus replay_classic when a
// replay of that score is kept.
void fbController::updateUserInfo(const UserFields& fields, bool isMore) {
  if (fields.empty()) return;
  platform::net::Fields form{{"user_id", serverID}};
  bool withReplay = false;
  for (const auto& [name, value] : fields) {
    form.emplace_back(name, std::to_string(value));
    // A new best is taken only with the replay of the game that made it.
    if (!isMore || !name.starts_with("high_")) continue;
    // Cuts the five characters of "high_", so "high_classic" becomes "classic". A name that
    // matches no mode is still sent as a number, just without a replay.
    auto mode = shell::GameModeFromName(name.substr(5));
    if (!mode) continue;
    if (auto replay = board::BestReplayText(*mode, value)) {
      form.emplace_back("replay_" + name.substr(5), std::move(*replay));
      withReplay = true;
    } else {
      platform::log::warn("upload: no replay of the {} best {} is kept; the server will not take it", name.substr(5),
                          value);
    }
  }
  platform::net::PostOptions post;
  // Only a form with a replay needs multipart, since a replay can outgrow a URL-encoded form.
  post.multipart = withReplay;
  // Without a session the form still goes out, only without the Authorization header.
  if (client && !client->sessionToken().empty())
    post.headers.emplace_back("Authorization", "Bearer " + client->sessionToken());
  const std::string url = platform::net::BuildUrl(shell::Config().profileServer, isMore ? "/b2update" : "/userupdate");
  platform::net::Http().postForm(
      url, form,
      [](const platform::net::HttpResponse& reply) {
        // A failed upload ends here without a message or another attempt; the stored values on the
        // device are not touched.
        if (!reply.ok() || !reply.hasText()) return;
        const json answer = Parse(reply.body);
        // The two log texts say that uploading the local data to the server succeeded or failed.
        if (HeadSucceeded(answer))
          platform::log::info("========本地数据上传至服务器成功 ");
        else
          platform::log::info("========本地数据上传至服务器失败 ({})",
                              TextOf(Child(answer, "head"), "msg").value_or("no message"));
      },
      post);
}

}  // namespace online
