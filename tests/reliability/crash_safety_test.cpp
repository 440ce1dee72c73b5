// The real program killed with SIGKILL at random moments of a scripted session (moves,
// props, purchases in the shop, retries), and started again on the same data folder each
// time. After every kill:
//   - the preference store opens as it is (nothing moved aside);
//   - nothing the session had committed is missing: when the kill came after the
//     session's last "print prefs", the store holds exactly what was printed; when it came
//     in the middle of a step, every key printed before that step is still there (bar the
//     saved-game keys the game itself deletes) and the player's coins, props and best
//     score are the printed ones or what that step makes of them;
//   - the classic saved game either resumes consistently (the board and the score are the
//     document's, the tray its three names) or is refused with the refusal's log line.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "persistence/game_data_manager.h"
#include "platform/json_text.h"
#include "platform/paths.h"
#include "platform/prefs/sqlite_preferences.h"
#include "platform/xml.h"
#include "support/child_process.h"

namespace {

using nlohmann::json;
using testing_support::InteractiveChild;
using testing_support::TempDir;

constexpr int kKills = 50;
constexpr int kReplyMs = 20000;

// What one step of the session may do to the player's belongings.
enum class Step { enter, buyReset, buyScissor, move, scissor, cut, reset, undo, retry, home };

bool Deletable(const std::string& key) {
  // The saved game's copies come and go with games; the tray's fit test empties its names.
  for (const char* prefix : {"GameData", "lastMoveData", "GameModeFor", "Key_Block_"})
    if (key.rfind(prefix, 0) == 0) return true;
  return false;
}

class CrashSafetyTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::mt19937 rng{20250611};
  std::string data = dir.path() + "/data";
  std::unique_ptr<InteractiveChild> child;
  std::string stack = "MainScreen";
  json prefs;  // the last prefs the session printed
  bool overlay = false, undoShown = false;
  int kills = 0, midStep = 0, resumed = 0, refused = 0, fresh = 0;

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // A returning player with coins and a few props; no tips or prompts in the way.
  void SetUp() override {
    auto store = platform::SqlitePreferences::Open(platform::PrefsFilePath(data));
    for (auto [key, value] : {std::pair<const char*, int>{"protoAccept", 1}, {"Classic_playedBefore", 1},
                              {"Key_GameOverCount", 1}, {"playTimes", -1}, {"ifShowTimeFirst", -1},
                              {"MyCoins", 100000}, {"currentCountScissor", 3}, {"currentCountReset", 3}})
      store->setInt(key, value);
    store->commit();
  }

  void start(uint64_t seed) {
    child = std::make_unique<InteractiveChild>(
        BLOCKPUZZLE_BINARY,
        std::vector<std::string>{"--headless", "--data-dir", data, "--seed", std::to_string(seed), "--script", "-",
                                 "--ad-failure-rate=1", "--profile-server=http://127.0.0.1:1",
                                 "--promotion-media-base=http://127.0.0.1:1/promotion/"});
  }
  std::string read() {
    bool ok = false;
    std::string line = child->readLine(kReplyMs, ok);
    EXPECT_TRUE(ok) << "the game stopped answering";
    return line;
  }
  std::vector<std::string> drain() {
    std::vector<std::string> lines;
    for (bool ok = true; ok;) {
      std::string line = child->readLine(2000, ok);
      if (ok) lines.push_back(line);
    }
    return lines;
  }

