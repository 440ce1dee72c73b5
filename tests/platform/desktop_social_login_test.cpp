// The desktop social-login stand-in, driven as a player would through the automation
// runner: the name dialog, the stable ids, the profile answer; and the runner's text
// commands.

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/services/desktop_social_login.h"
#include "platform/services/fake_social_login.h"
#include "platform/widgets/text.h"
#include "platform/widgets/text_field.h"
#include "profile_server/profile_server.h"
#include "support/game_fixture.h"
#include "support/runtime_fixture.h"

using platform::DesktopSocialLogin;
using platform::SocialLoginResult;

namespace {

// Logs players in through a dialog that scripts tap and type into, then checks the results, ids,
// profile answers and server credentials that come back. The fixture starts the menu and builds
// one client on the runtime; login answers gather in a shared list that tests count and index. A
// test asks for a login, lets the dialog finish appearing, runs a script against it, and reads the
// list and the client's state. Clients built on different data folders play the part of separate
// installs. A last test drives the fake client, whose answers can be held back.
class DesktopSocialLoginTest : public testing_support::GameTest {
 protected:
  std::shared_ptr<DesktopSocialLogin> login;
  // Answers from all clients used through logIn() and askToLogIn() land here in order, and nothing
  // empties it within a test.
  std::vector<SocialLoginResult> results;

  void SetUp() override {
    // The base set-up goes first: the menu and the client both need the runtime, and install()
    // needs the test's folder.
    GameTest::SetUp();
    startMenu();
    login = install("first");
  }
  // The stand-in of an install whose data folder is `folder` (under the test's folder).
  std::shared_ptr<DesktopSocialLogin> install(const std::string& folder) {
    platform::DesktopSocialLoginOptions options;
    options.pictureBase = "http://127.0.0.1:8470/picture/";
    // The key file is what tells installs apart. Calling this twice with one folder gives two
    // clients that share a key, as two runs of one install would.
    options.keyFile = dir.path() + "/" + folder + "/social-login.key";
    return std::make_shared<DesktopSocialLogin>(options, runtime());
  }
  // Logs `client` in with `name` through its dialog.
  void logIn(DesktopSocialLogin& client, const std::string& name) {
    client.logInWithReadPermissions({"public_profile"}, [this](const SocialLoginResult& r) { results.push_back(r); });
    seconds(0.3f);
    // The name becomes part of a script line, so it must not contain a line break.
    run("tap input_name\ntype " + name + "\ntap SocialLoginDialog/btn_login\n");
    // Gives the dialog time to leave before the caller opens another, possibly from a different
    // client.
    seconds(0.3f);
  }
  // The client is released while the runtime it was built on is still there; a dialog left open by
  // a test goes with it.
  void TearDown() override { login.reset(); }

