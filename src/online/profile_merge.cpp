/*
 * Reconciles six server values with the local prefs. Each difference is either written locally at
 * once or gathered into one of two field lists, which are uploaded at the end, before the main
 * screen rechecks its mode locks.
 */
#include "online/profile_merge.h"

#include <optional>

#include "online/fb_controller.h"
#include "persistence/amounts.h"
#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "shell/main_screen.h"

namespace online {

namespace keys = persistence::keys;

namespace {

void Upload(const UserFields& fields, bool isMore) {
  if (fields.empty()) return;
  if (fbController::instance) fbController::instance->updateUserInfo(fields, isMore);
}

}  // namespace

void MergeServerProfile(const std::vector<std::string>& listStr) {
  struct ModeScore {
    const char* mode;
    const char* field;
  };
  static constexpr ModeScore kModes[] = {
      {"classic", "high_classic"}, {"plus", "high_plus"}, {"bomb", "high_bomb"}, {"timer", "high_timer"}};

  // All parsing finishes before the first write. Values past the sixth are ignored but must still
  // be integers.
  std::vector<int> server;
  for (const std::string& text : listStr) {
    auto value = platform::ParseNumber<int>(text);
    if (!value) {
      platform::log::error("profile merge: the server value \"{}\" is not an integer; nothing merged", text);
      return;
    }
    server.push_back(*value);
  }
  if (server.size() < 6) {
    platform::log::error("profile merge: {} server values instead of 6; nothing merged", server.size());
    return;
  }

  UserFields account, record;
  const int serverCoin = server[0];
  const int localCoin = persistence::GetAmount(keys::MyCoins);
  // The local balance is not touched: with 500 on the server and 300 here, lastDiff receives 500,
  // not the 200 between them.
  if (serverCoin > localCoin) {
    persistence::Set(keys::lastDiff, serverCoin);
  } else if (serverCoin < localCoin) {
    account.emplace_back("coin", localCoin);
  }

  // server[1 + i] belongs to kModes[i], so the table must keep the server's order. Equal scores
  // cause neither a write nor an upload.
  for (size_t i = 0; i < std::size(kModes); ++i) {
    const int serverBest = server[1 + i];
    const int localBest = persistence::Get(keys::bestscore, kModes[i].mode);
    if (serverBest > localBest) {
      persistence::Set(keys::bestscore, kModes[i].mode, serverBest);
    } else if (serverBest < localBest) {
      record.emplace_back(kModes[i].field, localBest);
    }
  }

  // A -1 on either side spreads to the other; other play counts are not copied.
  if (server[5] == -1) {
    persistence::Set(keys::playTimes, -1);
  } else if (persistence::Get(keys::playTimes) == -1) {
    record.emplace_back("play_times", -1);
  }

  Upload(account, false);
  Upload(record, true);
  if (shell::MainScreen::instance) shell::MainScreen::instance->checkModeLocked();
}

}  // namespace online
