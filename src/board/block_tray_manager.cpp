#include "board/block_tray_manager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "board/block.h"
#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "persistence/pref_keys.h"
#include "platform/game/audio_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "platform/xml.h"
#include "shell/game_mode.h"

namespace board {

using persistence::GameDataManager;
using platform::Object;

BlockTrayManager* BlockTrayManager::instance = nullptr;

namespace {

// Classic, bomb and timer deal only from the first templates of a screen.
constexpr int kStandardTemplates = 19;
// The large hexagonal shape that the hexagonal screen deals less often.
constexpr int kRareHexTemplate = 15;

void RemoveAll(std::string& text, const std::string& part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

std::string SlotKey(int slot) { return persistence::keys::Key_Block.name + std::to_string(slot); }

std::string SuggestedElement(int slot) { return "suggestedObject" + std::to_string(slot + 1); }

bool HexaMode() { return GamePlay::GamePlayMode() == shell::GameMode::hexa; }

int Roll(int low, int highExclusive) { return platform::Runtime::current().random().range(low, highExclusive); }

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

void BlockTrayManager::Start() {
  // The first tray to start registers itself; a tray whose screen is going gives way.
  if (!instance || Leaving(instance->object())) instance = this;
  if (!blockContainer) platform::log::error("the tray of \"{}\" has no block container", object().name());
  FillProbabilityPool();
  startGame();
}

void BlockTrayManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BlockTrayManager::Update(float) {
  // Development shortcut: R swaps the tray as the reset prop does.
  if (platform::Runtime::current().input().keyDown('r')) ResetGameBlock();
}

// --- Slots and templates -------------------------------------------------------------

Object* BlockTrayManager::Slot(int index) const {
  Object* tray = blockContainer.get();
  if (!tray || index < 0 || size_t(index) >= tray->childCount()) return nullptr;
  return tray->child(size_t(index));
}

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

int BlockTrayManager::templateForRecordedName(const std::string& objectName) const {
  return TemplateIndex(WithoutCloneSuffix(objectName));
}

Object* BlockTrayManager::placeClone(int index, int slot) {
  Object* original = index >= 0 && size_t(index) < blockList.size() ? blockList[size_t(index)].get() : nullptr;
  Object* target = Slot(slot);
  if (!original || !target) {
    platform::log::error("tray: cannot put template {} into slot {}", index, slot);
    return nullptr;
  }
  Object* piece = Object::Instantiate(*original, target);
  piece->rect().setAnchoredPosition({0, 0});
  piece->rect().setLocalScale(kTrayScale);
  piece->setActive(true);
  return piece;
}

void BlockTrayManager::recordDealt(const Object& piece, int slot) {
  std::string name = piece.name();
  RemoveAll(name, "block_");
  RemoveAll(name, "(Clone)");
  Prefs().setString(SlotKey(slot), name);
  ++Blocknum;
}

void BlockTrayManager::recordTrayInDocument() {
  GameDataManager* data = GameDataManager::instance;
  if (!data) return;
  platform::XmlElement root = data->GameDoc.root();
  for (int s = 0; s < kSlots; ++s) {
    Object* piece = PieceInSlot(s);
    if (platform::XmlElement e = root.child(SuggestedElement(s))) e.setAttribute("objectName", piece ? piece->name() : "");
  }
}

// --- Pool --------------------------------------------------------------------------------

void BlockTrayManager::FillProbabilityPool() {
  GameDataManager* data = GameDataManager::instance;
  const shell::GameMode mode = GamePlay::GamePlayMode();
  const bool allTemplates =
      mode == shell::GameMode::hexa || mode == shell::GameMode::plus || (data && data->isHelpRunning == 1);
  const int m = allTemplates ? int(blockList.size()) : std::min(kStandardTemplates, int(blockList.size()));
  for (int i = 0; i < m; ++i) {
    Object* t = blockList[size_t(i)].get();
    Block* block = t ? t->get<Block>() : nullptr;
    if (!block) {
      platform::log::error("tray: template {} has no shape; it is never dealt", i);
      continue;
    }
    ProbabilityPool.insert(ProbabilityPool.end(), size_t(std::max(0, block->blockProbability)), i);
  }
  if (ProbabilityPool.empty()) platform::log::error("tray: the probability pool is empty");

  // Shuffle through the game's random source, so that a seed replays the deals.
  for (size_t n = ProbabilityPool.size(); n > 1; --n) {
    const size_t k = size_t(Roll(0, int(n)));
    std::swap(ProbabilityPool[k], ProbabilityPool[n - 1]);
  }
}

int BlockTrayManager::drawFromPool() {
  if (ProbabilityPool.empty()) {
    platform::log::error("tray: drawing from an empty pool; dealing template 0");
    return 0;
  }
  return ProbabilityPool[size_t(Roll(0, int(ProbabilityPool.size())))];
}

// --- Dealing -----------------------------------------------------------------------------

void BlockTrayManager::startGame() {
  GameDataManager* data = GameDataManager::instance;
  if (data && data->isHelpRunning == 1) {
    OnPlacingBlock();
    StartRoutine(UpdateBlocksInCurrentMoveData());
    return;
  }
  bool restored = false;
  if (data) {
    platform::XmlElement root = data->GameDoc.root();
    for (int s = 0; s < kSlots; ++s) {
      const int index = templateForRecordedName(root.child(SuggestedElement(s)).attribute("objectName"));
      if (index >= 0 && placeClone(index, s)) restored = true;
    }
  }
  if (!restored) {
    OnPlacingBlock();
    StartRoutine(UpdateBlocksInCurrentMoveData());
  }
}

void BlockTrayManager::OnPlacingBlock() {
  GameDataManager* data = GameDataManager::instance;
  if (data && data->isHelpRunning == 1) return;
  GamePlay* play = GamePlay::instance;
  BlockManager* board = BlockManager::instance;
  const bool rebuilding = data && data->PlayFromLastStatus;
  auto recordedName = [&](int slot) {
    return data ? data->GameDoc.root().child(SuggestedElement(slot)).attribute("objectName") : std::string();
  };

  Blocknum = 0;
  const int a = occupiedSlots();
  const auto fillMode = play ? play->upcomingBlockFillMode : UpcomingBlockFillMode::AddNewOnAllEmpty;

  if (fillMode == UpcomingBlockFillMode::AddNewOnAnyUse) {
    platform::log::info("增加新的方块111:{}", a);
    if (a == 2) {
      // The remaining pieces move towards slot 0; a new piece enters slot 2.
      for (int s = 0; s < kSlots; ++s) {
        if (s == 0 && !PieceInSlot(0) && PieceInSlot(1)) {
          swapObject(Slot(0), PieceInSlot(1));
          if (Object* last = PieceInSlot(2)) swapObject(Slot(1), last);
        } else if (s == 1 && !PieceInSlot(1)) {
          if (Object* last = PieceInSlot(2)) swapObject(Slot(1), last);
        } else if (s == 2 && !PieceInSlot(2)) {
          if (Object* piece = placeClone(drawFromPool(), 2))
            platform::tween::MoveX(*piece, 0, blockTransitionTime).setFrom(50.0f);
        }
      }
    } else if (a == 0) {
      for (int s = 0; s < kSlots; ++s) {
        int index = rebuilding ? templateForRecordedName(recordedName(s)) : -1;
        if (index < 0) index = drawFromPool();
        placeClone(index, s);
      }
    }
  } else if (a == 0) {
    auto& prefs = Prefs();
    const bool redeal = prefs.getInt(persistence::keys::Key_Blockuum.name, persistence::keys::Key_Blockuum.defaultValue) == 3 &&
                        board && board->Iswithdraw;
    for (int s = 0; s < kSlots; ++s) {
      if (rebuilding) {
        platform::log::info("生成新的方块1");
        const std::string name = recordedName(s);
        int index = templateForRecordedName(name);
        if (index < 0) index = drawFromPool();
        placeClone(index, s);
        platform::log::info("ObjectName:{}", name);
        continue;
      }
      int index = -1;
      if (redeal) {
        // The same piece as before the undo, so replaying the move offers the same tray.
        const std::string recorded = prefs.getString(SlotKey(s), persistence::keys::Key_Block.defaultValue);
        index = TemplateIndex("block_" + recorded);
        if (index < 0) {
          platform::log::error("tray: no template \"block_{}\" to deal again; drawing instead", recorded);
          index = drawFromPool();
        } else if (HexaMode() && index == kRareHexTemplate) {
          if (Roll(0, 10) < 6) index = Roll(0, 13);
        }
      } else {
        index = drawFromPool();
        if (HexaMode() && index == kRareHexTemplate) {
          const int r = Roll(0, 10);
          platform::log::info("asc:{}", r);
          if (r <= 6) index = 0;
        }
      }
      if (Object* piece = placeClone(index, s)) recordDealt(*piece, s);
    }
    prefs.setInt(persistence::keys::Key_Blockuum.name, Blocknum);
    if (play) {
      try {
        play->CheckForRestObjectPlacing();
      } catch (const std::exception& e) {
        platform::log::error("tray: the game-over check failed after a deal: {}", e.what());
      }
    }
  }

  recordTrayInDocument();
  if (board) board->Iswithdraw = false;
}

void BlockTrayManager::swapObject(Object* slot, Object* piece) {
  if (!slot || !piece) return;
  piece->setParent(slot, true);
  platform::tween::MoveX(*piece, 0, blockTransitionTime);
}

platform::Routine BlockTrayManager::UpdateBlocksInCurrentMoveData() {
  co_await platform::Seconds(1);
  GameDataManager* data = GameDataManager::instance;
  if (!data || data->currentMoveData.empty()) co_return;
  auto doc = GameDataManager::ReadStoredDocument(data->currentMoveData);
  if (!doc) co_return;
  platform::XmlElement root = doc->root();
  for (int s = 0; s < kSlots; ++s) {
    Object* piece = PieceInSlot(s);
    if (platform::XmlElement e = root.child(SuggestedElement(s))) e.setAttribute("objectName", piece ? piece->name() : "");
  }
  data->currentMoveData = doc->text();
}

void BlockTrayManager::SpawnSuggetedBlocks() {
  BlockNum = occupiedSlots();
  destroyPieces();
  platform::log::info("撤回时销毁的方块数量:{}", Blocknum);

  GameDataManager* data = GameDataManager::instance;
  std::optional<platform::XmlDocument> snapshot;
  if (data && !data->lastMoveData.empty()) snapshot = GameDataManager::ReadStoredDocument(data->lastMoveData);

  auto& prefs = Prefs();
  for (int s = 0; s < kSlots; ++s) {
    const std::string recorded = prefs.getString(SlotKey(s), persistence::keys::Key_Block.defaultValue);
    std::string wanted;
    if (BlockNum == 2) {
      // The undone move took the first piece of a full deal: offer that deal again.
      wanted = "block_" + recorded;
    } else {
      if (snapshot) wanted = WithoutCloneSuffix(snapshot->root().child(SuggestedElement(s)).attribute("objectName"));
      platform::log::info("{} i:{}", wanted, s);
    }
    if (int index = TemplateIndex(wanted); index >= 0) placeClone(index, s);
    platform::log::info("撤回之前的方块：{}", recorded);
  }
  // A snapshot made before the first deal of a game names no piece; an empty tray would
  // never be refilled, so the game's recorded deal comes back instead.
  if (occupiedSlots() == 0) {
    platform::log::info("undo: the snapshot names no piece; dealing the recorded deal again");
    for (int s = 0; s < kSlots; ++s)
      if (int index = TemplateIndex("block_" + Prefs().getString(SlotKey(s), "")); index >= 0) placeClone(index, s);
  }
  // The recorded deal may differ from the snapshot's names; the document follows the tray.
  recordTrayInDocument();
}

// --- Reset prop and new game ---------------------------------------------------------

void BlockTrayManager::ResetGameBlock(std::function<void()> onDealt) {
  Object* tray = blockContainer.get();
  if (!tray) return;
  platform::FadeGroup* group = &tray->getOrAdd<platform::FadeGroup>();
  group->setBlocksTouches(false);
  platform::Weak<BlockTrayManager> self(this);
  platform::tween::Fade(*group, 0, 0.4f).onComplete([self, onDealt = std::move(onDealt)] {
    BlockTrayManager* tray = self.get();
    platform::FadeGroup* group = tray && tray->blockContainer ? tray->blockContainer->get<platform::FadeGroup>() : nullptr;
    if (!group) return;
    group->setBlocksTouches(true);
    tray->BlockNumsss = tray->occupiedSlots();
    tray->destroyPieces();
    for (int s = 0; s < kSlots; ++s) {
      int index = tray->drawFromPool();
      platform::log::info("{}   ", index);
      if (HexaMode()) {
        const int r = Roll(1, 10);
        if (index == kRareHexTemplate && r <= 5) {
          index = Roll(0, 14);
          platform::log::info("变换方块：{}", index);
        }
      }
      tray->placeClone(index, s);
    }
    platform::log::info("重置下方方块");
    tray->recordTrayInDocument();
    if (onDealt) onDealt();
    if (GamePlay* play = GamePlay::instance) play->SaveAfterProp();
    tray->Invoke("ShowBlocks", 0.05f, [tray] { tray->ShowBlocks(); });

    // Slide the new tray up from 100 units below while it fades back in.
    Object& container = *tray->blockContainer;
    const platform::Vec2 home = container.rect().localPosition();
    container.rect().setLocalPosition({home.x, home.y - 100});
    platform::tween::Move(container, home, 0.3f).onStart([] {
      if (GamePlay* play = GamePlay::instance) platform::AudioManager::instance().PlayOneShot(play->SFX_Shuffle);
    });
    platform::tween::Fade(*group, 1, 0.3f);
  });
}

void BlockTrayManager::ShowBlocks() {
  if (GamePlay* play = GamePlay::instance) play->CheckForRestObjectPlacing();
}

void BlockTrayManager::ResetGame() {
  ProbabilityPool.clear();
  FillProbabilityPool();

  GameDataManager* data = GameDataManager::instance;
  BlockManager* board = BlockManager::instance;
  GamePlay* play = GamePlay::instance;
  if (data) data->GameDoc = GameDataManager::NewDocument();
  if (board) board->ReInitializeBlocks();
  if (data) {
    // A fresh history: no undo of the new game can bring back the previous board.
    data->lastMoveData.clear();
    data->currentMoveData = data->DocumentText();
  }

  destroyPieces();

  if (play) {
    if (auto* text = play->txtScore.get()) text->setText("0");
    play->Score = 0;
    play->TotalMoves = 0;
    for (const BombModedetails& bomb : play->bombPlacingDetails) {
      BlockData* cell = board ? board->FindCell(bomb.block.rowId, bomb.block.columnId) : nullptr;
      platform::Image* image = cell ? cell->block.get() : nullptr;
      if (!image) continue;
      Object& cellObject = image->object();
      // Children already on their way out (the board's own reset) count as gone.
      std::vector<Object*> remaining;
      for (size_t k = 0; k < cellObject.childCount(); ++k)
        if (!cellObject.child(k)->destroyRequested()) remaining.push_back(cellObject.child(k));
      if (remaining.empty()) continue;
      image->setSprite(play->blockImage);
      image->setEnabled(true);
      image->setColor({1, 1, 1, 0});
      for (Object* child : remaining) Object::Destroy(child);
      platform::log::info("重置游戏");
    }
    play->bombPlacingDetails.clear();
  }

  Invoke("OnPlacingBlock", 0.1f, [this] { OnPlacingBlock(); });
  // 7. Timer mode: the bar is set wide and restarted from the time left (which sets its
  // width again from that time).
  if (play && GamePlay::GamePlayMode() == shell::GameMode::timer) {
    if (Object* bar = play->Timer.get()) bar->rect().setSizeDelta({555, bar->rect().sizeDelta().y});
    play->SetTimer(0);
  }
}

void BlockTrayManager::GetBlockName() {
  for (int s = 0; s < kSlots; ++s)
    if (Object* piece = PieceInSlot(s)) platform::log::info("撤回前当前物块的名称：{}", piece->name());
}

}  // namespace board