  void askToLogIn() {
    login->logInWithReadPermissions({"public_profile"}, [this](const SocialLoginResult& r) { results.push_back(r); });
    seconds(0.3f);  // the dialog has finished appearing
  }
  platform::Object* dialog() { return runtime().root().findDeep("SocialLoginDialog"); }
  // Runs a script that must fail; returns its error message.
  std::string failing(const std::string& script) {
    // A runner with its own streams, so that the error text can be returned to the test.
    std::ostringstream out, err;
    app::ScriptRunner runner(runtime(), hooks(), nullptr, out, err);
    std::istringstream in(script);
    EXPECT_EQ(runner.run(in), app::ScriptRunner::kCommandFailed);
    return err.str();
  }
  // The profile answer as it arrives on the next frame.
  std::pair<std::string, std::string> graph(const std::string& query) {
    // Kept apart from the answer itself, since two empty strings could not be told from no answer
    // at all.
    bool answered = false;
    std::pair<std::string, std::string> answer;
    // The callback writes to locals of this function, so it has to run within the single frame
    // below and not after the return.
    login->graphGet(query, [&](const std::string& json, const std::string& error) {
      answered = true;
      answer = {json, error};
    });
    EXPECT_FALSE(answered) << "answers come on the next frame, not during the call";
    frames(1);
    EXPECT_TRUE(answered);
    return answer;
  }
};

TEST_F(DesktopSocialLoginTest, TheNameTypedInTheDialogGivesAStableIdAndTheProfile) {
  bool initDone = false;
  login->initialize([&] { initDone = true; }, nullptr);
  EXPECT_FALSE(login->isInitialized());
  EXPECT_FALSE(initDone);
  // Both the flag and the callback wait for this frame, so a caller cannot count on being
  // initialized when initialize() returns.
  frames(1);
  EXPECT_TRUE(login->isInitialized());
  EXPECT_TRUE(initDone);

  askToLogIn();
  ASSERT_NE(dialog(), nullptr);
  run("tap input_name\ntype Ada Lovelace\ntap SocialLoginDialog/btn_login\n");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].loggedIn);
  EXPECT_FALSE(results[0].cancelled);
  const std::string id = results[0].userId;
  EXPECT_EQ(id.size(), 37u);  // "desk-" and 32 hex digits
  EXPECT_EQ(id.rfind("desk-", 0), 0u);
  EXPECT_TRUE(login->isLoggedIn());
  EXPECT_EQ(login->currentUserId(), results[0].userId);
  EXPECT_EQ(login->currentUserName(), "Ada Lovelace");
  EXPECT_EQ(login->userIdForName("  ADA lovelace "), results[0].userId)
      << "the id ignores case and surrounding spaces";

  seconds(0.3f);
  EXPECT_EQ(dialog(), nullptr) << "the dialog has left";

  auto [json, error] = graph(DesktopSocialLogin::kProfileQuery);
  EXPECT_EQ(error, "");
  auto me = nlohmann::json::parse(json);
  EXPECT_EQ(me["id"], results[0].userId);
  EXPECT_EQ(me["name"], "Ada Lovelace");
  const auto& data = me["picture"]["data"];
  EXPECT_EQ(data["url"], "http://127.0.0.1:8470/picture/" + id + ".png");
  // The sizes arrive as JSON strings, not numbers, so a reader of the profile must convert them.
  EXPECT_EQ(data["height"], "100");
  EXPECT_EQ(data["width"], "100");
  EXPECT_EQ(data["is_silhouette"], false);

  // A query other than the profile one is answered too, with empty JSON and an error text.
  auto [otherJson, otherError] = graph("me/friends");
  EXPECT_EQ(otherJson, "");
  EXPECT_NE(otherError, "");

  // Enter in the field logs in too; the dialog opens with the name of the last login.
  askToLogIn();
  EXPECT_EQ(run("print text input_name\n"), "Ada Lovelace\n");
  // The caret starts at the end of the name: backspace takes the last "e", leaving "Ada Lovelac",
  // and "Bob" is added to that.
  EXPECT_EQ(run("tap input_name\nkey backspace\ntype Bob\nprint text input_name\n"), "Ada LovelacBob\n")
      << "a focused field prints its text without the caret";
  run("key enter\n");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(login->currentUserName(), "Ada LovelacBob");
  // The id can be worked out from a name without a login, and a lower-case spelling gives the one
  // the dialog gave.
  EXPECT_EQ(results[1].userId, login->userIdForName("ada lovelacbob"));
}

// The dialog asks for its colours each time it opens, so it follows the game's theme.
TEST_F(DesktopSocialLoginTest, TheDialogTakesTheLookOfTheMomentItOpens) {
  platform::SocialLoginDialogLook light;
  light.card = platform::Color::White();
  light.fieldText = platform::Color::FromRgb(0x1F2233);
  bool lightNow = false;
  platform::DesktopSocialLoginOptions options;
  // Captures by reference, so changing lightNow later changes what the next call returns.
  options.look = [&] { return lightNow ? light : platform::SocialLoginDialogLook{}; };
  login = std::make_shared<DesktopSocialLogin>(options, runtime());
  auto colourOf = [this](const char* path) {
    platform::Object* o = dialog()->find(path);
    // An object without a graphic gives a default colour here instead of a null dereference.
    return o->get<platform::Graphic>() ? o->get<platform::Graphic>()->color() : platform::Color{};
  };
  for (bool isLight : {false, true}) {
    SCOPED_TRACE(isLight ? "light" : "dark");
    lightNow = isLight;
    // One client opens the dialog in both passes, so a look taken once at construction would fail
    // in the second.
    askToLogIn();
    ASSERT_NE(dialog(), nullptr);
    const platform::SocialLoginDialogLook want = isLight ? light : platform::SocialLoginDialogLook{};
    EXPECT_EQ(colourOf("bg"), want.card);
    run("tap input_name\ntype Ada\n");
    EXPECT_EQ(dialog()->find("input_name")->get<platform::TextField>()->label()->color(), want.fieldText);
    // The dialog has to be closed before the next pass, because a login asked for while one is
    // waiting is refused.
    run("tap SocialLoginDialog/btn_cancel\n");
    seconds(0.3f);
  }
}

