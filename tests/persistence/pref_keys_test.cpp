// Every preference key the game writes is named in the key catalogue (pref_keys.h):
// spelled out there, or made of a catalogue prefix and the suffix that prefix takes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "persistence/play_statistics.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/paths.h"
#include "shell/game_mode.h"
#include "support/game_fixture.h"

namespace {

namespace keys = persistence::keys;

// Every name of the catalogue, from its constants (the list is generated from the header).
std::vector<std::string> CatalogueNames() {
  return {
#define BLOCKPUZZLE_PREF_KEY(id) keys::id.name,
#include "pref_key_list.inc"
#undef BLOCKPUZZLE_PREF_KEY
  };
}

// The catalogue's prefixes, each with the suffixes the game puts after it.
struct Prefix {
  std::string name;
  std::function<bool(const std::string&)> takes;
};

bool IsModeName(const std::string& s) {
  for (shell::GameMode m : shell::kPlayModes)
    if (s == shell::GameModeName(m)) return true;
  return false;
}
bool IsModeSuffix(const std::string& s) {
  for (shell::GameMode m : shell::kPlayModes)
    if (s == persistence::ModeSuffix(m)) return true;
  return false;
}

bool IsStatsRow(const std::string& s) {
  for (const char* row : persistence::kStatsRows)
    if (s == row) return true;
  return false;
}

std::vector<Prefix> CataloguePrefixes() {
  return {
      {keys::bestscore.name, IsModeName},
      {keys::lastscore.name, IsModeName},
      {keys::GameDataFor.name, IsModeSuffix},
      {keys::lastMoveDataFor.name, IsModeSuffix},
      {keys::BestFor.name, IsModeSuffix},
      {keys::GameModeFor.name, IsModeSuffix},
      {keys::ReplayFor.name, IsModeSuffix},
      {keys::Key_Block.name, [](const std::string& s) { return s == "0" || s == "1" || s == "2"; }},
      {keys::Key_Cell.name, [](const std::string& s) { return s.starts_with("Block_"); }},
      {keys::saveHomeAd.name, [](const std::string& s) { return !s.empty(); }},
      {keys::Stats.name, IsStatsRow},
      {keys::StatsUnread.name, IsStatsRow},
  };
}

bool InCatalogue(const std::string& key) {
  for (const std::string& name : CatalogueNames())
    if (key == name) return true;
  for (const Prefix& p : CataloguePrefixes())
    if (key.starts_with(p.name) && p.takes(key.substr(p.name.size()))) return true;
  return false;
}

std::vector<std::string> StoredKeys(const std::string& path) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* query = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM preferences ORDER BY key", -1, &query, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  while (query && sqlite3_step(query) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
  sqlite3_finalize(query);
  sqlite3_close(db);
  return out;
}

class PrefKeysTest : public testing_support::GameTest {};

TEST_F(PrefKeysTest, EveryKeyAShortGameWritesIsInTheCatalogue) {
  open("classic", "GamePlay");
  ASSERT_TRUE(placeAnywhere(6));
  run("back\n");
  seconds(1);
  run("focus-lost\n");
  game.reset();  // the store commits what is left and closes

  const std::vector<std::string> stored = StoredKeys(platform::PrefsFilePath(dir.path() + "/data"));
  ASSERT_FALSE(stored.empty());
  for (const std::string& key : stored) EXPECT_TRUE(InCatalogue(key)) << key << " is not in pref_keys.h";

  // The check itself tells a near miss from a catalogue name.
  EXPECT_TRUE(InCatalogue("GameDataForClasses"));
  EXPECT_FALSE(InCatalogue("GameDataForclassic"));
  EXPECT_FALSE(InCatalogue("Key_Dat"));
}

}  // namespace
