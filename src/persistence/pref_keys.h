#pragma once
// The catalogue of preference keys: the one place that spells each key and its default.
// Every folder of the game reads and writes preferences through these names.

namespace persistence::keys {

struct IntKey {
  const char* name;
  int defaultValue;
};
struct TextKey {
  const char* name;
  const char* defaultValue;
};

// Launches of the app. Read with default 1; the counter itself adds to a default of 0.
inline constexpr IntKey LaunchCount{"LaunchCount", 1};
inline constexpr IntKey LaunchCountForUpdate{"LaunchCount", 0};

// The generic saved game: the document text of the last save, whatever the mode.
inline constexpr TextKey GameData{"GameData", ""};
// 1 after a resume rebuilt the board: the screen skips its board-refresh animation once.
inline constexpr IntKey noRefreshboard{"noRefreshboard", 0};

// --- Saving and resuming -------------------------------------------------------------
// Mode name of the game in progress, or "Null" when there is none.
inline constexpr TextKey Key_Date{"Key_Date", ""};
// Token of the mode last chosen on the menu: "classes", "timer", "hexa", "plus", "bomb".
inline constexpr TextKey KeyGotoMode{"KeyGotoMode", ""};
// Non-zero skips the start-up resume check (nothing writes it).
inline constexpr IntKey GotoHelps{"GotoHelps", 0};
// Previous move snapshot at the last save, whatever the mode.
inline constexpr TextKey lastMoveData{"lastMoveData", ""};
// Per-mode copies: the prefix followed by ModeSuffix(mode) ("Classes", "Plus", ...).
inline constexpr TextKey GameDataFor{"GameDataFor", ""};
inline constexpr TextKey lastMoveDataFor{"lastMoveDataFor", ""};
inline constexpr TextKey BestFor{"BestFor", "0"};
inline constexpr TextKey GameModeFor{"GameModeFor", ""};
// Per-mode replay of the saved game (its seed and every input so far, see docs/replays.md):
// a resumed game goes on with the same stream and time bar. A saved game without it
// resumes as a game without a replay.
inline constexpr TextKey ReplayFor{"ReplayFor", ""};
// 1 = set by the menu's new-game steps; the gameplay screen clears it when it starts.
inline constexpr IntKey Key_ResetGameBlock{"Key_ResetGameBlock", 0};
// Set by the menu's new-game step; nothing reads it.
inline constexpr IntKey key_IsGotoNewLevel{"key_IsGotoNewLevel", 0};

// --- One move ------------------------------------------------------------------------
// Names of the tray pieces during one fit test, emptied at its end. The fit test is the
// board model's now (model::FittingSlots) and passes no name through the store: these
// stay as names an older stored file may hold, written and read by nothing.
inline constexpr TextKey Key_NameBlock0{"Key_NameBlock0", ""};
inline constexpr TextKey Key_NameBlock1{"Key_NameBlock1", ""};
inline constexpr TextKey Key_NameVozod2{"Key_NameVozod2", ""};
// Per-cell key: "Key_" followed by the cell's object name.
inline constexpr IntKey Key_Cell{"Key_", 0};
// Colour number "1" to "6" of the piece last picked up.
inline constexpr TextKey KeyOnPointerBlock{"KeyOnPointerBlock", ""};
// Points of the last placement (10 per cell).
inline constexpr IntKey KeyScore{"KeyScore", 0};
// Lines cleared by the last line check.
inline constexpr IntKey Key_Count{"Key_Count", 0};
// 111 and 2222 after every valid drop (the undo control reads them).
inline constexpr IntKey Key_Plaus{"Key_Plaus", 0};
inline constexpr IntKey OncePLAY{"OncePLAY", 0};
// 1 after a placement, 0 when the game is restarted from the settings panel.
inline constexpr IntKey KeyOnDown{"KeyOnDown", 0};

// --- Scores, unlocking, pacing -------------------------------------------------------
// "bestscore_" / "lastscore_" followed by the mode's name.
inline constexpr IntKey bestscore{"bestscore_", 0};
inline constexpr IntKey lastscore{"lastscore_", 0};
// Play counter toward opening bomb mode (0 to 21); -1 once bomb mode is open and announced.
inline constexpr IntKey playTimes{"playTimes", 0};
inline constexpr IntKey ifShowTimeFirst{"ifShowTimeFirst", 0};
// Games over ever: paces the first rating prompt and the interstitials.
inline constexpr IntKey Key_GameOverCount{"Key_GameOverCount", 0};
inline constexpr IntKey key_PlayInterstitial{"key_PlayInterstitial", 0};
inline constexpr IntKey Classic_playedBefore{"Classic_playedBefore", 0};
inline constexpr IntKey Timer_playedBefore{"Timer_playedBefore", 0};
inline constexpr IntKey Plus_playedbefore{"Plus_playedbefore", 0};
inline constexpr IntKey Bomb_playedbefore{"Bomb_playedbefore", 0};
inline constexpr IntKey Play_Hexa{"Play_Hexa", 0};
inline constexpr IntKey Play_HexHelp{"Play_HexHelp", 0};
inline constexpr IntKey protoAccept{"protoAccept", -1};
inline constexpr TextKey firstOpenedDate{"firstOpenedDate", ""};
inline constexpr TextKey lastOpenedDate{"lastOpenedDate", ""};
inline constexpr IntKey HasReviewedApp{"HasReviewedApp", 0};

// --- The daily puzzle ------------------------------------------------------------------
// Day ("2026-12-26") of the last counted daily try, its score, the days in a row ending
// with it, and the best counted try of all days.
inline constexpr TextKey DailyDay{"DailyDay", ""};
inline constexpr IntKey DailyScore{"DailyScore", 0};
inline constexpr IntKey DailyStreak{"DailyStreak", 0};
inline constexpr IntKey DailyBest{"DailyBest", 0};
// The counted tries the profile server's daily board has not taken yet, as one JSON list of
// {"day": "2026-12-26", "score": 1200, "replay": "<replay text>"} (see shell/daily_puzzle.h).
inline constexpr TextKey DailyWaiting{"DailyWaiting", ""};

// --- Statistics ----------------------------------------------------------------------
// "Stats_" followed by a mode's name ("classic", ..., "timer") or "daily": that row's
// figures as one JSON object (see persistence/play_statistics.h).
inline constexpr TextKey Stats{"Stats_", ""};
// The same suffixes: a stored row that did not read, kept as it was.
inline constexpr TextKey StatsUnread{"StatsUnread_", ""};

// --- Coins and props -----------------------------------------------------------------
inline constexpr IntKey MyCoins{"MyCoins", 0};
inline constexpr IntKey currentCountReset{"currentCountReset", 0};
inline constexpr IntKey currentCountScissor{"currentCountScissor", 0};
inline constexpr IntKey videoTimesFree{"videoTimesFree", 5};
inline constexpr TextKey lastCheckDay{"lastCheckDay", "null"};
inline constexpr IntKey lastDiff{"lastDiff", 0};

// --- Settings, theme, account --------------------------------------------------------
// Switches stored inverted: 0 on, 1 off.
inline constexpr IntKey isMusicEnabled{"isMusicEnabled", 0};
inline constexpr IntKey isSoundEnabled{"isSoundEnabled", 0};
inline constexpr IntKey ds{"ds", 0};
// Theme switch, inverted: 0 dark, 1 light.
inline constexpr IntKey isDarkTheme{"isDarkTheme", 0};
// Levels of the music and the sounds in percent (0 to 100); 0 silences as the switch does.
inline constexpr IntKey musicVolume{"musicVolume", 100};
inline constexpr IntKey soundVolume{"soundVolume", 100};
// "Shapes on blocks" and "Reduced motion": 1 on, 0 off (not inverted).
inline constexpr IntKey blockSymbols{"blockSymbols", 0};
inline constexpr IntKey reducedMotion{"reducedMotion", 0};
inline constexpr IntKey IsLockBomb{"IsLockBomb", 0};
inline constexpr IntKey IsLockTimer{"IsLockTimer", 0};
inline constexpr IntKey IsLockHexa{"IsLockHexa", 0};
inline constexpr TextKey facebookID{"facebookID", "null"};
inline constexpr TextKey fbUserName{"fbUserName", "null"};
// "saveHomeAd_" followed by a package name: 1 when that promotion's GIF is cached.
inline constexpr IntKey saveHomeAd{"saveHomeAd_", 0};

// --- Tray ----------------------------------------------------------------------------
// "Key_Block" followed by the slot number 0, 1, 2: the template name of the piece dealt
// there by the last full deal, without "block_" and "(Clone)".
inline constexpr TextKey Key_Block{"Key_Block", ""};
// Pieces of the last full deal: 3 when drawn or re-dealt, 0 when restored from a saved game.
inline constexpr IntKey Key_Blockuum{"Key_Blockuum", 0};

}  // namespace persistence::keys
