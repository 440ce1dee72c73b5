/*
 * Turns a saved game between plain values, an XML tree and text. A save runs Of() and then text(),
 * which returns the string TextOf() wrote without building a tree; the first read or real change
 * goes through tree(), which builds one from unbuilt_. Loading runs Parse(), which refuses texts
 * it cannot rely on, and then state(), which turns elements back into values. The writers clear
 * writtenText_ before they change the tree, so text() cannot return a string older than the
 * document. TextOf() and Built() must describe the same document, since either may supply the
 * text.
 */
#include "persistence/saved_game.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>
#include <utility>

#include "platform/log.h"
#include "platform/number_text.h"

namespace persistence {

using platform::XmlDocument;
using platform::XmlElement;

namespace {

constexpr const char* kRootName = "resources";

struct HeaderElement {
  const char* element;
  const char* attribute;
  // An empty string marks a value not set yet, which WholeNumber reads as nullopt rather than as
  // 0.
  const char* initial;
};
// The first seven children of the root, in this order, with a new document's values.
constexpr HeaderElement kTotalScore{"totalScore", "score", ""};
constexpr HeaderElement kCurrentScore{"currentScore", "score", "0"};
constexpr HeaderElement kTimerValue{"timerValue", "time", ""};
constexpr HeaderElement kCurrentMode{"currentMode", "modeId", ""};
constexpr HeaderElement kTraySlots[] = {
    {"suggestedObject1", "objectName", ""},
    {"suggestedObject2", "objectName", ""},
    {"suggestedObject3", "objectName", ""},
};
// New() creates the elements in this order, and TextOf() repeats the order by hand. A new header
// element therefore also needs a line in TextOf(), Built() and HeaderText().
constexpr HeaderElement kHeader[] = {kTotalScore, kCurrentScore, kTimerValue, kCurrentMode,
                                     kTraySlots[0], kTraySlots[1], kTraySlots[2]};

void SetDeclaration(XmlDocument& doc) { doc.setDeclaration("1.0", "UTF-16", "no"); }

// Attribute values that print as they are (pugixml escapes the rest); the names of
// pieces and numbers always do.
bool PrintsAsItIs(const std::string& value) {
  // Bytes above 0x7f fail whether char is signed (they are negative) or unsigned, so names outside
  // ASCII take the slower route through the tree, as tabs and line breaks do.
  return std::all_of(value.begin(), value.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
  });
}

// Only tray names and raw bomb counters are free text; the rest of what TextOf() writes comes from
// integers and needs no check.
bool AllPrintAsTheyAre(const SavedGameState& s) {
  return std::all_of(s.tray.begin(), s.tray.end(), PrintsAsItIs) &&
         std::all_of(s.bombs.begin(), s.bombs.end(), [](const SavedBomb& b) { return !b.rawCounter || PrintsAsItIs(*b.rawCounter); });
}

std::string HeaderValue(const std::optional<int>& n) { return n ? std::to_string(*n) : std::string(); }
// The raw text wins over the counter, so a label that was not a number survives being read by
// state() and saved again, instead of turning into 0.
std::string BombNumber(const SavedBomb& b) { return b.rawCounter ? *b.rawCounter : std::to_string(b.counter); }

// The value a header element has in the text TextOf writes for the state.
std::string HeaderText(const SavedGameState& s, std::string_view element) {
  // The string_view makes these comparisons go by characters, not by pointer.
  if (element == kTotalScore.element) return HeaderValue(s.best);
  if (element == kCurrentScore.element) return std::to_string(s.currentScore);
  if (element == kTimerValue.element) return HeaderValue(s.timeLeft);
  if (element == kCurrentMode.element) return std::to_string(int(s.mode));
  for (size_t slot = 0; slot < std::size(kTraySlots); ++slot)
    if (element == kTraySlots[slot].element) return s.tray[slot];
  return {};
}

// The attribute as a whole number the way every reader of the document takes it
// (intAttribute), or nullopt when it is missing or not one.
std::optional<int> WholeNumber(const XmlElement& e, const char* name) {
  // One read could not tell a missing value from a stored one equal to the default. Two reads can:
  // "12" gives 12 both times, while "" gives 0 and then 1.
  const int a = e.intAttribute(name, 0);
  const int b = e.intAttribute(name, 1);
  if (a != b) return std::nullopt;  // the default came back: nothing readable there
  return a;
}

// The number a record's "row" or "col" text is the writing of, if any: "7" is 7, "07"
// and "+7" are no cell, since lookups compare the texts.
std::optional<int> CellIndex(const std::string& text) {
  std::optional<int> n = platform::ParseNumber<int>(text);
  if (n && std::to_string(*n) == text) return n;
  return std::nullopt;
}

// The cell a record stands for, or nullopt (logged) when lookups would never find it:
// its texts are not the writing of two numbers, or an earlier record has that cell.
std::optional<std::pair<int, int>> RecordCell(const XmlElement& record, std::set<std::pair<int, int>>& seen) {
  const std::string rowText = record.attribute("row"), colText = record.attribute("col");
  std::optional<int> row = CellIndex(rowText), col = CellIndex(colText);
  if (!row || !col) {
    platform::log::error("Saved game has a {} record at row \"{}\" col \"{}\", which names no cell; it is ignored",
                         record.name(), rowText, colText);
    return std::nullopt;
  }
  // Parse() already refuses two records with equal texts, so a repeat found here arose later, for
  // example from appendCell() called twice for one cell.
  if (!seen.insert({*row, *col}).second) {
    platform::log::error("Saved game has a second {} record for the cell ({}, {}); the first one counts",
                         record.name(), *row, *col);
    return std::nullopt;
  }
  return std::pair{*row, *col};
}

}  // namespace

