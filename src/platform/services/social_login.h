#pragma once
// The social-login service: logs the player in with a social account, restores nothing on
// its own (the game keeps the last id), and answers profile queries in the service's JSON.
// On a phone this is the social network's SDK; on the desktop a stand-in asks for a display
// name in a small in-game dialog; tests put a controllable fake in its place.
//
// Every callback runs on the main thread. An access token, when the service has one, is
// kept in memory only: never logged, never stored. The same holds for the profile server's
// session token, which the game hands to the client after each match and reads back for
// each upload: it lives here and nowhere else.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

struct SocialLoginResult {
  bool loggedIn = false;   // the service now reports a logged-in user
  bool cancelled = false;  // the player backed out of the login
  std::string userId;      // the logged-in user's id (letters, digits, "-", "_")
  std::string error;       // for the log
};

class SocialLoginClient {
 public:
  virtual ~SocialLoginClient() = default;

  virtual bool isInitialized() const = 0;
  // `onInitComplete` runs once the client is ready (or failed: isInitialized() stays false).
  // `onGameShown(false)` while the service's own login overlay hides the game, true after.
  virtual void initialize(std::function<void()> onInitComplete, std::function<void(bool shown)> onGameShown) = 0;
  // The "app activated" event of the service's analytics.
  virtual void activateApp() = 0;
  virtual bool isLoggedIn() const = 0;
  // The id of the current access token's user ("" when logged out).
  virtual std::string currentUserId() const = 0;
  virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const SocialLoginResult&)> done) = 0;
  // A profile query such as "me?fields=id,name,picture"; `done` gets the raw JSON text of
  // the answer, or an error text and an empty answer.
  virtual void graphGet(const std::string& query,
                        std::function<void(const std::string& rawJson, const std::string& error)> done) = 0;

  // The secret that proves the user `userId` to the profile server: its first match
  // registers it and every later match must send it again. On the desktop one derived from
  // the install's own random key and the id (also for an id the game restored from its
  // preferences, before any login this run); with a real service the current access token
  // when it is that user's (which the server then checks with the service), else "". Never
  // logged, never stored by the game.
  virtual std::string serverCredential(const std::string& userId) const = 0;

  // The profile server's session token of the current user (memory only; "" for none).
  void keepSessionToken(std::string token) { sessionToken_ = std::move(token); }
  const std::string& sessionToken() const { return sessionToken_; }

 private:
  std::string sessionToken_;
};

// The colours of the stand-in's dialog; the defaults are the dark look.
struct SocialLoginDialogLook {
  Color dim = Color::FromRgb(0x0B0C14, 0.69f);
  Color card = Color::FromRgb(0x2E3250);
  Color title = Color::White();
  Color body = Color::FromRgb(0xC9D1F2);
  Color field = Color::FromRgb(0x121420);  // the name field's well
  Color fieldText = Color::White();
  Color placeholder = Color::FromRgb(0x8C93B8);
  Color cancel = Color::FromRgb(0x464B70);
  Color cancelText = Color::White();
  Color shadow = Color::FromRgb(0x000000, 0.55f);
};

struct DesktopSocialLoginOptions {
  // Where the stand-in's users' pictures are served: "<pictureBase><userId>.png".
  std::string pictureBase = "http://127.0.0.1:8470/picture/";
  // The install's random key (made on first use, readable by its owner only); "" keeps a
  // key for this run only, so nobody else's account is reachable from it either.
  std::string keyFile;
  // The stand-in dialog's colours, asked for each time it opens (so it follows the game's
  // theme); empty: the dark look.
  std::function<SocialLoginDialogLook()> look;
};

// The client of this run: the desktop stand-in, or the client a test put in its place.
// Main thread; the runtime must exist (the stand-in's dialog lives in its canvas).
std::shared_ptr<SocialLoginClient> GetSocialLoginClient(const DesktopSocialLoginOptions& options);
// Tests: from now on GetSocialLoginClient hands out `client` (nullptr: the stand-in again).
void SetSocialLoginClientOverride(std::shared_ptr<SocialLoginClient> client);

}  // namespace platform
