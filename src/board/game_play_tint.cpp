// The tints with which the game-over check marks tray pieces: dimmed when a piece fits
// nowhere on the board, full colour when it fits again.

#include <string>

#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/widgets/image.h"

namespace board {

namespace {

constexpr platform::Color kDimmed{1, 1, 1, 0.25f};
constexpr platform::Color kFull{1, 1, 1, 1};

// Tints every cell image of the first tray piece named `name`.
void TintPiece(platform::Object& screen, const std::string& name, platform::Color tint) {
  platform::Object* tray = screen.find("GamePlay-Content/NextBlocks-Container");
  if (!tray) return;
  for (size_t s = 0; s < tray->childCount(); ++s) {
    platform::Object* piece = BlockTrayManager::PieceIn(tray->child(s));
    if (!piece || piece->name() != name) continue;
    if (piece->childCount() == 0) return;
    platform::Object* cells = piece->child(0);
    for (size_t k = 0; k < cells->childCount(); ++k)
      if (auto* image = cells->child(k)->get<platform::Image>()) image->setColor(tint);
    return;
  }
}

}  // namespace

void GamePlay::GetNowBlocks(const std::string& name) { TintPiece(object(), name, kDimmed); }

void GamePlay::TintSlot(int slot, bool fits) {
  BlockTrayManager* tray = BlockTrayManager::instance;
  platform::Object* piece = tray ? tray->PieceInSlot(slot) : nullptr;
  if (!piece || piece->childCount() == 0) return;
  platform::Object* cells = piece->child(0);
  for (size_t k = 0; k < cells->childCount(); ++k)
    if (auto* image = cells->child(k)->get<platform::Image>()) image->setColor(fits ? kFull : kDimmed);
}

void GamePlay::ResColor(const std::string& name) { TintPiece(object(), name, kFull); }

}  // namespace board
