#include "persistence/game_data_manager.h"

#include <algorithm>
#include <vector>

#include "board/game_play.h"
#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/object.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"

namespace persistence {

using platform::XmlDocument;
using platform::XmlElement;

GameDataManager* GameDataManager::instance = nullptr;
std::function<void()> GameDataManager::startNewGame;

namespace {

constexpr const char* kRootName = "resources";

struct HeaderElement {
  const char* element;
  const char* attribute;
  const char* initial;
};
// The first seven children of the root, in this order, with a new document's values.
constexpr HeaderElement kHeader[] = {
    {"totalScore", "score", ""},
    {"currentScore", "score", "0"},
    {"timerValue", "time", ""},
    {"currentMode", "modeId", ""},
    {"suggestedObject1", "objectName", ""},
    {"suggestedObject2", "objectName", ""},
    {"suggestedObject3", "objectName", ""},
};

}  // namespace

void GameDataManager::Awake() {
  if (instance && instance != this) {
    platform::Object::Destroy(&object());
    return;
  }
  instance = this;
  // The screen stack asks whether the tutorial runs, and clears that when it is left.
  shell::GameController::hooks.tutorialRunning = [] { return instance && instance->isHelpRunning == 1; };
  shell::GameController::hooks.clearTutorialRunning = [] {
    if (instance) instance->isHelpRunning = 0;
  };
}

void GameDataManager::OnEnable() {
  // The document is made once, when the app starts; later enables keep the game.
  if (instance != this || documentMade_) return;
  documentMade_ = true;
  GameDoc = NewDocument();
  lastMoveData.clear();
  currentMoveData.clear();
}

void GameDataManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

XmlDocument GameDataManager::NewDocument() {
  XmlDocument doc = XmlDocument::WithDeclaration("1.0", "UTF-16", "no");
  XmlElement root = doc.appendRoot(kRootName);
  for (const HeaderElement& h : kHeader) root.appendChild(h.element).setAttribute(h.attribute, h.initial);
  return doc;
}

std::string GameDataManager::DocumentText() const { return GameDoc.text(); }

shell::GameMode GameDataManager::ModeOfDocument(const platform::XmlDocument& doc) {
  switch (doc.root().child("currentMode").intAttribute("modeId", -1)) {
    case 0: return shell::GameMode::classic;
    case 1: return shell::GameMode::plus;
    case 2: return shell::GameMode::bomb;
    case 3: return shell::GameMode::hexa;
    default: return shell::GameMode::timer;
  }
}

std::optional<XmlDocument> GameDataManager::ReadStoredDocument(const std::string& text) {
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
  // Stored texts have no declaration; give the document the one a new document has.
  doc->setDeclaration("1.0", "UTF-16", "no");
  return doc;
}

XmlElement GameDataManager::findRecord(const char* name, int row, int col) const {
  // Records are matched by their texts, as they are written: "07" is not row 7.
  const std::string rowText = std::to_string(row);
  const std::string colText = std::to_string(col);
  for (XmlElement e : GameDoc.root().children(name))
    if (e.attribute("row") == rowText && e.attribute("col") == colText) return e;
  return {};
}

XmlElement GameDataManager::findBlock(int row, int col) const { return findRecord("block", row, col); }
XmlElement GameDataManager::findBomb(int row, int col) const { return findRecord("bomb", row, col); }

XmlElement GameDataManager::createBlockElement(int rowId, int columnId, int Type) {
  XmlElement root = GameDoc.root();
  if (!root) {
    platform::log::error("Saved game has no document to write the cell ({}, {}) to", rowId, columnId);
    return {};
  }
  XmlElement block = findBlock(rowId, columnId);
  if (!block) {
    block = root.appendChild("block");
    block.setAttribute("row", std::to_string(rowId));
    block.setAttribute("col", std::to_string(columnId));
  }
  XmlElement type = block.child("Type");
  if (!type) type = block.appendChild("Type");
  type.setAttribute("t", std::to_string(Type));
  return block;
}

XmlElement GameDataManager::createBombElement(int rowId, int columnId, int bomb) {
  XmlElement root = GameDoc.root();
  if (!root) {
    platform::log::error("Saved game has no document to write the bomb ({}, {}) to", rowId, columnId);
    return {};
  }
  XmlElement record = findBomb(rowId, columnId);
  if (!record) {
    record = root.appendChild("bomb");
    record.setAttribute("row", std::to_string(rowId));
    record.setAttribute("col", std::to_string(columnId));
  }
  record.setAttribute("number", std::to_string(bomb));
  return record;
}

void GameDataManager::removeBombNode(int rowId, int columnId) {
  const std::string rowText = std::to_string(rowId);
  const std::string colText = std::to_string(columnId);
  XmlElement root = GameDoc.root();
  for (XmlElement bomb : root.children("bomb"))
    if (bomb.attribute("row") == rowText && bomb.attribute("col") == colText) root.removeChild(bomb);
}

void GameDataManager::removeAll(const char* name) {
  XmlElement root = GameDoc.root();
  for (XmlElement e : root.children(name)) root.removeChild(e);
}

void GameDataManager::removeAllBombs() { removeAll("bomb"); }
void GameDataManager::removeAllBlocks() { removeAll("block"); }

bool GameDataManager::canPersist() const {
  auto* stack = shell::GameController::instance;
  if (!stack || !board::GamePlay::instance) return false;
  platform::Object* top = stack->PeekWindow();
  if (!top) return false;
  const std::string& name = top->name();
  return name == "GamePlay" || name == "GamePlay_hex" || name == "Settings-Screen-GamePlay" ||
         name == "Quit-Confirm-Play";
}

void GameDataManager::persistGeneric() {
  board::GamePlay& play = *board::GamePlay::instance;
  platform::XmlElement root = GameDoc.root();
  if (!root) return;
  root.child("totalScore").setAttribute("score", std::to_string(play.BestScore));
  root.child("currentMode").setAttribute("modeId", std::to_string(int(shell::CurrentGameMode())));
  root.child("timerValue").setAttribute("time", std::to_string(play.TimerValue));
  Set(keys::GameData, DocumentText());
  Set(keys::lastMoveData, lastMoveData);
}

void GameDataManager::SaveDates() {
  if (!canPersist()) return;
  persistGeneric();
  const std::string suffix = ModeSuffix(shell::CurrentGameMode());
  if (suffix.empty()) return;
  Set(keys::BestFor, suffix, std::to_string(board::GamePlay::instance->BestScore));
  Set(keys::GameModeFor, suffix, "classic");
  Set(keys::GameDataFor, suffix, DocumentText());
  Set(keys::lastMoveDataFor, suffix, lastMoveData);
}

void GameDataManager::OnApplicationFocus(bool focused) {
  if (!focused && instance == this && canPersist()) persistGeneric();
}

void GameDataManager::Start() {
  if (instance != this) return;
  const std::string date = Get(keys::Key_Date);
  static const char* const kSettled[] = {"timer", "plus", "hexa", "bomb", "classic", "setting", "Null"};
  bool settled = std::any_of(std::begin(kSettled), std::end(kSettled), [&](const char* k) { return date == k; });
  if (Get(keys::GotoHelps) != 0 || settled) return;
  Invoke("CheckForLastStatus", 0.2f, [this] { CheckForLastStatus(); });
}

void GameDataManager::CheckForLastStatus() {
  const std::string token = Get(keys::KeyGotoMode);
  Set(keys::Key_Date, "Null");
  if (token == "classes") {
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::classic));
  } else if (token == "timer") {
    platform::log::info("恢复timer数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::timer));
  } else if (token == "plus") {
    platform::log::info("恢复plus数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::plus));
  } else if (token == "hexa") {
    platform::log::info("恢复Hexa数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::hexa));
  } else if (token == "bomb") {
    platform::log::info("恢复Bomb数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::bomb));
  }
}

void GameDataManager::DataForGame(const std::string& Datatype) {
  auto refuse = [this] {
    ResetGameData();
    if (startNewGame) startNewGame();
    lastMoveData.clear();
    ActivingLastSession = false;
  };
  if (Prefs().getString(Datatype, "").empty()) return refuse();

  const std::string token = Get(keys::KeyGotoMode);
  shell::GameMode asked = token == "timer" ? shell::GameMode::timer
                          : token == "plus" ? shell::GameMode::plus
                          : token == "hexa" ? shell::GameMode::hexa
                          : token == "bomb" ? shell::GameMode::bomb
                                            : shell::GameMode::classic;
  if (token == "plus") platform::log::info("应用plus-XML文件");
  if (token == "hexa") platform::log::info("应用hexa-XML文件");
  // A stored text that is not a saved game is never half-applied: it counts as none.
  auto doc = ReadStoredDocument(Get(keys::GameDataFor, ModeSuffix(asked)));
  if (!doc) return refuse();
  GameDoc = std::move(*doc);

  platform::XmlElement root = GameDoc.root();
  int score = root.child("currentScore").intAttribute("score", 0);
  if (score <= 0 || root.children("block").empty()) {
    platform::log::error("重置游戏数据");
    return refuse();
  }
  PlayFromLastStatus = true;
  const shell::GameMode mode = ModeOfDocument(GameDoc);
  shell::SetCurrentGameMode(mode);
  Set(keys::Key_Date, shell::GameModeName(mode));
  if (auto* stack = shell::GameController::instance) {
    if (mode == shell::GameMode::hexa) {
      if (platform::Object* w = stack->SpawnUIScreen("GamePlay_hex", true)) w->setName("GamePlay");
    } else if (platform::Object* w = stack->SpawnUIScreen("GamePlay", true)) {
      w->setActive(true);
    }
  }
  lastMoveData = Get(keys::lastMoveDataFor, ModeSuffix(mode));
  currentMoveData = DocumentText();
  ActivingLastSession = true;
}

void GameDataManager::ResetGameData() {
  Set(keys::Key_Date, "Null");
  GameDoc = NewDocument();
  Delete(keys::GameData);
  Delete(keys::lastMoveData);
  lastMoveData.clear();
  currentMoveData.clear();
}

}  // namespace persistence