// The same display name typed on another install (another data folder) is another player:
// another id, and a credential that the first install's account refuses.
TEST_F(DesktopSocialLoginTest, TheSameNameInASecondDataFolderCannotReachTheFirstAccount) {
  // A profile server run by the test itself judges the credentials, so the check does not rest on
  // comparing strings in the client.
  profile_server::Server server;
  ASSERT_TRUE(server.start());
  httplib::Client http(server.url());
  auto match = [&](const std::string& openid, const std::string& credential) {
    auto r = http.Post("/third", httplib::Params{{"openid", openid}, {"user_name", "Ada"}, {"game_id", "vozod2"},
                                                 {"credential", credential}});
    // No reply gives a null JSON value. Indexing it yields null again, so the comparison fails and
    // nothing is thrown.
    return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
  };

  logIn(*login, "Ada");
  ASSERT_TRUE(login->isLoggedIn());
  const std::string firstId = login->currentUserId(), firstCredential = login->serverCredential(login->currentUserId());
  // The first match on a new server opens the account with this credential, against which the
  // later ones are held.
  ASSERT_EQ(match(firstId, firstCredential)["head"]["msg"], "success");

  auto second = install("second");
  logIn(*second, "Ada");
  ASSERT_TRUE(second->isLoggedIn());
  EXPECT_NE(second->currentUserId(), firstId);
  EXPECT_NE(second->serverCredential(second->currentUserId()), firstCredential);
  // The right id with the other install's credential: knowing a player's id is not enough to get
  // in.
  EXPECT_EQ(match(firstId, second->serverCredential(second->currentUserId()))["head"]["msg"], "fail: credential does not match");
  EXPECT_EQ(match(second->currentUserId(), second->serverCredential(second->currentUserId()))["head"]["msg"], "success");
  // The ids differ on the server's side as well, so these are two players and not two names for
  // one.
  EXPECT_NE(server.playerByOpenid(second->currentUserId())->userId, server.playerByOpenid(firstId)->userId);

  // The same folder again (the next run) gives the same player and credential.
  second.reset();
  // A fresh client with no login of its own; the credential checked next can come just from the
  // folder's key and the id passed in.
  auto again = install("first");
  // A login the game restores from its preferences (no dialog this run) proves the account too.
  EXPECT_EQ(again->serverCredential(firstId), firstCredential);
  // Typed in lower case this time, which must still lead to the account made for "Ada".
  logIn(*again, "ada");
  EXPECT_EQ(again->currentUserId(), firstId);
  EXPECT_EQ(again->serverCredential(again->currentUserId()), firstCredential);
  EXPECT_EQ(match(firstId, again->serverCredential(again->currentUserId()))["head"]["msg"], "success");
  // The key file is the owner's alone.
  auto perms = std::filesystem::status(dir.path() + "/first/social-login.key").permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST_F(DesktopSocialLoginTest, CancelAndABlankNameDoNotLogIn) {
  auto [json, error] = graph(DesktopSocialLogin::kProfileQuery);
  EXPECT_EQ(json, "");
  EXPECT_NE(error, "") << "no profile without a user";

  askToLogIn();
  run("tap input_name\n");
  runtime().input().typeText("   ");
  frames(1);
  // Tries both ways to confirm, Enter and the button. Each must leave the dialog open and give no
  // answer.
  run("key enter\ntap SocialLoginDialog/btn_login\n");
  EXPECT_TRUE(results.empty()) << "a name of spaces is no name";
  ASSERT_NE(dialog(), nullptr);

  // The dialog takes the touches meant for the menu below it.
  auto stack = hooks().windowStack();
  run("tap btn_classic\n");
  EXPECT_EQ(hooks().windowStack(), stack);

  run("tap SocialLoginDialog/btn_cancel\n");
  // Exactly one answer also shows that the blank attempts before it did not report anything late.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].loggedIn);
  EXPECT_TRUE(results[0].cancelled);
  EXPECT_FALSE(login->isLoggedIn());
  EXPECT_EQ(login->currentUserId(), "");
}

TEST_F(DesktopSocialLoginTest, TheBackKeyCancelsTheDialogAndTheMenuNeverSeesIt) {
  askToLogIn();
  // The wait gives the dialog time to leave, so that the check for its absence below holds.
  run("back\nwait 0.5\n");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].cancelled);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(runtime().root().findDeep("ResUs"), nullptr) << "the menu's back step opens the rating prompt";
}

