/*
 * Plays a social login whose answers are prepared beforehand. A request that needs an answer puts
 * it into pending_ under a fresh id; deliverOne finds it by that id and runs it, called either
 * from a task posted to the runtime's dispatcher or from deliverPending. Whichever comes first
 * removes the entry, so an answer runs once.
 */
#include "platform/services/fake_social_login.h"

#include "platform/runtime.h"

namespace platform {

void FakeSocialLogin::initialize(std::function<void()> onInitComplete, std::function<void(bool shown)> onGameShown) {
  calls_.push_back("initialize");
  onGameShown_ = std::move(onGameShown);
  queue([this, done = std::move(onInitComplete)] {
    // Read at delivery, so a setting changed after the request still counts; login and query
    // answers are copied when asked for.
    initialized_ = initializeSucceeds_;
    if (done) done();
  });
}

void FakeSocialLogin::activateApp() { calls_.push_back("activateApp"); }

void FakeSocialLogin::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                               std::function<void(const SocialLoginResult&)> done) {
  std::string joined;
  for (const std::string& p : permissions) joined += (joined.empty() ? "" : ",") + p;
  calls_.push_back(joined.empty() ? "logIn" : "logIn " + joined);
  permissionsAsked_.push_back(permissions);
  queue([this, result = loginResult_, done = std::move(done)] {
    // Set before done runs, so the callback sees the new user. A failed or cancelled login leaves
    // an earlier user in place.
    if (result.loggedIn) userId_ = result.userId;
    if (done) done(result);
  });
}

void FakeSocialLogin::graphGet(const std::string& query,
                               std::function<void(const std::string& rawJson, const std::string& error)> done) {
  calls_.push_back("graphGet " + query);
  queries_.push_back(query);
  queue([json = graphJson_, error = graphError_, done = std::move(done)] {
    if (done) done(json, error);
  });
}

void FakeSocialLogin::setLoginSucceeds(const std::string& userId) { loginResult_ = {true, false, userId, ""}; }

void FakeSocialLogin::setLoginFails(const std::string& error) { loginResult_ = {false, false, "", error}; }

void FakeSocialLogin::setLoginCancelled() { loginResult_ = {false, true, "", "the player cancelled the login"}; }

void FakeSocialLogin::setGraphAnswer(std::string rawJson) {
  graphJson_ = std::move(rawJson);
  graphError_.clear();
}

void FakeSocialLogin::setGraphError(std::string error) {
  graphJson_.clear();
  graphError_ = std::move(error);
}

void FakeSocialLogin::queue(std::function<void()> deliver) {
  uint64_t id = nextId_++;
  pending_.push_back({id, std::move(deliver)});
  Runtime* rt = Runtime::currentOrNull();
  // An answer kept back here is not posted later, even once holding ends; it needs deliverPending.
  if (hold_ || !rt) return;
  // The weak pointer expires with the fake, so a task that runs after its destruction does not
  // touch this.
  rt->dispatcher().post([alive = std::weak_ptr<char>(alive_), this, id] {
    if (alive.lock()) deliverOne(id);
  });
}

bool FakeSocialLogin::deliverOne(uint64_t id) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->id != id) continue;
    // Taken out before it runs, because the answer may queue another and so invalidate the
    // iterator.
    auto deliver = std::move(it->deliver);
    pending_.erase(it);
    deliver();
    return true;
  }
  return false;  // delivered by hand already
}

int FakeSocialLogin::deliverPending() {
  int n = 0;
  // Answers may ask again; those wait for the next call.
  size_t due = pending_.size();
  // The empty check covers an answer that calls deliverPending itself and drains the queue.
  for (; n < int(due) && !pending_.empty(); ++n) deliverOne(pending_.front().id);
  return n;
}

void FakeSocialLogin::showGame(bool shown) {
  if (onGameShown_) onGameShown_(shown);
}

int FakeSocialLogin::count(const std::string& call) const {
  int n = 0;
  for (const std::string& c : calls_)
    if (c == call || c.rfind(call + " ", 0) == 0) ++n;
  return n;
}

}  // namespace platform
