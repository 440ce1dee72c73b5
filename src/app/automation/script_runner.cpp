/*
 * Reads commands line by line and turns them into input, frame steps and printed state of a
 * running game. run() passes each line to execute(), which checks the arguments and then acts, and
 * frames() steps the game and times each step. hold() and release() share the record of the held
 * piece, and drag() is the two in sequence plus a wait for the move to settle. The autoplay
 * command hands execute() to an automatic player through a small driver, so its moves take the
 * same path as a script's.
 */
#include "app/automation/script_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "app/automation/auto_player.h"
#include "app/automation/canvas_rect.h"
#include "app/automation/game_hooks.h"
#include "app/automation/object_path.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/services/calendar.h"
#include "platform/widgets/keyboard_focus.h"
#include "platform/widgets/text.h"
#include "platform/widgets/text_field.h"

namespace app {

using platform::Object;
using platform::Vec2;

namespace {

// Each step advances the game by this fixed time however long it really takes, so a script's
// timing does not depend on the speed of the machine.
constexpr float kFrame = 1.0f / 60;
// At 60 frames a second, 15 frames hold the piece for 0.25 s, and 600 frames give a move at most
// 10 s to settle.
constexpr int kHoldFrames = 15;
constexpr int kSettleFrames = 600;

// Splits at whitespace of any length, a trailing carriage return included, so no word is empty.
std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be a finite number: "1.5x", "nan" and a value too large for a float all
// fail. `out` is written even then, so use it only after true.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

// The bounds are checked before the value is narrowed to int. On overflow strtol returns its
// largest or smallest long, which lies outside them too.
bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (!end || *end != '\0' || s.empty() || v < -1000000000L || v > 1000000000L) return false;
  out = int(v);
  return true;
}

// The text after the first `n` words of a line, trimmed.
std::string RestAfterWords(const std::string& line, int n) {
  // Each turn skips blanks and then one word. For "screenshot my file.png" and n = 1 the result is
  // "my file.png", with the inner blank kept, which a list of words would lose.
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return "";
  }
  size_t start = line.find_first_not_of(" \t", pos);
  if (start == std::string::npos) return "";
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(start, end - start + 1);
}

// A coordinate as printed: at most one decimal, none when it is whole.
std::string Figure(float v) {
  char text[32];
  // Adding 0.0 turns a negative zero into a plain one: -0.04 rounds to -0 and prints as "0". In
  // the same way 12.96 becomes "13.0" and then "13".
  std::snprintf(text, sizeof text, "%.1f", std::round(v * 10) / 10 + 0.0f);
  std::string s = text;
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s == "-0" ? "0" : s;
}

}  // namespace

// The runtime and the hooks are kept as pointers because a relaunch during autoplay may replace
// both. The streams are kept by reference and must outlive the runner.
ScriptRunner::ScriptRunner(platform::Runtime& runtime, GameHooks& hooks, Screenshotter screenshot, std::ostream& out,
                           std::ostream& err)
    : runtime_(&runtime), hooks_(&hooks), screenshot_(std::move(screenshot)), out_(out), err_(err) {}

// std::endl flushes, so whoever reads the output sees each answer before the next command runs.
void ScriptRunner::line(const std::string& text) { out_ << text << std::endl; }