shell::GameMode SavedGame::ModeOf(const XmlDocument& doc) {
  // The default -1 matches no case, so a missing element ends up as timer. setMode() and TextOf()
  // write int(mode), so the case numbers have to stay equal to the enum's values or a saved mode
  // would load as another.
  switch (doc.root().child(kCurrentMode.element).intAttribute(kCurrentMode.attribute, -1)) {
    case 0: return shell::GameMode::classic;
    case 1: return shell::GameMode::plus;
    case 2: return shell::GameMode::bomb;
    case 3: return shell::GameMode::hexa;
    default: return shell::GameMode::timer;
  }
}

// Scans the records in document order and compares texts. A record with row "07" is passed over,
// so setCell(7, ...) appends a record of its own, and state() later ignores the "07" one.
XmlElement FindRecord(const XmlDocument& doc, const char* name, int row, int col) {
  const std::string rowText = std::to_string(row);
  const std::string colText = std::to_string(col);
  for (XmlElement e : doc.root().children(name))
    if (e.attribute("row") == rowText && e.attribute("col") == colText) return e;
  return {};
}

SavedGame SavedGame::New() {
  XmlDocument doc = XmlDocument::WithDeclaration("1.0", "UTF-16", "no");
  XmlElement root = doc.appendRoot(kRootName);
  // These appends put the header elements ahead of any record, since records are only appended
  // afterwards.
  for (const HeaderElement& h : kHeader) root.appendChild(h.element).setAttribute(h.attribute, h.initial);
  return SavedGame(std::move(doc));
}

std::optional<SavedGame> SavedGame::Parse(const std::string& text) {
  // Checked before parsing: a document of hundreds of thousands of records would freeze the
  // resume for seconds and then be saved again whole.
  if (text.size() > kMaxTextBytes) {
    platform::log::error("Saved game is {} bytes, more than the {} a game can take; treating it as no saved game",
                         text.size(), kMaxTextBytes);
    return std::nullopt;
  }
  std::string reason;
  std::optional<XmlDocument> doc = XmlDocument::Parse(text, &reason);
  if (!doc) {
    platform::log::error("Saved game is not a well-formed document ({}); treating it as no saved game", reason);
    return std::nullopt;
  }
  XmlElement root = doc->root();
  if (root.name() != kRootName) {
    platform::log::error("Saved game has the root element '{}' instead of '{}'; treating it as no saved game",
                         root.name(), kRootName);
    return std::nullopt;
  }
  // The game writes one record per cell: a second one means the text was made elsewhere,
  // and which of the two is the cell cannot be told.
  for (const char* record : {"block", "bomb"}) {
    // The set starts empty for each record name, so a bomb may share its cell with a block. Texts
    // are compared, not numbers: "7" and "07" pass here as two cells, and state() then drops the
    // "07" record.
    std::set<std::pair<std::string, std::string>> cells;
    for (XmlElement e : root.children(record)) {
      if (cells.insert({e.attribute("row"), e.attribute("col")}).second) continue;
      platform::log::error("Saved game has two {} records for the cell row \"{}\" col \"{}\"; treating it as no saved game",
                           record, e.attribute("row"), e.attribute("col"));
      return std::nullopt;
    }
  }
  // Stored texts have no declaration; give the document the one a new document has.
  SetDeclaration(*doc);
  // No text is kept for a parsed game, so text() prints its tree.
  return SavedGame(std::move(*doc));
}

