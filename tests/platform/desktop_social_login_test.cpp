// The desktop social-login stand-in, driven as a player would through the automation
// runner: the name dialog, the stable ids, the profile answer; and the runner's text
// commands.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/services/desktop_social_login.h"
#include "platform/services/fake_social_login.h"
#include "platform/widgets/text_field.h"
#include "support/game_fixture.h"
#include "support/runtime_fixture.h"

using platform::DesktopSocialLogin;
using platform::SocialLoginResult;

namespace {

class DesktopSocialLoginTest : public testing_support::GameTest {
 protected:
  std::shared_ptr<DesktopSocialLogin> login;
  std::vector<SocialLoginResult> results;

  void SetUp() override {
    GameTest::SetUp();
    startMenu();
    platform::DesktopSocialLoginOptions options;
    options.pictureBase = "http://127.0.0.1:8470/picture/";
    login = std::make_shared<DesktopSocialLogin>(options, runtime());
  }
  void TearDown() override { login.reset(); }

  void askToLogIn() {
    login->logInWithReadPermissions({"public_profile"}, [this](const SocialLoginResult& r) { results.push_back(r); });
    seconds(0.3f);  // the dialog has finished appearing
  }
  platform::Object* dialog() { return runtime().root().findDeep("SocialLoginDialog"); }
  // Runs a script that must fail; returns its error message.
  std::string failing(const std::string& script) {
    std::ostringstream out, err;
    app::ScriptRunner runner(runtime(), hooks(), nullptr, out, err);
    std::istringstream in(script);
    EXPECT_EQ(runner.run(in), app::ScriptRunner::kCommandFailed);
    return err.str();
  }
  // The profile answer as it arrives on the next frame.
  std::pair<std::string, std::string> graph(const std::string& query) {
    bool answered = false;
    std::pair<std::string, std::string> answer;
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
  frames(1);
  EXPECT_TRUE(login->isInitialized());
  EXPECT_TRUE(initDone);

  askToLogIn();
  ASSERT_NE(dialog(), nullptr);
  run("tap input_name\ntype Ada Lovelace\ntap SocialLoginDialog/btn_login\n");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].loggedIn);
  EXPECT_FALSE(results[0].cancelled);
  EXPECT_EQ(results[0].userId, "desk-d726c0755a2c655e");  // FNV-1a of "ada lovelace"
  EXPECT_TRUE(login->isLoggedIn());
  EXPECT_EQ(login->currentUserId(), results[0].userId);
  EXPECT_EQ(login->currentUserName(), "Ada Lovelace");
  EXPECT_EQ(DesktopSocialLogin::UserIdForName("  ADA lovelace "), results[0].userId)
      << "the id ignores case and surrounding spaces";

  seconds(0.3f);
  EXPECT_EQ(dialog(), nullptr) << "the dialog has left";

  auto [json, error] = graph(DesktopSocialLogin::kProfileQuery);
  EXPECT_EQ(error, "");
  auto me = nlohmann::json::parse(json);
  EXPECT_EQ(me["id"], results[0].userId);
  EXPECT_EQ(me["name"], "Ada Lovelace");
  const auto& data = me["picture"]["data"];
  EXPECT_EQ(data["url"], "http://127.0.0.1:8470/picture/desk-d726c0755a2c655e.png");
  EXPECT_EQ(data["height"], "100");
  EXPECT_EQ(data["width"], "100");
  EXPECT_EQ(data["is_silhouette"], false);

  auto [otherJson, otherError] = graph("me/friends");
  EXPECT_EQ(otherJson, "");
  EXPECT_NE(otherError, "");

  // Enter in the field logs in too; the dialog opens with the name of the last login.
  askToLogIn();
  EXPECT_EQ(run("print text input_name\n"), "Ada Lovelace\n");
  EXPECT_EQ(run("tap input_name\nkey backspace\ntype Bob\nprint text input_name\n"), "Ada LovelacBob\n")
      << "a focused field prints its text without the caret";
  run("key enter\n");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(login->currentUserName(), "Ada LovelacBob");
  EXPECT_EQ(results[1].userId, DesktopSocialLogin::UserIdForName("ada lovelacbob"));
}

TEST_F(DesktopSocialLoginTest, CancelAndABlankNameDoNotLogIn) {
  auto [json, error] = graph(DesktopSocialLogin::kProfileQuery);
  EXPECT_EQ(json, "");
  EXPECT_NE(error, "") << "no profile without a user";

  askToLogIn();
  run("tap input_name\n");
  runtime().input().typeText("   ");
  frames(1);
  run("key enter\ntap SocialLoginDialog/btn_login\n");
  EXPECT_TRUE(results.empty()) << "a name of spaces is no name";
  ASSERT_NE(dialog(), nullptr);

  // The dialog takes the touches meant for the menu below it.
  auto stack = hooks().windowStack();
  run("tap btn_classic\n");
  EXPECT_EQ(hooks().windowStack(), stack);

  run("tap SocialLoginDialog/btn_cancel\n");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].loggedIn);
  EXPECT_TRUE(results[0].cancelled);
  EXPECT_FALSE(login->isLoggedIn());
  EXPECT_EQ(login->currentUserId(), "");
}

TEST_F(DesktopSocialLoginTest, TheBackKeyCancelsTheDialogAndTheMenuNeverSeesIt) {
  askToLogIn();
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
  std::vector<SocialLoginResult> second;
  login->logInWithReadPermissions({"public_profile"}, [&](const SocialLoginResult& r) { second.push_back(r); });
  frames(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].loggedIn);
  EXPECT_FALSE(second[0].cancelled);
  EXPECT_NE(second[0].error, "");
  EXPECT_TRUE(results.empty()) << "the first login still waits for the player";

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
  fake.initialize([&] { events.push_back(fake.isInitialized() ? "init ok" : "init failed"); }, nullptr);
  fake.setLoginSucceeds("u-1");
  fake.logInWithReadPermissions({"public_profile", "email"},
                                [&](const SocialLoginResult& r) { events.push_back("login " + r.userId); });
  EXPECT_TRUE(events.empty());
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"init failed", "login u-1"}));
  EXPECT_EQ(fake.currentUserId(), "u-1");

  fake.setHoldAnswers(true);
  fake.setLoginCancelled();
  fake.setGraphAnswer(R"({"id":"u-1"})");
  fake.logInWithReadPermissions({}, [&](const SocialLoginResult& r) { events.push_back(r.cancelled ? "cancel" : "?"); });
  fake.graphGet("me?fields=id", [&](const std::string& json, const std::string& error) { events.push_back(json + error); });
  frames(3);
  EXPECT_EQ(events.size(), 2u) << "held answers wait";
  EXPECT_EQ(fake.deliverPending(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"init failed", "login u-1", "cancel", R"({"id":"u-1"})"}));
  EXPECT_EQ(fake.currentUserId(), "u-1") << "a cancelled login keeps the user";

  EXPECT_EQ(fake.calls(), (std::vector<std::string>{"initialize", "logIn public_profile,email", "logIn",
                                                    "graphGet me?fields=id"}));
  EXPECT_EQ(fake.count("logIn"), 2);
  EXPECT_EQ(fake.permissionsAsked()[0], (std::vector<std::string>{"public_profile", "email"}));
  EXPECT_EQ(fake.queries(), (std::vector<std::string>{"me?fields=id"}));
}

}  // namespace
