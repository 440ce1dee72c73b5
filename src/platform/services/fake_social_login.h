#pragma once
// A social-login client for tests, controlled by hand: whether initialize succeeds, what
// every login answers (logged in with an id, not logged in, cancelled) and what profile
// queries answer (JSON text or an error). Answers come on the next frame, through the
// current runtime's dispatcher, or are held until the test delivers them. Every call the
// game makes is recorded. Main thread only, like the real clients' callbacks.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/social_login.h"

namespace platform {

class FakeSocialLogin : public SocialLoginClient {
 public:
  bool isInitialized() const override { return initialized_; }
  void initialize(std::function<void()> onInitComplete, std::function<void(bool shown)> onGameShown) override;
  void activateApp() override;
  bool isLoggedIn() const override { return !userId_.empty(); }
  std::string currentUserId() const override { return userId_; }
  // "fake credential of <id>" unless set.
  std::string serverCredential(const std::string& userId) const override {
    return credential_.empty() ? "fake credential of " + userId : credential_;
  }
  void setServerCredential(std::string credential) { credential_ = std::move(credential); }
  void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const SocialLoginResult&)> done) override;
  void graphGet(const std::string& query,
                std::function<void(const std::string& rawJson, const std::string& error)> done) override;

  // Whether initialize leaves the client initialized (true unless set); and the state now.
  void setInitializeSucceeds(bool succeeds) { initializeSucceeds_ = succeeds; }
  void setInitialized(bool initialized) { initialized_ = initialized; }
  // The user of a session the service restored on its own ("" logs out).
  void setLoggedInUser(std::string userId) { userId_ = std::move(userId); }

  // What every login answers from now on. A login that answers logged-in makes that id
  // the current user when the answer is delivered. Until set, logins answer "not logged
  // in" with an error.
  void setLoginResult(SocialLoginResult result) { loginResult_ = std::move(result); }
  void setLoginSucceeds(const std::string& userId);
  void setLoginFails(const std::string& error = "login failed");
  void setLoginCancelled();
  // What every profile query answers from now on: raw JSON text, or an error. Until set,
  // queries answer an error.
  void setGraphAnswer(std::string rawJson);
  void setGraphError(std::string error);

  // Held answers wait for deliverPending(); otherwise they come on the next frame (or are
  // held anyway while no runtime exists).
  void setHoldAnswers(bool hold) { hold_ = hold; }
  // Delivers every answer not yet delivered, oldest first; returns how many.
  int deliverPending();
  size_t pendingCount() const { return pending_.size(); }
  // Calls the onGameShown callback given to initialize, as the service's overlay would.
  void showGame(bool shown);

  // Calls made so far: "initialize", "activateApp", "logIn PERM,PERM", "graphGet QUERY".
  const std::vector<std::string>& calls() const { return calls_; }
  // How many recorded calls are exactly `call` or start with `call` and a space.
  int count(const std::string& call) const;
  // The permissions of every login asked for, and every query, in order.
  const std::vector<std::vector<std::string>>& permissionsAsked() const { return permissionsAsked_; }
  const std::vector<std::string>& queries() const { return queries_; }

 private:
  struct Pending {
    uint64_t id;
    std::function<void()> deliver;
  };
  void queue(std::function<void()> deliver);
  bool deliverOne(uint64_t id);

  bool initialized_ = false, initializeSucceeds_ = true;
  std::string userId_, credential_;
  SocialLoginResult loginResult_{false, false, "", "the fake has no login result"};
  std::string graphJson_, graphError_ = "the fake has no graph answer";
  std::function<void(bool)> onGameShown_;
  bool hold_ = false;
  std::deque<Pending> pending_;
  uint64_t nextId_ = 1;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);  // posted deliveries check it
  std::vector<std::string> calls_;
  std::vector<std::vector<std::string>> permissionsAsked_;
  std::vector<std::string> queries_;
};

}  // namespace platform
