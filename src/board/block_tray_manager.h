#pragma once
// The tray of one gameplay screen: three slots below the board showing the pieces of the
// game's tray as clones of the screen's shape templates. It follows the game after every
// placement, undo and reset prop (with their animations), records each full deal in the
// preferences, and starts a new game on the same screen.
//
// Layout values: blockContainer {"ref"} (the tray; children 0..2 are the slots),
// blockList [{"ref"}, ...] (the templates, in order: a template's index is its number
// in the pool), blockTransitionTime (seconds, default 0.5).

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace board {

class BlockTrayManager : public platform::Component {
 public:
  const char* typeName() const override { return "BlockTrayManager"; }

  static BlockTrayManager* instance;
  static constexpr int kSlots = 3;
  // Pieces show in the tray at this scale, or smaller where a long piece would reach
  // closer than kSlotMargin units to its slot's edge.
  static constexpr float kTrayScale = 0.6f;
  static constexpr float kSlotMargin = 12;
  static float SlotScale(const platform::Object& piece, const platform::Object& slot);

  platform::Weak<platform::Object> blockContainer;
  std::vector<platform::Weak<platform::Object>> blockList;
  std::vector<int> ProbabilityPool;
  float blockTransitionTime = 0.5f;
  int BlockNum = 0;     // pieces found in the tray when an undo rebuilt it
  int BlockNumsss = 0;  // pieces removed by the last reset prop
  int Blocknum = 0;     // pieces dealt by the last full deal

  // Copies the game's pool (each shape that takes part as often as its weight, shuffled).
  void FillProbabilityPool();
  // Shows the game's tray (a resumed game's pieces too).
  void startGame();
  // After every placement: shows the pieces the game dealt when the tray was used up.
  void OnPlacingBlock();
  // Shows the tray the undo brought back.
  void SpawnSuggetedBlocks();
  // The reset prop: fades the tray out, deals three new pieces and slides it back in. With
  // the new pieces dealt, runs `onDealt` and saves the game.
  void ResetGameBlock(std::function<void()> onDealt = {});
  // A new game on the same screen: empty board, new document, score 0, first deal.
  void ResetGame();
  // Runs the game-over check.
  void ShowBlocks();
  // Logs the name of every piece in the tray.
  void GetBlockName();

  // The slot `index` (0..2), or null when the tray has no such child.
  platform::Object* Slot(int index) const;
  // The piece in a slot: its first child that is not being destroyed, or null.
  static platform::Object* PieceIn(const platform::Object* slot);
  platform::Object* PieceInSlot(int index) const { return PieceIn(Slot(index)); }
  // Index in blockList of the template named exactly `name`, or -1.
  int TemplateIndex(const std::string& name) const;
  // Makes the slots hold the game's tray; `dealt` records a new deal in the preferences.
  void showTray(bool dealt);

  void load(const platform::Properties& props) override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  int occupiedSlots() const;
  void destroyPieces();
  // Clones template `index` into slot `slot` at the tray scale and shows it.
  platform::Object* placeClone(int index, int slot);
  // Stores the piece's name under "Key_Block" + slot and counts it.
  void recordDealt(const platform::Object& piece, int slot);
};

// "block_1x1(Clone)" -> "block_1x1".
std::string WithoutCloneSuffix(std::string name);

}  // namespace board
