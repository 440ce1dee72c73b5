#pragma once
// What the automation runner needs from the game beyond the scene itself: opening screens
// by name, the current mode, and the board, tray and score of a running game. The
// game's wiring provides it; commands whose answer does not exist yet say so.

#include <optional>
#include <string>
#include <vector>

namespace app {

class GameHooks {
 public:
  virtual ~GameHooks() = default;

  // Opens the screen `name` as the screen stack does (pushing it). False when the screen
  // cannot be opened, with the reason in `error`.
  virtual bool spawnScreen(const std::string& name, std::string& error) = 0;
  // Window names from the bottom of the stack to the top.
  virtual std::vector<std::string> windowStack() const = 0;
  // Sets the current game mode by its name; false for an unknown name.
  virtual bool setMode(const std::string& name, std::string& error) = 0;

  // Nine lines of nine characters ('.', '#', '*', ' '), or nullopt with the reason.
  virtual std::optional<std::vector<std::string>> board(std::string& error) const = 0;
  // Three piece object names or "-".
  virtual std::optional<std::vector<std::string>> tray(std::string& error) const = 0;
  // Seconds left and the time bar's width of a timer game.
  virtual std::optional<std::pair<int, float>> timer(std::string& error) const {
    error = "print timer: no timer in this build";
    return std::nullopt;
  }
  // Score and best score.
  virtual std::optional<std::pair<long long, long long>> score(std::string& error) const = 0;
  // The file the last finished game's replay was saved to.
  virtual std::optional<std::string> replayPath(std::string& error) const {
    error = "print replay: no replays in this build";
    return std::nullopt;
  }

  // Canvas point (top-left origin, y down, layout units) of the tray piece in `slot` and
  // of the board cell (row, col), for the drag commands.
  virtual std::optional<std::pair<float, float>> traySlotPoint(int slot, std::string& error) const = 0;
  virtual std::optional<std::pair<float, float>> boardCellPoint(int row, int col, std::string& error) const = 0;
  // Where the pointer must be so that the held piece's anchor cell lies over the point
  // (the piece is lifted above the finger while dragged), asked while the piece is held
  // still after the press at `pointerPressedAt`. Identity when nothing is held.
  // True while the game is still working through a move (a placement running, lines
  // clearing); the drag commands wait for it to end.
  virtual bool settling() const { return false; }
  virtual void pointerPressedAt(std::pair<float, float> point) {}
  virtual std::pair<float, float> pointerForAnchor(int slot, std::pair<float, float> anchor) const { return anchor; }
};

}  // namespace app
