/*
 * Leads the player through two guided moves, one that fills a row and one that fills a column,
 * then opens the completion screen. prepareStep() lays out the cells, offers the piece, marks its
 * target cells and starts the hand. The game then reports back through GamePlay's hooks: a cleared
 * line marks the step as done, and the placement hook moves on or repeats the step. The step
 * number and the done flag carry the state between these calls. TutorialDone handles the way from
 * the completion screen back to the menu.
 */
#include "board/tutorial_board.h"

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "platform/i18n.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"

namespace board {

using platform::Object;
using platform::Vec2;

TutorialBoard* TutorialBoard::instance = nullptr;

namespace {

// Each step: the cells laid out before it, the piece offered in the middle slot and the
// cell its anchor should go to.
struct Step {
  const char* tip;
  std::vector<std::pair<int, int>> filled;
  const char* piece;
  int row, column;
};

// In the first step row 4 has columns 0 to 2 and 6 to 8 filled, which leaves 3 to 5 for the piece
// anchored at (4, 3). In the second, column 6 lacks rows 4 and 5, with the anchor at (4, 6).
const Step kSteps[] = {
    {platform::N_("Drag the piece to fill the row"),
     {{4, 0}, {4, 1}, {4, 2}, {4, 6}, {4, 7}, {4, 8}},
     "block_line3h", 4, 3},
    {platform::N_("Columns clear too: fill this one"),
     {{0, 6}, {1, 6}, {2, 6}, {6, 6}, {7, 6}, {8, 6}, {3, 6}},
     "block_line2v", 4, 6},
};

// The tutorial's cells are all of the second colour.
void FillCell(int r, int c) {
  BlockManager* board = BlockManager::instance;
  GamePlay* play = GamePlay::instance;
  // Cells still filled are skipped, so a repeated step adds only what is missing.
  if (!board || !play || play->game().grid().at(r, c).filled) return;
  const model::Cell cell{true, 1, 0};
  // The game's grid and the picture on the board are set together; changing one alone would let
  // them drift apart.
  play->game().setCell({r, c}, cell);
  board->ShowCell({r, c}, cell);
}

}  // namespace

void TutorialBoard::load(const platform::Properties& props) {
  hand_ = props.object("hand");
  if (Object* t = props.object("tip")) tip_ = t->get<platform::Text>();
}

void TutorialBoard::Awake() {
  instance = this;
  shell::SetCurrentGameMode(shell::GameMode::Begin);
  auto& hooks = GamePlay::hooks;
  // The callbacks capture this object, so the connections are kept in hooks_ and dropped in
  // OnDestroy().
  hooks_.push_back(hooks.tutorialRow.connect([this] { OnRow(); }));
  hooks_.push_back(hooks.tutorialColumn.connect([this] { OnColumn(); }));
  hooks_.push_back(hooks.tutorialPlacement.connect([this] { OnPlaced(); }));
  hooks_.push_back(hooks.tutorialStopHand.connect([this] { StopHand(); }));
}

void TutorialBoard::OnDestroy() {
  hooks_.clear();
  // Cleared only while it still points here, since another board's Awake() may have taken it over.
  if (instance == this) instance = nullptr;
}

void TutorialBoard::Start() {
  // The board and the tray set themselves up in their own Start; the first step follows.
  Invoke("prepare", 0.1f, [this] { prepareStep(); });
}

// Serves first tries, retries and the move to the next step alike. The done flag is reset each
// time, so a line from an earlier move does not count.
void TutorialBoard::prepareStep() {
  if (step_ >= 2) return;
  const Step& s = kSteps[step_];
  completedThisStep_ = false;
  for (auto [r, c] : s.filled) FillCell(r, c);
  if (auto* t = tip_.get()) t->setText(platform::Tr(s.tip));
  BlockTrayManager* tray = BlockTrayManager::instance;
  Object* slot = tray ? tray->Slot(1) : nullptr;
  // A piece still in the slot is kept; otherwise the model's tray and the visible slot both get
  // the step's piece.
  if (slot && !tray->PieceIn(slot)) {
    if (GamePlay* play = GamePlay::instance)
      play->game().setTrayPiece(1, model::ShapeIndex(play->game().shapes(), s.piece));
    for (auto& t : tray->blockList)
      if (t && t->name() == s.piece) {
        Object* piece = Object::Instantiate(*t, slot);
        piece->rect().setAnchoredPosition({0, 0});
        piece->rect().setLocalScale(BlockTrayManager::SlotScale(*piece, *slot));
        piece->setActive(true);
      }
  }
  // Marked before the hand, which may have to wait for the slide-in.
  markTargets();
  showHand();
}

// Gives up quietly when the piece or the target cell is not there. While the tray or its parent is
// moving it calls itself again every 0.1 seconds, since positions read now would soon be out of
// date.
void TutorialBoard::showHand() {
  Object* hand = hand_.get();
  BlockTrayManager* tray = BlockTrayManager::instance;
  BlockManager* board = BlockManager::instance;
  if (!hand || !tray || !board || step_ >= 2) return;
  const Step& s = kSteps[step_];
  BlockData* cell = board->FindCell(s.row, s.column);
  Object* slot = tray->Slot(1);
  Object* piece = slot ? tray->PieceIn(slot) : nullptr;
  if (!cell || !cell->block || !piece) return;
  // The tray and the board slide in when the screen opens: the hand waits until they
  // stand where the player will find them.
  if (platform::tween::IsTweening(*tray->object().parent()) || platform::tween::IsTweening(tray->object())) {
    Invoke("hand", 0.1f, [this] { showHand(); });
    return;
  }
  // The fingertip (the picture's upper left) starts on the piece and ends on the target.
  const Vec2 fingertip{40, -40};
  Vec2 from = piece->rect().canvasPosition() + fingertip;
  Vec2 to = cell->block->object().rect().canvasPosition() + fingertip;
  hand->setActive(true);
  hand->setAsLastSibling();
  // An earlier loop has to end before the hand is placed, or it would pull the hand back onto its
  // old path.
  platform::tween::KillTweensOf(*hand);
  hand->rect().setCanvasPosition(from);
  // Move() is given a local position, so the canvas distance is added to the local start. From (0,
  // -500) to (100, 40) that adds (100, 540); the fingertip offset is in both points and cancels
  // out.
  Vec2 localTo = hand->rect().localPosition() + (to - from);
  platform::tween::Move(*hand, localTo, 1.2f).setEase(platform::Ease::InOutSine).setDelay(0.3f).setLoops(-1);
}

void TutorialBoard::markTargets() {
  // Old marks are undone first. Otherwise a second call would store the highlight as the colour to
  // go back to.
  clearTargets();
  GamePlay* play = GamePlay::instance;
  BlockManager* board = BlockManager::instance;
  if (!play || !board || step_ >= 2) return;
  const Step& s = kSteps[step_];
  const model::Game& game = play->game();
  const int shape = model::ShapeIndex(game.shapes(), s.piece);
  if (shape < 0) return;
  const model::Shape& piece = game.shapes()[size_t(shape)];
  // A colour index outside the list falls back to white.
  const platform::Color colour = piece.colour >= 0 && size_t(piece.colour) < play->scoreFonts.size()
                                     ? play->scoreFonts[size_t(piece.colour)]
                                     : platform::Color::White();
  // Each offset is added to the step's anchor: offset (0, 2) from (4, 3) marks cell (4, 5). Cells
  // without an outline are passed over.
  for (model::CellPos d : piece.cells) {
    BlockData* cell = board->FindCell(s.row + d.row, s.column + d.column);
    platform::Image* outline = cell && cell->block ? play->gridSlotOf(cell->block->object()) : nullptr;
    if (!outline) continue;
    // The colour is stored before it is overwritten, for clearTargets() to put back.
    targets_.emplace_back(outline, outline->color());
    outline->setColor(colour);
    // A slow beat, so the eye finds them before the hand gets there.
    if (!platform::ReducedMotion())
      platform::tween::Fade(*outline, 0.45f, 0.6f).setEase(platform::Ease::InOutSine).setLoops(-1, platform::LoopType::Yoyo);
  }
}

void TutorialBoard::clearTargets() {
  for (auto& [outline, colour] : targets_)
    if (platform::Image* img = outline.get()) {
      // The endless fade is stopped before the colour is restored, as it would go on changing the
      // outline.
      platform::tween::KillTweensOf(img->object());
      img->setColor(colour);
    }
  targets_.clear();
}

void TutorialBoard::StopHand() {
  if (Object* hand = hand_.get()) {
    platform::tween::KillTweensOf(*hand);
    hand->setActive(false);
  }
}

void TutorialBoard::OnRow() {
  // A row counts only in the first step and a column only in the second, so the wrong kind of line
  // leads to a retry.
  if (step_ == 0) completedThisStep_ = true;
}

void TutorialBoard::OnColumn() {
  if (step_ == 1) completedThisStep_ = true;
}

// Relies on the row or column hook having come first for the same move; if it came later, a
// completed line would be treated as a miss.
void TutorialBoard::OnPlaced() {
  clearTargets();
  // A move that did not complete the line gets the hand again, with a fresh piece.
  if (!completedThisStep_) {
    Invoke("retry", 0.5f, [this] { prepareStep(); });
    return;
  }
  ++step_;
  // Step 2 lies past the end of kSteps, which is why the other methods return early from there on.
  if (step_ >= 2) {
    Invoke("finish", 0.8f, [this] { finish(); });
    return;
  }
  Invoke("next", 0.6f, [this] { prepareStep(); });
}

void TutorialBoard::finish() {
  if (auto* t = tip_.get()) t->setText(platform::Tr("Well done!"));
  if (auto* stack = shell::GameController::instance) stack->SpawnUIScreen("Classic_HelpIntro_3", true);
}

}  // namespace board

namespace board {

void TutorialDone::Start() {
  if (Object* play = object().findDeep("btn_play"))
    if (auto* b = play->get<platform::Button>()) b->addListener([this] { backToMenu(); });
}

void TutorialDone::backToMenu() {
  // Tested before anything else, so a press the gate turns down has no effect, not even the click
  // sound.
  if (!platform::Runtime::current().inputGatePass()) return;
  shell::AudioManager::instance().PlayButtonClick();
  if (auto* data = persistence::GameDataManager::instance) data->isHelpRunning = 0;
  auto* stack = shell::GameController::instance;
  if (!stack) return;
  // The completion screen and the tutorial board under it both go.
  while (Object* top = stack->PeekWindow()) {
    // The name is read before the window is popped and destroyed. The loop ends after the tutorial
    // board, or when the stack runs empty without one.
    bool last = top->name() == "GamePlay_help";
    Object::Destroy(stack->PopWindow());
    if (last) break;
  }
  // The mode is changed before the main screen is opened, so that screen does not start under the
  // tutorial's mode.
  shell::SetCurrentGameMode(shell::GameMode::setting);
  stack->SpawnUIScreen("MainScreen", true);
}

}  // namespace board
