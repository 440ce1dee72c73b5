/*
 * Turns a game into JSON text and back, and replays the inputs to check the result. ReplayOf
 * copies the game's seed, log, clocks and totals; ReplayWriter renders them, reusing the text of
 * events it has already written. ReadReplay checks structure and ranges and stops at the first
 * fault with a reason. Whether the inputs are legal moves is left to RunReplay, which feeds them
 * to a fresh game in order and then compares the recorded totals.
 */
#include "board/model/replay.h"

#include <string>
#include <string_view>

#include "platform/json.h"

namespace board::model {

namespace {

constexpr const char* kFormat = "blockpuzzle-replay";
// Far more inputs than any game has; a longer list is not a replay of ours.
constexpr size_t kMaxEvents = 1'000'000;
// 64 MiB, tested before parsing so that an oversized text costs no parse.
constexpr size_t kMaxText = 64u << 20;

bool IsWhole(const platform::Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

// Reads an integer in [low, high] from a JSON value.
bool ReadInt(const platform::Json& v, int64_t low, int64_t high, int64_t& out) {
  if (!IsWhole(v)) return false;
  // Values above INT64_MAX are refused before the conversion to int64_t, which could not hold them
  // and might yield a number that passes the range test. On failure out keeps its old value.
  if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) return false;
  const int64_t x = v.get<int64_t>();
  if (x < low || x > high) return false;
  out = x;
  return true;
}

// Counts inputs from 1, as ReadReplay's messages do, so both name the same input by the same
// number.
std::string Describe(const Event& e, size_t index) {
  std::string s = "input " + std::to_string(index + 1) + " (" + EventKindName(e.kind);
  if (e.kind == Event::Kind::place)
    s += " slot " + std::to_string(e.slot) + " at " + std::to_string(e.at.row) + "," + std::to_string(e.at.column);
  else if (e.kind == Event::Kind::scissor)
    s += " slot " + std::to_string(e.slot);
  return s + ", frame " + std::to_string(e.frame) + ")";
}

}  // namespace

Replay ReplayOf(const Game& game) {
  Replay r;
  r.mode = game.mode();
  r.seed = game.seed();
  r.startingBar = game.startingBar();
  r.events = game.log();
  r.endFrame = game.frame();
  r.endTimeUs = game.timeUs();
  r.score = game.score();
  r.moves = game.moves();
  return r;
}

namespace {

// The array's length depends on the kind: 6 values for place, 4 for scissor, 3 for the rest.
// ReadReplay demands exactly these lengths, so the two must change together.
platform::Json EventJson(const Event& e) {
  platform::Json one = {EventKindName(e.kind), e.frame, e.timeUs};
  if (e.kind == Event::Kind::place) {
    one.push_back(e.slot);
    one.push_back(e.at.row);
    one.push_back(e.at.column);
  } else if (e.kind == Event::Kind::scissor) {
    one.push_back(e.slot);
  }
  return one;
}

// The whole text around the events' text (their JSON arrays joined by commas): the
// object's keys are in name order, so the events come right after "bar" and "end".
std::string ReplayText(const Replay& replay, const std::string& eventsText) {
  platform::Json doc = {
      {"format", kFormat},
      {"version", Replay::kVersion},
      {"mode", shell::GameModeName(replay.mode)},
      // As text: a 64-bit seed does not survive every JSON reader as a number.
      {"seed", std::to_string(replay.seed)},
      {"bar", replay.startingBar},
      {"events", platform::Json::array()},
      {"end", {replay.endFrame, replay.endTimeUs}},
  };
  if (replay.score) doc["score"] = *replay.score;
  if (replay.moves) doc["moves"] = *replay.moves;
  std::string text = doc.dump();
  // This must match dump()'s compact output, without spaces. The array in doc is empty, so
  // inserting right after the bracket puts the events between "[" and "]".
  constexpr std::string_view kEvents = "\"events\":[";
  text.insert(text.find(kEvents) + kEvents.size(), eventsText);
  return text + "\n";
}

}  // namespace

std::string WriteReplay(const Replay& replay) { return ReplayWriter().write(replay); }

// Keeps the longest common prefix of the last replay and this one, and renders only what follows.
// With A, B, C written and A, B, D given, kept is 2: the text is cut after B and ",D" is appended.
// A replay of a different game is therefore also written correctly, just with less reuse.
std::string ReplayWriter::write(const Replay& replay) {
  // The events written before that are still the replay's first ones keep their text.
  size_t kept = 0;
  while (kept < events_.size() && kept < replay.events.size() && events_[kept] == replay.events[kept]) ++kept;
  events_.resize(kept);
  ends_.resize(kept);
  // Relies on ends_ having been shortened already, so that back() is the end of the last kept
  // event. With nothing kept ends_ is empty and back() must not be called.
  eventsText_.resize(kept == 0 ? 0 : ends_.back());
  for (size_t i = kept; i < replay.events.size(); ++i) {
    // The comma goes in front of the event it introduces, so cutting at an earlier end never
    // leaves a trailing comma.
    if (i > 0) eventsText_ += ',';
    eventsText_ += EventJson(replay.events[i]).dump();
    events_.push_back(replay.events[i]);
    ends_.push_back(eventsText_.size());
  }
  return ReplayText(replay, eventsText_);
}

// Every failure goes through fail, which sets error and returns nullopt; on success error is left
// untouched. A missing bar, end, score or move count is accepted, while format, version, mode,
// seed and events are required.
std::optional<Replay> ReadReplay(const std::string& text, std::string& error) {
  auto fail = [&](std::string why) -> std::optional<Replay> {
    error = std::move(why);
    return std::nullopt;
  };
  if (text.size() > kMaxText) return fail("the file is too large to be a replay");
  const platform::Json doc = platform::ParseJson(text);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a replay: the text is not a JSON object");
  if (!doc.contains("format") || doc["format"] != kFormat) return fail("not a replay: \"format\" is missing or wrong");
  int64_t version = 0;
  if (!doc.contains("version") || !ReadInt(doc["version"], 1, INT32_MAX, version))
    return fail("the replay has no version number");
  if (version > Replay::kVersion)
    return fail("the replay is of version " + std::to_string(version) + "; this game reads up to version " +
                std::to_string(Replay::kVersion));

  Replay r;
  const auto mode = doc.contains("mode") && doc["mode"].is_string()
                        ? shell::GameModeFromName(doc["mode"].get<std::string>())
                        : std::nullopt;
  if (!mode || !VariantOf(*mode) || *mode == shell::GameMode::Begin) return fail("the replay names no play mode");
  r.mode = *mode;

  if (!doc.contains("seed") || !doc["seed"].is_string()) return fail("the replay has no seed");
  const std::string seed = doc["seed"].get<std::string>();
  // The largest 64-bit value, 18446744073709551615, has 20 digits. Allowing digits alone matters
  // because stoull would also take leading spaces and a minus sign, wrapping "-1" around. A
  // 20-digit number that is still too big makes it throw, which is caught below.
  if (seed.empty() || seed.size() > 20 || seed.find_first_not_of("0123456789") != std::string::npos)
    return fail("the replay's seed \"" + seed + "\" is not a number");
  try {
    r.seed = std::stoull(seed);
  } catch (...) {
    return fail("the replay's seed \"" + seed + "\" is out of range");
  }

  if (doc.contains("bar")) {
    int64_t bar = 0;
    if (!ReadInt(doc["bar"], 0, TimeBar::kFullSeconds, bar)) return fail("the replay's starting bar is not 0 to 60 seconds");
    r.startingBar = int(bar);
  }

  if (!doc.contains("events") || !doc["events"].is_array()) return fail("the replay has no list of inputs");
  const platform::Json& events = doc["events"];
  if (events.size() > kMaxEvents) return fail("the replay has too many inputs");
  // Frame and time may repeat from one input to the next but may not decrease, each checked on its
  // own.
  int64_t lastFrame = 0, lastTime = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const platform::Json& e = events[i];
    const std::string where = "input " + std::to_string(i + 1);
    if (!e.is_array() || e.size() < 3 || !e[0].is_string()) return fail(where + " is not [kind, frame, time, ...]");
    const auto kind = EventKindFromName(e[0].get<std::string>());
    if (!kind) return fail(where + " has an unknown kind");
    Event ev;
    ev.kind = *kind;
    if (!ReadInt(e[1], 0, INT64_MAX, ev.frame) || !ReadInt(e[2], 0, INT64_MAX, ev.timeUs))
      return fail(where + " has no frame or time");
    if (ev.frame < lastFrame || ev.timeUs < lastTime) return fail(where + " goes back in time");
    lastFrame = ev.frame;
    lastTime = ev.timeUs;
    // The exact length is settled before e[3] to e[5] are read, so those indexes exist whenever
    // they are used.
    const size_t wanted = ev.kind == Event::Kind::place ? 6 : ev.kind == Event::Kind::scissor ? 4 : 3;
    if (e.size() != wanted) return fail(where + " has the wrong number of values");
    int64_t slot = 0, row = 0, column = 0;
    if (wanted >= 4 && !ReadInt(e[3], 0, 2, slot)) return fail(where + " names no tray slot");
    // Tests the 9 x 9 frame only, whatever the mode's board; a cell the game will not take is
    // reported by RunReplay.
    if (wanted == 6 && (!ReadInt(e[4], 0, Grid::kSize - 1, row) || !ReadInt(e[5], 0, Grid::kSize - 1, column)))
      return fail(where + " names no board cell");
    ev.slot = int(slot);
    ev.at = {int(row), int(column)};
    r.events.push_back(ev);
  }
  if (doc.contains("end")) {
    const platform::Json& end = doc["end"];
    // The last input's clocks are the lower bounds, so the end cannot lie before it; with no
    // inputs the bounds are 0.
    if (!end.is_array() || end.size() != 2 || !ReadInt(end[0], lastFrame, INT64_MAX, r.endFrame) ||
        !ReadInt(end[1], lastTime, INT64_MAX, r.endTimeUs))
      return fail("the replay's end is not [frame, time] after its last input");
  } else {
    r.endFrame = lastFrame;
    r.endTimeUs = lastTime;
  }
  int64_t n = 0;
  if (doc.contains("score")) {
    if (!ReadInt(doc["score"], 0, INT32_MAX, n)) return fail("the replay's score is not a number");
    r.score = int(n);
  }
  if (doc.contains("moves")) {
    if (!ReadInt(doc["moves"], 0, INT32_MAX, n)) return fail("the replay's move count is not a number");
    r.moves = int(n);
  }
  return r;
}