// Must give the document TextOf() prints. That holds while the state has at most one bomb per
// cell: writeBomb() looks the cell up and would merge two, where TextOf() would write both.
SavedGame SavedGame::Built(const SavedGameState& s) {
  SavedGame game = New();
  // Goes to setHeader() directly because setBest() takes an int and could not write the empty text
  // of a missing best score. The time below is written this way for the same reason.
  game.setHeader(kTotalScore.element, kTotalScore.attribute, HeaderValue(s.best));
  game.setCurrentScore(s.currentScore);
  game.setHeader(kTimerValue.element, kTimerValue.attribute, HeaderValue(s.timeLeft));
  game.setMode(s.mode);
  for (int slot = 0; slot < int(s.tray.size()); ++slot) game.setTray(slot, s.tray[size_t(slot)]);
  for (const SavedCell& c : s.cells) game.appendCell(c.row, c.col, c.colour);
  for (const SavedBomb& b : s.bombs) game.writeBomb(b.row, b.col, BombNumber(b));
  return game;
}

std::string SavedGame::TextOf(const SavedGameState& s) {
  // Values pugixml would escape are left to it.
  if (!AllPrintAsTheyAre(s)) return Built(s).text();
  // The layout XmlDocument::text() prints: tab indents, " />" for an empty element.
  std::string out;
  // A block record with one-digit values takes 52 characters, so 56 leaves some room; a board of
  // 81 cells reserves 400 + 56 * 81 = 4936 bytes. Longer values cost a reallocation, not
  // correctness.
  out.reserve(400 + 56 * s.cells.size() + 48 * s.bombs.size());
  auto number = [&out](int n) {
    // The longest 32-bit int, "-2147483648", has 11 characters. to_chars writes no terminator, so
    // the end pointer it returns sets the length.
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
  };
  // Inserts the value without escaping, which is right only because AllPrintAsTheyAre() has passed
  // the state.
  auto header = [&out](const HeaderElement& h, const std::string& value) {
    out.append("\t<").append(h.element).append(" ").append(h.attribute).append("=\"").append(value).append("\" />\n");
  };
  // Spelled out here and in the closing tag; both must match kRootName, or Parse() would refuse
  // the text.
  out += "<resources>\n";
  header(kTotalScore, HeaderValue(s.best));
  header(kCurrentScore, std::to_string(s.currentScore));
  header(kTimerValue, HeaderValue(s.timeLeft));
  header(kCurrentMode, std::to_string(int(s.mode)));
  for (size_t slot = 0; slot < s.tray.size(); ++slot) header(kTraySlots[slot], s.tray[slot]);
  for (const SavedCell& c : s.cells) {
    out += "\t<block row=\"";
    number(c.row);
    out += "\" col=\"";
    number(c.col);
    out += "\">\n\t\t<Type t=\"";
    number(c.colour);
    out += "\" />\n\t</block>\n";
  }
  // Bombs follow all the blocks, the order in which Built() appends them.
  for (const SavedBomb& b : s.bombs) {
    out += "\t<bomb row=\"";
    number(b.row);
    out += "\" col=\"";
    number(b.col);
    out.append("\" number=\"").append(BombNumber(b)).append("\" />\n");
  }
  out += "</resources>\n";
  return out;
}

