#pragma once
// The automatic player: plays whole games headless from the main menu, as a returning
// player who owns coins and props. It places pieces (a random fitting cell, now and then
// the best-scoring one), takes a move back, uses the scissor and the reset, leaves a game
// half-way and comes back to it, and retries from the game-over screen. After every
// move it checks that the game agrees with itself and with what the player did:
//   - the board equals the cell records of the saved-game document,
//   - the score equals 10 points per placed cell plus 50 * n * (n + 1) per line check,
//   - the tray equals the document's three "suggestedObject" names,
//   - the bombs equal the document's "bomb" records,
// and every time it is back at the menu the counts of live objects, tweens and timed
// calls equal those of the first visit since the program started; every finished game's
// replay plays again through the rules to the same board, score and end (with
// BLOCKPUZZLE_KEEP_REPLAYS=DIR each replay file is also copied there as
// <n>-<mode>-<score>.replay). The first broken rule ends the run.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "persistence/pref_keys.h"
#include "shell/game_mode.h"

namespace platform {
class Runtime;
}

namespace app {

class GameHooks;

// What the player acts through: the running game and the runner's commands.
class AutoPlayDriver {
 public:
  virtual ~AutoPlayDriver() = default;
  virtual platform::Runtime& runtime() = 0;
  virtual GameHooks& hooks() = 0;
  // Runs one runner command ("tap btn_retry", "drag 0 3 4", "frames 10").
  virtual bool execute(const std::string& command, std::string& error) = 0;
  // Real time of the slowest frame (Runtime::step) since the last call, in seconds.
  virtual double takeSlowestFrame() = 0;
  // Ends the program and starts it again on the same data folder, with the menu open and
  // the random source seeded with `seed`. False when this driver cannot; the player then
  // leaves a game through the in-game settings panel instead.
  virtual bool relaunch(uint64_t seed) { return false; }
};

struct AutoPlayFigures {
  struct Mode {
    int games = 0, moves = 0, undos = 0, scissors = 0, resets = 0, resumes = 0, retries = 0;
    long long bestScore = 0;
  };
  int games = 0, moves = 0;
  int replays = 0;  // finished games whose replay gave the same end
  double slowestFrameSeconds = 0;
  std::string slowestFrameDuring;  // the runner command that ran it
  std::map<shell::GameMode, Mode> modes;
};

class AutoPlayer {
 public:
  explicit AutoPlayer(AutoPlayDriver& driver);

  // Plays `gamesPerMode` games of each mode, taking the modes in turn. False with the
  // first broken rule (game, mode and move named) in `error`.
  bool play(int gamesPerMode, const std::vector<shell::GameMode>& modes, std::string& error);
  const AutoPlayFigures& figures() const { return figures_; }
  // "autoplay: games 10 moves 312 slowest-frame 2.41 ms (drag 0 4 4)", then one line per
  // mode: "autoplay classic: games 2 moves 61 undos 1 scissors 2 resets 1 resumes 1 retries 1 best 980".
  std::vector<std::string> report() const;

  // The modes an "all" asks for.
  static std::vector<shell::GameMode> AllModes();

 private:
  // The board as the player sees it: rows of '#' (filled, bombs too), '.' and ' '.
  using Board = std::vector<std::string>;
  struct State {
    long long score = 0;
    Board board;
  };
  struct Move {
    int slot = 0, row = 0, col = 0;
    int points = 0;
    Board after;
  };
  struct Counts {
    size_t objects = 0, tweens = 0, timedCalls = 0;
    bool operator==(const Counts&) const = default;
  };

  bool setUpPlayer(std::string& error);
  bool playOneGame(shell::GameMode mode, std::string& error);
  bool startFromMenu(shell::GameMode mode, std::string& error);
  bool playMoves(shell::GameMode mode, std::string& error);
  bool finishGame(shell::GameMode mode, bool& retried, std::string& error);
  bool atMenu(std::string& error);

  bool placeOne(shell::GameMode mode, bool& placed, std::string& error);
  bool undo(std::string& error);
  bool useScissor(std::string& error);
  bool useReset(std::string& error);
  // After a prop's tap: one unit of `count` is spent (unless the game ended), the game saved
  // as it stands and consistent; `used` counts the use.
  bool checkPropSpent(const persistence::keys::IntKey& count, int& owned, int& used, const std::string& prop,
                      std::string& error);
  bool leaveAndResume(shell::GameMode mode, std::string& error);
  bool checkReplay(std::string& error);
  bool leaveThroughSettings(bool& left, std::string& error);

  std::vector<Move> possibleMoves() const;
  int linePoints(Board& board) const;  // clears the complete lines of `board`
  Board currentBoard(std::string& error) const;
  bool checkGame(const std::string& after, std::string& error) const;
  bool checkBoard(const Board& expected, const std::string& after, std::string& error) const;
  Counts counts();

  bool run(const std::string& command, std::string& error);
  bool frames(int n, std::string& error) { return run("frames " + std::to_string(n), error); }
  bool topIs(const std::string& window) const;
  bool waitFor(const std::string& window, float seconds, std::string& error);
  bool closeCovers(std::string& error);
  bool chance(float p);
  std::string where() const;

  AutoPlayDriver& driver_;
  AutoPlayFigures figures_;
  std::optional<Counts> baseline_;
  // The game being played: the state after every completed placement, newest last.
  std::vector<State> states_;
  // Per mode: the placements of the game its saved copy holds, as the player expects it.
  std::map<shell::GameMode, std::vector<State>> saved_;
  shell::GameMode mode_ = shell::GameMode::classic;
  int game_ = 0, moveInGame_ = 0;
  int scissorsOwned_ = 0, resetsOwned_ = 0;
  // Scissors and resets used since the last placement: an undo gives them back.
  std::pair<int, int> propsSinceMove_;
};

}  // namespace app