void ScriptRunner::frames(int n) {
  // A requested quit ends the loop early, so a command may run fewer frames than it asked for.
  for (int i = 0; i < n && !runtime_->quitRequested(); ++i) {
    auto start = std::chrono::steady_clock::now();
    runtime_->step(kFrame);
    slowestFrame_ = std::max(slowestFrame_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

double ScriptRunner::takeSlowestFrame() { return std::exchange(slowestFrame_, 0.0); }

int ScriptRunner::run(std::istream& in) {
  std::string raw;
  int number = 0;
  while (!quit_ && std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number in an error is the line's
    // place in the script.
    ++number;
    size_t start = raw.find_first_not_of(" \t\r");
    if (start == std::string::npos || raw[start] == '#') continue;
    std::string error;
    if (!execute(raw.substr(start), error)) {
      err_ << "line " << number << ": " << error << std::endl;
      platform::log::error("script line {}: {}", number, error);
      return kCommandFailed;
    }
    // A quit that came from the game ends the script as a success, just as the quit command does,
    // and the remaining lines are not run.
    if (runtime_->quitRequested()) break;
  }
  return 0;
}

bool ScriptRunner::execute(const std::string& cmdLine, std::string& error) {
  auto w = Words(cmdLine);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  // `n` leaves out the command word itself, and the count must match exactly: a surplus word is an
  // error too, not ignored.
  auto need = [&](size_t n, const std::string& usage) {
    if (w.size() == n + 1) return true;
    error = "usage: " + usage;
    return false;
  };

  if (cmd == "wait") {
    float s;
    if (!need(1, "wait SECONDS")) return false;
    if (!ParseFloat(w[1], s) || s < 0) {
      error = "wait: not a number of seconds: " + w[1];
      return false;
    }
    // Rounds to the nearest whole frame: 0.5 s runs 30 frames, while 0.005 s is a third of a frame
    // and runs none.
    frames(int(std::lround(s / kFrame)));
    return true;
  }
  if (cmd == "frames") {
    int n;
    if (!need(1, "frames N")) return false;
    if (!ParseInt(w[1], n) || n < 0) {
      error = "frames: not a frame count: " + w[1];
      return false;
    }
    frames(n);
    return true;
  }
  if (cmd == "spawn") {
    if (!need(1, "spawn NAME")) return false;
    if (!hooks_->spawnScreen(w[1], error)) return false;
    frames(1);
    return true;
  }
  if (cmd == "mode") {
    if (!need(1, "mode NAME")) return false;
    return hooks_->setMode(w[1], error);
  }
  if (cmd == "tap") {
    if (!need(1, "tap PATH")) return false;
    return tap(w[1], error);
  }
  if (cmd == "tapat") {
    float fx, fy;
    if (!need(3, "tapat PATH FX FY")) return false;
    if (!ParseFloat(w[2], fx) || !ParseFloat(w[3], fy) || fx < 0 || fx > 1 || fy < 0 || fy > 1) {
      error = "tapat: FX and FY must be fractions 0-1 of the object's width and height";
      return false;
    }
    return tap(w[1], error, Vec2{fx, fy});
  }
  if (cmd == "wheel") {
    float steps;
    if (!need(2, "wheel PATH STEPS")) return false;
    if (!ParseFloat(w[2], steps)) {
      error = "wheel: STEPS must be a number (positive: to see what is above)";
      return false;
    }
    Object* o = FindByPathTail(runtime_->root(), w[1], true);
    if (!o) {
      error = "wheel: no active object " + w[1];
      return false;
    }
    // The input receives a screen position, not the object, so the centre of the rectangle goes
    // from local to canvas to screen coordinates. The steps are the vertical part of the movement.
    runtime_->input().wheel(
        runtime_->screen().canvasToScreen(o->rect().localToCanvas().apply(o->rect().localRect().center())), {0, steps});
    frames(1);
    return true;
  }
  if (cmd == "drag") {
    int slot, row, col;
    if (!need(3, "drag SLOT ROW COL")) return false;
    if (!ParseInt(w[1], slot) || !ParseInt(w[2], row) || !ParseInt(w[3], col) || slot < 0 || slot > 2 || row < 0 ||
        row > 8 || col < 0 || col > 8) {
      error = "drag: SLOT must be 0-2, ROW and COL 0-8";
      return false;
    }
    auto cell = hooks_->boardCellPoint(row, col, error);
    if (!cell) return false;
    // The cell's point is where the piece's anchor has to arrive, so the pointer's target is
    // worked out from it. dragto and hold take X and Y as the pointer's own position and pass
    // false.
    return drag(slot, cell->first, cell->second, true, error);
  }
  if (cmd == "dragto" || cmd == "hold") {
    int slot;
    float x, y;
    if (!need(3, cmd + " SLOT X Y")) return false;
    if (!ParseInt(w[1], slot) || slot < 0 || slot > 2 || !ParseFloat(w[2], x) || !ParseFloat(w[3], y)) {
      error = cmd + ": SLOT must be 0-2, X and Y numbers";
      return false;
    }
    return cmd == "hold" ? hold(slot, x, y, false, error) : drag(slot, x, y, false, error);
  }
  if (cmd == "release") {
    if (!need(0, "release")) return false;
    return release(error);
  }
  if (cmd == "back") {
    if (!need(0, "back")) return false;
    runtime_->input().pressBack();
    frames(1);
    return true;
  }
  if (cmd == "type") {
    // Taken from the line, not from the words, so that blanks inside the typed text survive.
    std::string typed = RestAfterWords(cmdLine, 1);
    if (typed.empty()) {
      error = "usage: type TEXT";
      return false;
    }
    // Without this check a script would carry on as if its text had been entered somewhere.
    if (!runtime_->input().textFocus()) {
      error = "type: no text field has the focus";
      return false;
    }
    runtime_->input().typeText(typed);
    frames(1);
    return true;
  }
  if (cmd == "key") {
    if (!need(1, "key enter|backspace")) return false;
    platform::EditKey key;
    if (w[1] == "enter") key = platform::EditKey::enter;
    else if (w[1] == "backspace") key = platform::EditKey::backspace;
    else {
      error = "key: unknown key " + w[1] + " (enter or backspace)";
      return false;
    }
    if (!runtime_->input().textFocus()) {
      error = "key: no text field has the focus";
      return false;
    }
    runtime_->input().pressEditKey(key);
    frames(1);
    return true;
  }
  if (cmd == "press") {
    if (!need(1, "press KEY")) return false;
    return press(w[1], error);
  }
  if (cmd == "focus-lost" || cmd == "focus-gained") {
    if (!need(0, cmd.c_str())) return false;
    runtime_->input().focusChanged(cmd == "focus-gained");
    frames(1);
    return true;
  }
  if (cmd == "print") {
    if (w.size() < 2) {
      error = "usage: print stack|prefs|text PATH|active PATH|board|tray|score|timer";
      return false;
    }
    return print(w, RestAfterWords(cmdLine, 2), error);
  }
  if (cmd == "setdate") {
    if (!need(1, "setdate YYYY-MM-DD")) return false;
    auto date = platform::ParseDateTime(w[1]);
    // The length check holds the word to the ten characters of a plain date, whatever longer forms
    // the parser may accept.
    if (!date || w[1].size() != 10) {
      error = "setdate: not a date YYYY-MM-DD: " + w[1];
      return false;
    }
    platform::SetToday(*date);
    return true;
  }
  if (cmd == "screenshot") {
    std::string path = RestAfterWords(cmdLine, 1);
    if (path.empty()) {
      error = "usage: screenshot FILE";
      return false;
    }
    return screenshot_(path, error);
  }
  if (cmd == "autoplay") return autoplay(w, error);
  if (cmd == "quit") {
    // Only sets the flag; run() looks at it before it reads another line.
    quit_ = true;
    return true;
  }
  error = "unknown command: " + cmd;
  return false;
}

// Tries "escape" first, then a single letter a-z, then the table, which also holds the digits 1 to
// 3. Unlike the key command, which sends an edit key and insists on a focused text field, this
// sends a key press whether or not a field has the focus.
bool ScriptRunner::press(const std::string& key, std::string& error) {
  using platform::Key;
  static const std::pair<const char*, Key> kNamed[] = {
      {"tab", Key::tab},     {"shift+tab", Key::backTab}, {"enter", Key::enter}, {"space", Key::space},
      {"left", Key::left},   {"right", Key::right},       {"up", Key::up},       {"down", Key::down},
      {"1", Key::digit1},    {"2", Key::digit2},          {"3", Key::digit3}};
  platform::Input& input = runtime_->input();
  if (key == "escape") {
    // The same call as the back command makes, so both names lead to one behaviour.
    input.pressBack();
  } else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
    input.pressKey(key[0]);
  } else {
    auto named = std::find_if(std::begin(kNamed), std::end(kNamed), [&](const auto& k) { return key == k.first; });
    if (named == std::end(kNamed)) {
      error = "press: unknown key " + key + " (tab, shift+tab, enter, space, left, right, up, down, 1-3, escape, a-z)";
      return false;
    }
    input.pressKey(named->second);
  }
  frames(1);
  return true;
}

// The object found serves only to work out a position; the input is then given a pixel. The press
// and the release each get a frame of their own, so the game can see the pointer down before it
// goes up.
bool ScriptRunner::tap(const std::string& path, std::string& error, Vec2 at) {
  Object* o = FindByPathTail(runtime_->root(), path, true);
  if (!o) {
    error = "tap: no active object " + path;
    return false;
  }
  // `at` runs from the rectangle's top-left corner (0, 0) to its bottom-right (1, 1).
  const auto r = o->rect().localRect();
  // Local y runs upwards while `at.y` runs downwards, hence the 1 - at.y: in a rectangle 100 high,
  // 0.25 gives r.y + 75, a quarter of the way down from the top.
  const Vec2 local{r.x + r.w * at.x, r.y + r.h * (1 - at.y)};
  Vec2 pixel = runtime_->screen().canvasToScreen(o->rect().localToCanvas().apply(local));
  runtime_->input().pointerDown(pixel);
  frames(1);
  runtime_->input().pointerUp(pixel);
  frames(1);
  return true;
}

// True means that the gesture was carried out, not that the piece was placed; print board or print
// tray shows what came of it. The wait ends after kSettleFrames even if the game is still
// settling.
bool ScriptRunner::drag(int slot, float x, float y, bool anchorThere, std::string& error) {
  if (!hold(slot, x, y, anchorThere, error) || !release(error)) return false;
  // Let the move finish (lines clear, the tray refills) before the next command.
  for (int i = 0; i < kSettleFrames && hooks_->settling(); ++i) frames(1);
  return true;
}

// Presses on the tray piece, waits for it to lift, moves it to the target and leaves the pointer
// down until release(). Only one piece can be held at a time, since there is one record of where
// the pointer is.
bool ScriptRunner::hold(int slot, float x, float y, bool anchorThere, std::string& error) {
  if (holding_) {
    error = "hold: a piece is held already (release it first)";
    return false;
  }
  auto from = hooks_->traySlotPoint(slot, error);
  // Nothing has been pressed yet, so a slot without a point leaves no pointer down.
  if (!from) return false;
  auto toPixel = [&](float px, float py) {
    return runtime_->screen().canvasToScreen(platform::ScreenMetrics::TopLeftToCanvas({px, py}));
  };
  Vec2 start = toPixel(from->first, from->second);
  runtime_->input().pointerDown(start);
  // Hold still while the piece lifts and grows to its dragging size.
  frames(kHoldFrames);
  // Must come after the still frames and before the first move: the hooks are told of the press
  // while the piece rests there, and pointerForAnchor then answers for that held piece.
  hooks_->pointerPressedAt(*from);
  auto target = anchorThere ? hooks_->pointerForAnchor(slot, {x, y}) : std::make_pair(x, y);
  // Several moves, one per frame, as a finger would make them.
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    // Moves in equal eighths: from x 100 to 180 the pointer visits 110, 120 and so on, and with t
    // = 1 the last step reaches the target itself.
    float t = float(i) / kSteps;
    runtime_->input().pointerMove(toPixel(from->first + (target.first - from->first) * t,
                                         from->second + (target.second - from->second) * t));
    frames(1);
  }
  holding_ = true;
  // Remembered so that release() lifts the pointer exactly where the last move left it, with no
  // further shift.
  heldAt_ = target;
  return true;
}

bool ScriptRunner::release(std::string& error) {
  if (!holding_) {
    error = "release: no piece is held";
    return false;
  }
  holding_ = false;
  runtime_->input().pointerUp(
      runtime_->screen().canvasToScreen(platform::ScreenMetrics::TopLeftToCanvas({heldAt_.first, heldAt_.second})));
  frames(1);
  return true;
}

// `w` must hold at least two words, which execute() has checked. `rest` is the line after those
// two, so object names with blanks in them can be used as paths.
bool ScriptRunner::print(const std::vector<std::string>& w, const std::string& rest, std::string& error) {
  const std::string& what = w[1];
  if (what == "focus") {
    // The button the keyboard focus is on, as its parent and name ("SettingPanel/btn_close").
    platform::Object* f = platform::KeyboardFocus::instance ? platform::KeyboardFocus::instance->focused() : nullptr;
    line(!f ? "-" : f->parent() ? f->parent()->name() + "/" + f->name() : f->name());
    return true;
  }
  if (what == "stack") {
    std::string joined;
    // An empty stack still prints a line, an empty one, so a reader gets an answer to each print.
    for (auto& name : hooks_->windowStack()) joined += (joined.empty() ? "" : " ") + name;
    line(joined);
    return true;
  }
  if (what == "prefs") {
    // What is printed is on disk first: a kill right after the line loses none of it.
    runtime_->prefs().flush();
    line(platform::PreferencesToJson(runtime_->prefs().all()));
    return true;
  }
  if (what == "rect" || what == "lines") {
    if (rest.empty()) {
      error = "usage: print " + what + " PATH";
      return false;
    }
    // Inactive objects are searched as well, unlike in tap, so a hidden object can be measured. A
    // hidden one in front therefore wins over a visible one behind it with the same path.
    Object* o = FindByPathTail(runtime_->root(), rest, false);
    if (!o) {
      error = "print " + what + ": no object " + rest;
      return false;
    }
    if (what == "rect") {
      platform::Rect r = CanvasRect(*o);
      line(Figure(r.x) + " " + Figure(r.y) + " " + Figure(r.w) + " " + Figure(r.h));
      return true;
    }
    auto* text = o->getInChildren<platform::Text>(true);
    if (!text) {
      error = "print lines: " + rest + " has no text";
      return false;
    }
    line(std::to_string(text->fitted().lines));
    return true;
  }
  if (what == "text" || what == "active") {
    if (rest.empty()) {
      error = "usage: print " + what + " PATH";
      return false;
    }
    // Hidden objects have to be found here, or "active" could not answer "false" for them.
    Object* o = FindByPathTail(runtime_->root(), rest, false);
    if (!o) {
      error = "print " + what + ": no object " + rest;
      return false;
    }
    if (what == "active") {
      line(o->activeInHierarchy() ? "true" : "false");
      return true;
    }
    // A text field answers with its text, never with the caret its label may show.
    if (auto* field = o->get<platform::TextField>()) {
      line(field->text());
      return true;
    }
    auto* text = o->getInChildren<platform::Text>(true);
    if (!text) {
      error = "print text: " + rest + " has no text";
      return false;
    }
    line(text->text());
    return true;
  }
  if (what == "board") {
    auto rows = hooks_->board(error);
    if (!rows) return false;
    for (auto& r : *rows) line(r);
    return true;
  }
  if (what == "tray") {
    auto names = hooks_->tray(error);
    if (!names) return false;
    std::string joined;
    for (auto& n : *names) joined += (joined.empty() ? "" : " ") + n;
    line(joined);
    return true;
  }
  if (what == "timer") {
    // Hooks that do not override timer() return nothing and set an error, so the command then
    // fails. Otherwise the line holds whole seconds and the width to one decimal, such as "42
    // 310.5".
    auto t = hooks_->timer(error);
    if (!t) return false;
    char width[32];
    std::snprintf(width, sizeof width, "%.1f", t->second);
    line(std::to_string(t->first) + " " + width);
    return true;
  }
  if (what == "replay") {
    // Fails with the reason from the hooks when they have no replay file to name, so a script does
    // not read an empty path.
    auto path = hooks_->replayPath(error);
    if (!path) return false;
    line(*path);
    return true;
  }
  if (what == "score") {
    auto s = hooks_->score(error);
    if (!s) return false;
    line(std::to_string(s->first) + " " + std::to_string(s->second));
    return true;
  }
  error = "print: unknown item " + what;
  return false;
}

}  // namespace app