// Mode, seed and starting bar are set before the first input, since the inputs only make sense
// from the same start. The first refused input stops the run, and the error names it.
std::optional<Game> RunReplay(const Replay& replay, std::string& error) {
  Game game(replay.mode, replay.seed);
  game.setStartingBar(replay.startingBar);
  for (size_t i = 0; i < replay.events.size(); ++i) {
    const Event& e = replay.events[i];
    // The clocks move to the input's moment before it is applied, so the over() test below sees
    // the game as it stands at that moment. Pause and resume are still accepted after the end.
    game.advanceTo(e.frame, e.timeUs);
    if (game.over() && e.kind != Event::Kind::pause && e.kind != Event::Kind::resume) {
      error = Describe(e, i) + " comes after the game ended (" + EndReasonText(game.ended()) + ")";
      return std::nullopt;
    }
    bool done = true;
    // Looked up before the switch, so that the message describes the tray the input met. The kind
    // is tested first because the other kinds use no slot.
    const bool emptySlot = (e.kind == Event::Kind::place || e.kind == Event::Kind::scissor) && !game.pieceIn(e.slot);
    switch (e.kind) {
      case Event::Kind::place: done = game.place(e.slot, e.at).has_value(); break;
      case Event::Kind::scissor: done = game.scissor(e.slot); break;
      case Event::Kind::reset: done = game.reset(); break;
      case Event::Kind::undo: done = game.undo().has_value(); break;
      case Event::Kind::pause: game.setPaused(true); break;
      case Event::Kind::resume: game.setPaused(false); break;
    }
    if (!done) {
      error = Describe(e, i) + (emptySlot                      ? ": the tray has no piece there"
                                : e.kind == Event::Kind::place ? ": that piece does not fit there"
                                : e.kind == Event::Kind::undo  ? ": there is nothing to undo"
                                                               : ": the game refused it");
      return std::nullopt;
    }
  }
  // The replay may have been taken after its last input, so the remaining time is played before
  // the totals are compared. If moves and score both differ, the error names the moves.
  game.advanceTo(replay.endFrame, replay.endTimeUs);
  if (replay.moves && *replay.moves != game.moves()) {
    error = "the replay records " + std::to_string(*replay.moves) + " moves but its inputs make " +
            std::to_string(game.moves());
    return std::nullopt;
  }
  if (replay.score && *replay.score != game.score()) {
    error = "the replay records a score of " + std::to_string(*replay.score) + " but its inputs score " +
            std::to_string(game.score());
    return std::nullopt;
  }
  return game;
}

}  // namespace board::model
