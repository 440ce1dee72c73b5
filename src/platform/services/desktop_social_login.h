#pragma once
// The desktop stand-in for the social-login service. There is no social network on a
// desktop, so a login asks for a display name in a small dialog over the game
// (the card "SocialLoginDialog" with a field "input_name" and buttons "btn_login" and
// "btn_cancel", on a layer "SocialLogin" that dims the game and takes its touches), and the
// user id is derived from that name and the install's random key, so the same name is the
// same player every run of this install, and another player on any other install:
//   - initialize completes on the next frame;
//   - logging in gives "desk-" and 32 hex digits of the name's keyed hash, and the client
//     stays logged in with it for the run (the game keeps the last id);
//   - the profile server's credential is a second keyed hash of the id: only this install
//     can make it;
//   - the profile query "me?fields=id,name,picture" answers on the next frame in the
//     service's JSON, with the picture at "<pictureBase><id>.png".
// Main thread only. The dialog is an object of the runtime's scene, in front of every screen.

#include <memory>
#include <string>

#include "platform/services/social_login.h"

namespace platform {

class Runtime;

class DesktopSocialLogin : public SocialLoginClient {
 public:
  DesktopSocialLogin(const DesktopSocialLoginOptions& options, Runtime& runtime);
  // Closes an open dialog; its login callback never runs, nor do answers still to come.
  ~DesktopSocialLogin() override;

  bool isInitialized() const override;
  void initialize(std::function<void()> onInitComplete, std::function<void(bool shown)> onGameShown) override;
  void activateApp() override;
  bool isLoggedIn() const override;
  std::string currentUserId() const override;
  void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const SocialLoginResult&)> done) override;
  void graphGet(const std::string& query,
                std::function<void(const std::string& rawJson, const std::string& error)> done) override;

  std::string serverCredential(const std::string& userId) const override;

  // The display name of the logged-in user ("" when logged out).
  std::string currentUserName() const;
  // The id of a display name on this install: "desk-" + 32 lower-case hex digits of the
  // name, trimmed and with A-Z lower-cased, hashed with the install's key (BLAKE2b).
  std::string userIdForName(const std::string& name) const;
  // The profile query the stand-in answers.
  static constexpr const char* kProfileQuery = "me?fields=id,name,picture";
  // The most characters a display name may have.
  static constexpr int kMaxNameLength = 20;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace platform