namespace app {

namespace {

// The automatic player acting through this runner's own commands.
class RunnerDriver : public AutoPlayDriver {
 public:
  RunnerDriver(ScriptRunner& runner, platform::Runtime*& runtime, GameHooks*& hooks,
               const ScriptRunner::Relauncher& relauncher)
      : runner_(runner), runtime_(runtime), hooks_(hooks), relauncher_(relauncher) {}
  platform::Runtime& runtime() override { return *runtime_; }
  GameHooks& hooks() override { return *hooks_; }
  bool execute(const std::string& command, std::string& error) override { return runner_.execute(command, error); }
  double takeSlowestFrame() override { return runner_.takeSlowestFrame(); }
  // An empty relauncher gives false, the answer that tells the player to leave a game through the
  // settings panel. Otherwise the relauncher receives the pointers themselves and can set them to
  // the new program.
  bool relaunch(uint64_t seed) override { return relauncher_ && relauncher_(seed, runtime_, hooks_); }

 private:
  ScriptRunner& runner_;
  // References to the runner's own pointers, not copies: after a relaunch the runner and this
  // driver both see the new objects. A reference taken earlier from runtime() or hooks() may then
  // be stale and should be fetched again.
  platform::Runtime*& runtime_;
  GameHooks*& hooks_;
  const ScriptRunner::Relauncher& relauncher_;
};

}  // namespace

// Runs inside execute() and calls it again for each of the player's commands, so a failing command
// there comes back as this command's error.
bool ScriptRunner::autoplay(const std::vector<std::string>& w, std::string& error) {
  int games;
  if (w.size() < 2 || w.size() > 3 || !ParseInt(w[1], games) || games < 1) {
    error = "usage: autoplay GAMES [MODE|all] (GAMES at least 1)";
    return false;
  }
  std::vector<shell::GameMode> modes = AutoPlayer::AllModes();
  if (w.size() == 3 && w[2] != "all") {
    auto mode = shell::GameModeFromName(w[2]);
    // A name can be a known game mode and still be refused, because it must also be among those
    // that AllModes() gives.
    if (!mode || std::find(modes.begin(), modes.end(), *mode) == modes.end()) {
      error = "autoplay: not a mode to play: " + w[2] + " (classic, plus, bomb, hexa, timer or all)";
      return false;
    }
    modes = {*mode};
  }
  RunnerDriver driver(*this, runtime_, hooks_, relauncher_);
  AutoPlayer player(driver);
  // Throws away the slowest frame of the commands before this one, so the report covers the
  // automatic games alone.
  takeSlowestFrame();
  bool ok = player.play(games, modes, error);
  // Printed before the result is looked at, so a run that broke a rule still shows how far it
  // came.
  for (const std::string& text : player.report()) line(text);
  if (!ok) error = "autoplay: " + error;
  return ok;
}

}  // namespace app
