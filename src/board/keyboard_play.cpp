#include "board/keyboard_play.h"

#include <cmath>
#include <limits>
#include <string>

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "board/model/rules.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/widgets/button.h"
#include "platform/widgets/keyboard_focus.h"

namespace board {

using platform::Key;
using platform::Object;
using platform::Vec2;

namespace {

Vec2 CanvasCentre(const Object& o) { return o.rect().localToCanvas().apply(o.rect().localRect().center()); }

bool IsWithin(const Object* o, const Object* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

KeyboardPlay* Active() {
  GamePlay* play = GamePlay::instance;
  auto* keys = play ? play->object().get<KeyboardPlay>() : nullptr;
  return keys && keys->inFront() ? keys : nullptr;
}

}  // namespace

void KeyboardPlay::Awake() {
  // The button focus stands aside while a board in front takes the keys.
  platform::KeyboardFocus::keysTaken = [] { return Active() != nullptr; };
}

void KeyboardPlay::OnDestroy() {
  platform::Runtime::current().input().releaseBackKey(this);
  if (GamePlay::instance == nullptr || &GamePlay::instance->object() == &object())
    platform::KeyboardFocus::keysTaken = nullptr;
}

GamePlay* KeyboardPlay::play() const {
  GamePlay* play = object().get<GamePlay>();
  return play && play == GamePlay::instance ? play : nullptr;
}

bool KeyboardPlay::inFront() const {
  GamePlay* p = play();
  BlockManager* board = BlockManager::instance;
  if (!p || !board || !object().activeInHierarchy() || p->IsGameOvers) return false;
  // Nothing covers the board: a tap on its centre would reach this screen.
  Object& root = platform::Runtime::current().root();
  return IsWithin(platform::Input::HitTest(root, CanvasCentre(board->object())), &object());
}

void KeyboardPlay::Update(float) {
  GamePlay* p = play();
  if (!p) return;
  platform::Input& input = platform::Runtime::current().input();
  // No piece held by keyboard and no key down: nothing to do, and the hit test of inFront()
  // (a walk over the whole scene) is left out of the frame.
  if (!cell_ && !input.anyKeyDown()) return;
  if (!inFront()) {
    if (cell_) putBack();
    return;
  }
  // A drag with the mouse takes over from the keyboard.
  if (cell_ && (input.pointerHeld() || !p->holdingPiece())) {
    cell_.reset();
    input.releaseBackKey(this);
  }
  const Key digits[] = {Key::digit1, Key::digit2, Key::digit3};
  for (int s = 0; s < 3; ++s)
    if (input.keyDown(digits[s])) {
      if (p->isOnScissor) p->chooseScissorObj("choose" + std::to_string(s));
      else pick(s);
    }
  if (input.keyDown(Key::tab) && !p->isOnScissor) {
    // The next slot with a piece after the one held (or the first).
    for (int step = 1; step <= 3; ++step) {
      const int s = ((slot_ < 0 ? -1 : slot_) + step) % 3;
      if (BlockTrayManager::instance && BlockTrayManager::instance->PieceInSlot(s)) {
        pick(s);
        break;
      }
    }
  }
  if (cell_) {
    if (input.keyDown(Key::left)) move(-1, 0);
    if (input.keyDown(Key::right)) move(1, 0);
    if (input.keyDown(Key::up)) move(0, 1);
    if (input.keyDown(Key::down)) move(0, -1);
    if (input.keyDown(Key::enter) || input.keyDown(Key::space)) drop();
  }
  if (input.keyDown('z')) pressButton(p->btnUndo.get());
  if (input.keyDown('s')) pressButton(p->Btn_Scissor.get());
  if (input.keyDown('x')) pressButton(p->Btn_Reset.get());
  // The held piece stays over its cell while its pick-up animation scales it.
  if (Object* cell = cell_.get()) p->HoldOverCell(cell);
}

void KeyboardPlay::pick(int slot) {
  GamePlay* p = play();
  if (!p) return;
  if (cell_) putBack();
  if (p->holdingPiece() || !p->PickUpSlot(slot)) return;
  slot_ = slot;
  cell_ = firstCellFor(slot);
  if (!cell_) {
    p->PutBack();
    return;
  }
  p->HoldOverCell(cell_.get());
  // Escape puts the piece back instead of opening the settings.
  platform::Runtime::current().input().claimBackKey(this, [this] { putBack(); });
}

Object* KeyboardPlay::firstCellFor(int slot) const {
  GamePlay* p = play();
  BlockManager* board = BlockManager::instance;
  if (!p || !board) return nullptr;
  // The first cell (row by row) where the piece fits, or the cell nearest the board's centre.
  const model::Game& g = p->game();
  if (const model::Shape* shape = g.pieceIn(slot))
    for (const BlockData& c : board->BlockList)
      if (c.block && model::Fits(g.grid(), *shape, {c.rowId, c.columnId})) return &c.block->object();
  Object* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  const Vec2 centre = CanvasCentre(board->object());
  for (const BlockData& c : board->BlockList) {
    if (!c.block) continue;
    const Vec2 d = CanvasCentre(c.block->object()) - centre;
    if (const float dist = d.x * d.x + d.y * d.y; dist < best) best = dist, nearest = &c.block->object();
  }
  return nearest;
}

void KeyboardPlay::move(float dx, float dy) {
  BlockManager* board = BlockManager::instance;
  Object* from = cell_.get();
  if (!board || !from) return;
  // The nearest cell within 60 degrees of the arrow's direction; on a tie the one most
  // nearly straight ahead, then the first in the list.
  const Vec2 at = CanvasCentre(*from);
  Object* next = nullptr;
  float bestDistance = std::numeric_limits<float>::max(), bestSide = bestDistance;
  for (const BlockData& c : board->BlockList) {
    if (!c.block || &c.block->object() == from) continue;
    const Vec2 d = CanvasCentre(c.block->object()) - at;
    const float ahead = d.x * dx + d.y * dy, side = std::abs(d.x * dy - d.y * dx);
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    if (ahead <= 0.5f * distance) continue;
    constexpr float kSame = 1.0f;  // layout units
    if (distance < bestDistance - kSame || (distance < bestDistance + kSame && side < bestSide)) {
      bestDistance = distance;
      bestSide = side;
      next = &c.block->object();
    }
  }
  if (next) cell_ = next;
}

void KeyboardPlay::drop() {
  GamePlay* p = play();
  Object* cell = cell_.get();
  if (!p || !cell) return;
  // A piece that does not fit there stays held: the player moves on.
  if (!p->CheckForEmptyBlocks(cell)) return;
  p->HoldOverCell(cell);
  cell_.reset();
  platform::Runtime::current().input().releaseBackKey(this);
  p->DropHeld();
}

void KeyboardPlay::putBack() {
  cell_.reset();
  platform::Runtime::current().input().releaseBackKey(this);
  if (GamePlay* p = play()) p->PutBack();
}

void KeyboardPlay::pressButton(Object* button) {
  auto* b = button ? button->get<platform::Button>() : nullptr;
  if (!b || !b->canBePressed() || !button->activeInHierarchy()) return;
  if (cell_) putBack();
  b->click();
}

}  // namespace board
