/*
 * Keeps the tray's widgets in step with the tray held by the game: the game decides which shapes
 * lie in which slot, and showTray clones templates until the slots agree. A placement goes through
 * OnPlacingBlock, which leaves untouched pieces alone, while an undo and the reset prop destroy
 * the pieces first and rebuild them. Destroyed pieces may linger as children, so slots are read
 * through PieceIn, which skips them. Start needs a running GamePlay, because the pool and the tray
 * both come from its game. Preferences are written only for a full deal.
 */
#include "board/block_tray_manager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "board/block.h"
#include "board/block_manager.h"
#include "board/game_play.h"
#include "board/saved_game_io.h"
#include "persistence/game_data_manager.h"
#include "persistence/pref_keys.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_config.h"
#include "shell/game_mode.h"

namespace board {

using persistence::GameDataManager;
using platform::Object;

BlockTrayManager* BlockTrayManager::instance = nullptr;

namespace {

// After an erase the search resumes at the same index, because the text behind the match has moved
// there. `part` must not be empty: an empty one matches without shortening the text and the loop
// would not end.
void RemoveAll(std::string& text, const std::string& part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

std::string SlotKey(int slot) { return persistence::keys::Key_Block.name + std::to_string(slot); }

platform::Preferences& Prefs() { return platform::Runtime::current().prefs(); }

// True while the object or one of its ancestors waits to be destroyed.
bool Leaving(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (p->destroyRequested()) return true;
  return false;
}

}  // namespace

std::string WithoutCloneSuffix(std::string name) {
  RemoveAll(name, "(Clone)");
  return name;
}

void BlockTrayManager::load(const platform::Properties& props) {
  blockContainer = props.object("blockContainer");
  blockList.clear();
  for (Object* o : props.objects("blockList")) blockList.push_back(o);
  blockTransitionTime = props.number("blockTransitionTime", blockTransitionTime);
}

// Asking for the pool makes the game if it does not exist yet, so startGame can then tell a new
// game from a resumed one.
void BlockTrayManager::Start() {
  // The first tray to start registers itself; a tray whose screen is going gives way.
  if (!instance || Leaving(instance->object())) instance = this;
  if (!blockContainer) platform::log::error("the tray of \"{}\" has no block container", object().name());
  FillProbabilityPool();
  startGame();
}

void BlockTrayManager::OnDestroy() {
  // A later tray may already have registered itself, and its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

void BlockTrayManager::Update(float) {
  // Developer shortcut, off for players: R swaps the tray as the reset prop does, free.
  if (shell::Config().developerShortcuts && platform::Runtime::current().input().keyDown('r')) ResetGameBlock();
}

// --- Slots and templates -------------------------------------------------------------

Object* BlockTrayManager::Slot(int index) const {
  Object* tray = blockContainer.get();
  if (!tray || index < 0 || size_t(index) >= tray->childCount()) return nullptr;
  return tray->child(size_t(index));
}

// A slot can hold a piece waiting to be destroyed beside its replacement, so the first child is
// not enough. A slot whose children are all leaving counts as empty.
Object* BlockTrayManager::PieceIn(const Object* slot) {
  if (!slot) return nullptr;
  for (size_t i = 0; i < slot->childCount(); ++i)
    if (!slot->child(i)->destroyRequested()) return slot->child(i);
  return nullptr;
}

int BlockTrayManager::occupiedSlots() const {
  int n = 0;
  for (int s = 0; s < kSlots; ++s) n += PieceInSlot(s) ? 1 : 0;
  return n;
}

void BlockTrayManager::destroyPieces() {
  for (int s = 0; s < kSlots; ++s)
    if (Object* piece = PieceInSlot(s)) Object::Destroy(piece);
}

int BlockTrayManager::TemplateIndex(const std::string& name) const {
  for (size_t i = 0; i < blockList.size(); ++i)
    if (Object* t = blockList[i].get(); t && t->name() == name) return int(i);
  return -1;
}

// A bad index, such as the -1 of TemplateIndex, an expired template or a missing slot is logged
// and gives null, so the slot stays empty.
Object* BlockTrayManager::placeClone(int index, int slot) {
  Object* original = index >= 0 && size_t(index) < blockList.size() ? blockList[size_t(index)].get() : nullptr;
  Object* target = Slot(slot);
  if (!original || !target) {
    platform::log::error("tray: cannot put template {} into slot {}", index, slot);
    return nullptr;
  }
  Object* piece = Object::Instantiate(*original, target);
  piece->rect().setAnchoredPosition({0, 0});
  piece->rect().setLocalScale(SlotScale(*piece, *target));
  piece->setActive(true);
  return piece;
}

float BlockTrayManager::SlotScale(const Object& piece, const Object& slot) {
  platform::Vec2 room = slot.rect().sizeDelta() - platform::Vec2{2 * kSlotMargin, 2 * kSlotMargin};
  platform::Vec2 size = piece.rect().sizeDelta();
  float scale = kTrayScale;
  if (size.x > 0) scale = std::min(scale, room.x / size.x);
  if (size.y > 0) scale = std::min(scale, room.y / size.y);
  return std::max(scale, 0.1f);
}

// Only the bare shape name is stored: "block_1x1(Clone)" in slot 0 is kept as "1x1" under the key
// ending in 0.
void BlockTrayManager::recordDealt(const Object& piece, int slot) {
  std::string name = piece.name();
  RemoveAll(name, "block_");
  RemoveAll(name, "(Clone)");
  Prefs().setString(SlotKey(slot), name);
  ++Blocknum;
}

// --- Pool --------------------------------------------------------------------------------

void BlockTrayManager::FillProbabilityPool() {
  // The game deals: the pool shown here is its pool.
  GamePlay* play = GamePlay::instance;
  ProbabilityPool = play ? play->game().pool() : std::vector<int>{};
  if (ProbabilityPool.empty()) platform::log::error("tray: the probability pool is empty");
}

// --- Dealing -----------------------------------------------------------------------------

void BlockTrayManager::startGame() {
  GameDataManager* data = GameDataManager::instance;
  // The tutorial lays out its own pieces.
  if (data && data->isHelpRunning == 1) return;
  // A new game's first tray is a deal like any other; a resumed tray was recorded before.
  GamePlay* play = GamePlay::instance;
  showTray(play && !play->game().resumed());
}

// Compares each slot by name and changes only those that differ, so pieces left after a placement
// keep their objects. An empty slot of the game has no wanted shape, and a piece still shown there
// is removed. With `dealt` the count restarts at 0 and grows only for clones that were really
// made.
void BlockTrayManager::showTray(bool dealt) {
  GamePlay* play = GamePlay::instance;
  if (!play) return;
  const model::Game& game = play->game();
  const model::ShapeSet& shapes = game.shapes();
  if (dealt) Blocknum = 0;
  for (int s = 0; s < kSlots; ++s) {
    const auto& wanted = game.tray()[size_t(s)];
    Object* piece = PieceInSlot(s);
    const std::string name = wanted ? PieceName(shapes[size_t(*wanted)]) : "";
    if (piece && piece->name() == name) continue;
    if (piece) Object::Destroy(piece);
    if (!wanted) continue;
    const int index = TemplateIndex(shapes[size_t(*wanted)].name);
    if (Object* clone = placeClone(index, s); clone && dealt) recordDealt(*clone, s);
  }
  if (dealt) Prefs().setInt(persistence::keys::Key_Blockuum.name, Blocknum);
}

// Runs after the placed piece was marked for destruction, so a slot count of 0 means the last
// piece was just used. Only then is the tray recorded as a new deal. The tutorial is left out
// because its pieces are not the game's.
void BlockTrayManager::OnPlacingBlock() {
  GameDataManager* data = GameDataManager::instance;
  if (data && data->isHelpRunning == 1) return;
  GamePlay* play = GamePlay::instance;
  if (!play) return;
  // A used-up tray was dealt again by the game; the pieces still there stay.
  showTray(occupiedSlots() == 0);
  play->CheckForRestObjectPlacing();
}

// Destroying first makes showTray see empty slots, so each piece is cloned anew even where its
// name would have matched.
void BlockTrayManager::SpawnSuggetedBlocks() {
  BlockNum = occupiedSlots();
  destroyPieces();
  showTray(false);
}

// --- Reset prop and new game ---------------------------------------------------------

void BlockTrayManager::ResetGameBlock(std::function<void()> onDealt) {
  // The fade takes 0.4 seconds, in which the screen can go away. The callback therefore holds the
  // tray weakly and looks up the group and the game again instead of keeping pointers.
  Object* tray = blockContainer.get();
  if (!tray) return;
  platform::FadeGroup* group = &tray->getOrAdd<platform::FadeGroup>();
  group->setBlocksTouches(false);
  platform::Weak<BlockTrayManager> self(this);
  platform::tween::Fade(*group, 0, 0.4f).onComplete([self, onDealt = std::move(onDealt)] {
    BlockTrayManager* tray = self.get();
    platform::FadeGroup* group = tray && tray->blockContainer ? tray->blockContainer->get<platform::FadeGroup>() : nullptr;
    GamePlay* play = GamePlay::instance;
    if (!group || !play) return;
    group->setBlocksTouches(true);
    // A game that ended during the fade keeps its pieces (and the unit stays unspent).
    if (!play->game().reset()) {
      platform::tween::Fade(*group, 1, 0.3f);
      return;
    }
    tray->BlockNumsss = tray->occupiedSlots();
    tray->destroyPieces();
    tray->showTray(false);
    platform::log::info("tray: three new pieces from the reset");
    if (onDealt) onDealt();
    play->SaveAfterProp();
    // The three new pieces may fit nowhere, so the game-over check has to run again.
    tray->Invoke("ShowBlocks", 0.05f, [tray] { tray->ShowBlocks(); });

    // Slide the new tray up from 100 units below while it fades back in.
    Object& container = *tray->blockContainer;
    // Read before the container is shifted: this is where the slide must end, and a later read
    // would leave the tray 100 units too low.
    const platform::Vec2 home = container.rect().localPosition();
    container.rect().setLocalPosition({home.x, home.y - 100});
    platform::tween::Move(container, home, 0.3f).onStart([] {
      if (GamePlay* play = GamePlay::instance) shell::AudioManager::instance().PlayOneShot(play->SFX_Shuffle);
    });
    platform::tween::Fade(*group, 1, 0.3f);
  });
}

void BlockTrayManager::ShowBlocks() {
  if (GamePlay* play = GamePlay::instance) play->CheckForRestObjectPlacing();
}

// The game is replaced first, because the pool, the grid and the tray shown afterwards are all
// read from it. Destroying the pieces leaves no occupied slot, so the delayed OnPlacingBlock
// treats the new tray as a full deal and records it.
void BlockTrayManager::ResetGame() {
  GameDataManager* data = GameDataManager::instance;
  BlockManager* board = BlockManager::instance;
  GamePlay* play = GamePlay::instance;
  // The new game writes its own document, with no undo step that could bring back the
  // previous board.
  if (play) play->startNewGame();
  else if (data) data->game() = persistence::SavedGame::New();
  FillProbabilityPool();
  if (board && play) board->ShowGrid(play->game().grid());
  destroyPieces();
  if (play) {
    if (auto* text = play->txtScore.get()) text->setText("0");
    // Every restart starts with a full bar.
    play->SetTimer(model::TimeBar::kFullSeconds);
  }
  Invoke("OnPlacingBlock", 0.1f, [this] { OnPlacingBlock(); });
}

void BlockTrayManager::GetBlockName() {
  for (int s = 0; s < kSlots; ++s)
    if (Object* piece = PieceInSlot(s)) platform::log::info("撤回前当前物块的名称：{}", piece->name());
}

}  // namespace board