TEST_F(DesktopSocialLoginTest, TextCommandsNeedAFocusedField) {
  EXPECT_NE(failing("type hello\n").find("line 1: type: no text field has the focus"), std::string::npos);
  EXPECT_NE(failing("key enter\n").find("key: no text field has the focus"), std::string::npos);
  askToLogIn();
  EXPECT_NE(failing("tap input_name\nkey tab\n").find("line 2: key: unknown key tab"), std::string::npos);
  EXPECT_NE(failing("type\n").find("usage: type TEXT"), std::string::npos);
}

TEST_F(DesktopSocialLoginTest, ASecondLoginWhileTheDialogWaitsIsTurnedDown) {
  askToLogIn();
  // A list of its own, so the refusal of the second request cannot be mistaken for an answer to
  // the first.
  std::vector<SocialLoginResult> second;
  login->logInWithReadPermissions({"public_profile"}, [&](const SocialLoginResult& r) { second.push_back(r); });
  frames(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].loggedIn);
  // A refusal is neither a login nor a cancel; the error text is what marks it, so callers have
  // three outcomes to tell apart.
  EXPECT_FALSE(second[0].cancelled);
  EXPECT_NE(second[0].error, "");
  EXPECT_TRUE(results.empty()) << "the first login still waits for the player";

  // Drops the last owner while a login is still waiting. The waiting callback is then discarded
  // without being called.
  login.reset();
  frames(1);
  EXPECT_EQ(dialog(), nullptr) << "the dialog goes with its client";
  EXPECT_TRUE(results.empty());
}

// The fake that stands in for any client in the game's tests.
class FakeSocialLoginTest : public testing_support::RuntimeTest {};

TEST_F(FakeSocialLoginTest, AnswersOnTheNextFrameOrWhenTheTestSaysAndRecordsTheCalls) {
  platform::FakeSocialLogin fake;
  std::vector<std::string> events;
  fake.setInitializeSucceeds(false);
  // The callback runs on failure too, so success has to be read from isInitialized().
  fake.initialize([&] { events.push_back(fake.isInitialized() ? "init ok" : "init failed"); }, nullptr);
  fake.setLoginSucceeds("u-1");
  fake.logInWithReadPermissions({"public_profile", "email"},
                                [&](const SocialLoginResult& r) { events.push_back("login " + r.userId); });
  EXPECT_TRUE(events.empty());
  // One frame delivers both waiting answers, in the order they were asked for.
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"init failed", "login u-1"}));
  EXPECT_EQ(fake.currentUserId(), "u-1");

  fake.setHoldAnswers(true);
  fake.setLoginCancelled();
  fake.setGraphAnswer(R"({"id":"u-1"})");
  fake.logInWithReadPermissions({}, [&](const SocialLoginResult& r) { events.push_back(r.cancelled ? "cancel" : "?"); });
  // Joining the two strings shows the JSON alone when the error is empty, so an unexpected error
  // would break the comparison.
  fake.graphGet("me?fields=id", [&](const std::string& json, const std::string& error) { events.push_back(json + error); });
  frames(3);
  EXPECT_EQ(events.size(), 2u) << "held answers wait";
  // Returns how many held answers it delivered: the cancelled login and the profile.
  EXPECT_EQ(fake.deliverPending(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"init failed", "login u-1", "cancel", R"({"id":"u-1"})"}));
  EXPECT_EQ(fake.currentUserId(), "u-1") << "a cancelled login keeps the user";

  // Calls are recorded when made, with their arguments. The empty permission list leaves a bare
  // "logIn" with nothing after it.
  EXPECT_EQ(fake.calls(), (std::vector<std::string>{"initialize", "logIn public_profile,email", "logIn",
                                                    "graphGet me?fields=id"}));
  // Counts by the call's name and ignores arguments, so the entries with and without permissions
  // both match.
  EXPECT_EQ(fake.count("logIn"), 2);
  EXPECT_EQ(fake.permissionsAsked()[0], (std::vector<std::string>{"public_profile", "email"}));
  EXPECT_EQ(fake.queries(), (std::vector<std::string>{"me?fields=id"}));
}

}  // namespace