// Keeps the text and the state side by side. They describe the same game until a change clears the
// text; building the tree uses up only the state.
SavedGame SavedGame::Of(const SavedGameState& state) {
  SavedGame game;
  game.writtenText_ = TextOf(state);
  game.unbuilt_ = state;
  return game;
}

// TextOf() always writes at least the root element, so an empty string can only mean that no text
// is kept.
std::string SavedGame::text() const { return writtenText_.empty() ? tree().text() : writtenText_; }

// A waiting state is enough for yes, because Built() starts from New(), which makes a root. The
// answer does not force the tree to be built.
bool SavedGame::hasRoot() const { return unbuilt_ || tree().root(); }

// Const readers come through here too and may fill doc_, so two threads must not use one object at
// the same time without a lock, even just to read.
XmlDocument& SavedGame::tree() const {
  if (unbuilt_) {
    // Built element by element: the same document as the kept text, which stays.
    SavedGameState state = std::move(*unbuilt_);
    // Moving out of an optional leaves it engaged. Without the reset, the next call would build
    // the tree again from an emptied state and lose any changes made since.
    unbuilt_.reset();
    // The game inside Built() comes from New() and has no waiting state, so its own calls to
    // tree() return at once and do not recurse.
    doc_ = std::move(Built(state).doc_);
  }
  return doc_;
}

// --- Header --------------------------------------------------------------------------

// A stored document may lack header elements; it is written as it stands, without them.
// Setting the value it already has keeps the document (and its kept text) as it is.
void SavedGame::setHeader(const char* element, const char* attribute, const std::string& value) {
  // Answers from the waiting state: after Of() with a score of 120, setCurrentScore(120) returns
  // here without building a tree.
  if (unbuilt_ && HeaderText(*unbuilt_, element) == value) return;
  XmlElement e = tree().root().child(element);
  if (e && e.hasAttribute(attribute) && e.attribute(attribute) == value) return;
  // Dropped only after both comparisons, so that writing an equal value leaves the quick text() in
  // place.
  writtenText_.clear();
  e.setAttribute(attribute, value);
}

void SavedGame::setScores(int best, int current) {
  setBest(best);
  setCurrentScore(current);
}
void SavedGame::setBest(int best) { setHeader(kTotalScore.element, kTotalScore.attribute, std::to_string(best)); }
void SavedGame::setCurrentScore(int current) {
  setHeader(kCurrentScore.element, kCurrentScore.attribute, std::to_string(current));
}
void SavedGame::setTime(int seconds) { setHeader(kTimerValue.element, kTimerValue.attribute, std::to_string(seconds)); }
void SavedGame::setMode(shell::GameMode mode) {
  setHeader(kCurrentMode.element, kCurrentMode.attribute, std::to_string(int(mode)));
}

void SavedGame::setTray(int slot, const std::string& objectName) {
  // Checked before the array is indexed; a slot such as 3 is logged and the document stays as it
  // was.
  if (slot < 0 || slot >= int(std::size(kTraySlots))) {
    platform::log::error("Saved game has no tray slot {}; the piece \"{}\" is not recorded", slot, objectName);
    return;
  }
  setHeader(kTraySlots[slot].element, kTraySlots[slot].attribute, objectName);
}

// --- Records -------------------------------------------------------------------------

void SavedGame::setCell(int row, int col, int colour) { writeCell(row, col, colour, true); }

void SavedGame::appendCell(int row, int col, int colour) { writeCell(row, col, colour, false); }

void SavedGame::writeCell(int row, int col, int colour, bool lookUp) {
  // Unlike setHeader(), this drops the text even when the cell already has that colour. Clearing
  // before tree() loses nothing, as the tree is built from the state and not from the text.
  writtenText_.clear();
  XmlElement root = tree().root();
  if (!root) {
    platform::log::error("Saved game has no document to write the cell ({}, {}) to", row, col);
    return;
  }
  // With lookUp false the handle stays null, so the branch below appends a record without a
  // search.
  XmlElement block = lookUp ? FindRecord(tree(), "block", row, col) : XmlElement{};
  if (!block) {
    block = root.appendChild("block");
    block.setAttribute("row", std::to_string(row));
    block.setAttribute("col", std::to_string(col));
  }
  // A stored record may lack its Type child, so one is added before the colour is set.
  XmlElement type = block.child("Type");
  if (!type) type = block.appendChild("Type");
  type.setAttribute("t", std::to_string(colour));
}