  // The store as the kill left it, opened as the game opens it.
  json store() {
    auto aside = [&] {
      int n = 0;
      for (auto& e : std::filesystem::directory_iterator(data)) n += e.path().string().find(".corrupt-") != std::string::npos;
      return n;
    };
    auto prefsStore = platform::SqlitePreferences::Open(platform::PrefsFilePath(data));
    EXPECT_TRUE(prefsStore->isPersistent());
    json j = json::parse(platform::PreferencesToJson(prefsStore->all()));
    prefsStore.reset();
    EXPECT_EQ(aside(), 0) << "the store was moved aside after kill " << kills;
    return j;
  }
  std::string logSince(uintmax_t offset) {
    std::ifstream in(platform::LogFilePath(data));
    in.seekg(std::streamoff(offset));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  uintmax_t logSize() {
    std::error_code ec;
    auto n = std::filesystem::file_size(platform::LogFilePath(data), ec);
    return ec ? 0 : n;
  }

  // Opens classic from the menu and checks it against the stored saved game.
  void resumeAndCheck(const json& stored, uintmax_t logStart) {
    child->send("print stack");
    ASSERT_EQ(read(), "MainScreen");
    child->send("tap btn_classic\nframes 60\nprint stack\nprint board\nprint score\nprint tray\nprint prefs");
    stack = read();
    ASSERT_EQ(stack.substr(0, 8), "GamePlay") << stack;
    std::vector<std::string> rows;
    for (int i = 0; i < 9; ++i) rows.push_back(read());
    std::istringstream score(read());
    long long now = -1, best = -1;
    score >> now >> best;
    std::string tray = read();
    prefs = json::parse(read());
    overlay = false;
    undoShown = true;

    const std::string keyDate = stored.value("Key_Date", "");
    const std::string text = stored.value("GameDataForClasses", "");
    auto doc = text.empty() ? std::nullopt : persistence::GameDataManager::ReadStoredDocument(text);
    const int savedScore = doc ? doc->root().child("currentScore").intAttribute("score", 0) : 0;
    const bool worth = doc && savedScore > 0 && !doc->root().children("block").empty();
    EXPECT_GE(now, 0);
    if (keyDate != "Null" && worth) {
      ++resumed;
      EXPECT_EQ(now, savedScore) << "the resumed score is the saved one";
      std::vector<std::string> expected(9, std::string(9, '.'));
      for (auto record : doc->root().children("block")) {
        int r = record.intAttribute("row", -1), c = record.intAttribute("col", -1);
        if (r >= 0 && r < 9 && c >= 0 && c < 9 && record.child("Type").intAttribute("t", -1) >= 0)
          expected[size_t(r)][size_t(c)] = '#';
      }
      for (auto& row : rows) std::replace(row.begin(), row.end(), '*', '#');
      EXPECT_EQ(rows, expected) << "the resumed board is the saved one (kill " << kills << ")";
      std::string names;
      for (int s = 1; s <= 3; ++s) {
        std::string n = doc->root().child("suggestedObject" + std::to_string(s)).attribute("objectName");
        names += (s > 1 ? " " : "") + (n.empty() ? std::string("-") : n);
      }
      EXPECT_EQ(tray, names);
    } else {
      EXPECT_EQ(now, 0) << "a refused or absent saved game starts a new game";
      for (auto& row : rows) EXPECT_EQ(row.find('#'), std::string::npos) << row;
      if (keyDate != "Null" && !text.empty()) {
        ++refused;
        const std::string log = logSince(logStart);
        const bool logged = log.find("重置游戏数据") != std::string::npos ||
                            log.find("Saved game is not a well-formed document") != std::string::npos ||
                            log.find("Saved game has the root element") != std::string::npos;
        EXPECT_TRUE(logged) << "a refused saved game is logged";
      } else {
        ++fresh;
      }
    }
  }

  // One step of the session for the window on top; the step's kind says what it may
  // change of the player's belongings.
  std::pair<std::string, Step> nextStep() {
    if (stack == "MainScreen") {
      switch (pick(4)) {
        case 0: return {"tap btn_shop\nframes 40\ntap reset5\nframes 30\ntap content/btn_close\nframes 40", Step::buyReset};
        case 1: return {"tap btn_shop\nframes 40\ntap scissor5\nframes 30\ntap content/btn_close\nframes 40", Step::buyScissor};
        default: return {"tap btn_classic\nframes 60", Step::enter};
      }
    }
    if (stack.find("GameOver") != std::string::npos)
      return pick(2) ? std::pair{std::string("tap btn_retry\nframes 90"), Step::retry}
                     : std::pair{std::string("tap btn_home\nframes 60"), Step::home};
    // Only a slot that holds a piece offers a choice button.
    if (overlay && !choices.empty())
      return {"tap choose_layout/choose" + std::to_string(choices[size_t(pick(int(choices.size())))]) + "\nframes 20",
              Step::cut};
    const int roll = pick(20);
    if (roll == 0 && prefs.value("currentCountScissor", 0) > 0) return {"tap Btn_Scissor\nframes 5", Step::scissor};
    if (roll == 1 && prefs.value("currentCountReset", 0) > 0) return {"tap Btn_Reset\nframes 60", Step::reset};
    if (roll == 2 && undoShown) return {"tap btn_undo\nframes 30", Step::undo};
    return {"drag " + std::to_string(pick(3)) + " " + std::to_string(pick(9)) + " " + std::to_string(pick(9)),
            Step::move};
  }

  // After a step that ran to its end: where the session stands.
  void afterStep(const std::string& printedStack, const std::string& printedPrefs) {
    stack = printedStack;
    prefs = json::parse(printedPrefs);
    if (stack == "MainScreen") return;
    if (stack.find("GameOver") != std::string::npos) {
      overlay = false;
      return;
    }
    child->send("print active choose_layout\nprint active btn_undo");
    overlay = read() == "true";
    undoShown = read() == "true";
    choices.clear();
    if (!overlay) return;
    for (int s = 0; s < 3; ++s) {
      child->send("print active choose_layout/choose" + std::to_string(s));
      if (read() == "true") choices.push_back(s);
    }
  }
  std::vector<int> choices;  // the choice buttons the scissor's overlay offers

  // The belongings a step may change, and how.
  void checkBelongings(const json& before, const json& after, Step step) {
    auto value = [](const json& j, const char* key) { return j.value(key, 0); };
    const int coins = value(before, "MyCoins"), nowCoins = value(after, "MyCoins");
    const int scissors = value(before, "currentCountScissor"), nowScissors = value(after, "currentCountScissor");
    const int resets = value(before, "currentCountReset"), nowResets = value(after, "currentCountReset");
    const bool buying = step == Step::buyReset || step == Step::buyScissor;
    EXPECT_TRUE(nowCoins == coins || (buying && nowCoins == coins - 200)) << coins << " -> " << nowCoins;
    EXPECT_TRUE(nowScissors == scissors || (step == Step::buyScissor && nowScissors == scissors + 5) ||
                (step == Step::cut && nowScissors == scissors - 1))
        << scissors << " -> " << nowScissors;
    EXPECT_TRUE(nowResets == resets || (step == Step::buyReset && nowResets == resets + 5) ||
                (step == Step::reset && nowResets == resets - 1))
        << resets << " -> " << nowResets;
    EXPECT_GE(value(after, "bestscore_classic"), value(before, "bestscore_classic"));
  }
};

TEST_F(CrashSafetyTest, NothingCommittedIsLostWhenTheGameIsKilled) {
  const auto began = std::chrono::steady_clock::now();
  json stored = store();
  while (kills < kKills && !HasFailure()) {
    const uintmax_t logStart = logSize();
    start(uint64_t(1000 + kills));
    resumeAndCheck(stored, logStart);
    if (HasFailure()) break;

    // A few steps that run to their end, then one that is cut short at a random moment.
    const int steps = pick(4);
    for (int i = 0; i <= steps && !HasFailure(); ++i) {
      auto [commands, kind] = nextStep();
      child->send(commands + "\nprint stack\nprint prefs");
      if (i < steps) {
        std::string printedStack = read(), printedPrefs = read();
        afterStep(printedStack, printedPrefs);
        continue;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(pick(60000)));
      child->kill(SIGKILL);
      auto lines = drain();
      child->finish();
      child.reset();
      ++kills;
      stored = store();
      if (lines.size() >= 2) {
        // The step had ended: the store is exactly what it printed.
        EXPECT_EQ(stored, json::parse(lines[1])) << "kill " << kills << " after a finished step";
        break;
      }
      ++midStep;
      for (auto& [key, value] : prefs.items())
        if (!Deletable(key)) { EXPECT_TRUE(stored.contains(key)) << key << " is missing after kill " << kills; }
      checkBelongings(prefs, stored, kind);
    }
  }
  if (child) child->finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::cout << "kills " << kills << " (" << midStep << " in the middle of a step); classic resumed " << resumed
            << ", refused " << refused << ", new " << fresh << "; " << seconds << " s\n";
  EXPECT_EQ(kills, kKills);
  EXPECT_GT(midStep, 0);
  EXPECT_GT(resumed, 0);
}

}  // namespace