void SavedGame::setBomb(int row, int col, int counter) { writeBomb(row, col, std::to_string(counter)); }

// Takes text so that Built() can pass on a raw counter; setBomb() passes digits, which replace any
// raw text the record had.
void SavedGame::writeBomb(int row, int col, const std::string& number) {
  writtenText_.clear();
  XmlElement root = tree().root();
  if (!root) {
    platform::log::error("Saved game has no document to write the bomb ({}, {}) to", row, col);
    return;
  }
  XmlElement record = FindRecord(tree(), "bomb", row, col);
  if (!record) {
    record = root.appendChild("bomb");
    record.setAttribute("row", std::to_string(row));
    record.setAttribute("col", std::to_string(col));
  }
  record.setAttribute("number", number);
}

void SavedGame::removeBomb(int row, int col) {
  const std::string rowText = std::to_string(row);
  const std::string colText = std::to_string(col);
  // Cleared even if no record turns out to match; the next text() then prints the tree.
  writtenText_.clear();
  XmlElement root = tree().root();
  for (XmlElement bomb : root.children("bomb"))
    if (bomb.attribute("row") == rowText && bomb.attribute("col") == colText) root.removeChild(bomb);
}

// Looks only at the root's direct children of that name, so the header elements and the other kind
// of record stay.
void SavedGame::removeAll(const char* name) {
  writtenText_.clear();
  XmlElement root = tree().root();
  for (XmlElement e : root.children(name)) root.removeChild(e);
}

void SavedGame::removeAllBombs() { removeAll("bomb"); }
void SavedGame::removeAllCells() { removeAll("block"); }

// --- Reading -------------------------------------------------------------------------

SavedGameState SavedGame::state() const {
  SavedGameState s;
  // A game made by Of() is read through its tree too. Its hasTimerValue therefore comes back true
  // whatever the given state said, because New() always creates that element.
  XmlElement root = tree().root();
  s.best = WholeNumber(root.child(kTotalScore.element), kTotalScore.attribute);
  s.currentScore = root.child(kCurrentScore.element).intAttribute(kCurrentScore.attribute, 0);
  // Keeps two cases apart: no element leaves hasTimerValue false, while an element with "" sets it
  // and leaves timeLeft empty.
  if (XmlElement timer = root.child(kTimerValue.element)) {
    s.hasTimerValue = true;
    s.timeLeft = WholeNumber(timer, kTimerValue.attribute);
  }
  s.mode = ModeOf(tree());
  for (size_t slot = 0; slot < s.tray.size(); ++slot)
    s.tray[slot] = root.child(kTraySlots[slot].element).attribute(kTraySlots[slot].attribute);

  std::set<std::pair<int, int>> seenCells, seenBombs;
  for (XmlElement block : root.children("block")) {
    auto cell = RecordCell(block, seenCells);
    if (!cell) continue;
    std::optional<int> colour = WholeNumber(block.child("Type"), "t");
    if (!colour)
      platform::log::error("Saved game has no readable colour for the cell ({}, {}); it reads as empty", cell->first,
                           cell->second);
    // A cell without a readable colour is still listed, as -1, so its record is not lost from the
    // state.
    s.cells.push_back({cell->first, cell->second, colour.value_or(-1)});
  }
  for (XmlElement bomb : root.children("bomb")) {
    // Bombs have a set of their own, so a block record on the same cell does not count as a
    // repeat.
    auto cell = RecordCell(bomb, seenBombs);
    if (!cell) continue;
    SavedBomb b{cell->first, cell->second, 0, std::nullopt};
    if (std::optional<int> counter = WholeNumber(bomb, "number")) {
      b.counter = *counter;
    } else {
      b.rawCounter = bomb.attribute("number");
      platform::log::error("Saved game has the bomb counter \"{}\" on the cell ({}, {}); it reads as 0", *b.rawCounter,
                           b.row, b.col);
    }
    s.bombs.push_back(std::move(b));
  }
  return s;
}

}  // namespace persistence
