/*
 * Joins the player's input to the rules in model::Game and shows what the game decides. A piece
 * goes from pickUp through hintAt, while it is held, to OnPointerUp, which starts PlaceObject or
 * sends it back to its slot. PlaceObject lets the game make the move and saves it before the
 * widgets catch up, so the game and not the screen holds the truth. The game is made on first use
 * by game(): resumed, daily or new. IsOnDrag stays set until a move has been fully shown, which
 * keeps the next piece from being picked up.
 */
#include "board/game_play.h"

#include <algorithm>
#include <string>

#include "board/block.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/colour_number.h"
#include "board/drag_look.h"
#include "board/game_seeds.h"
#include "board/keyboard_play.h"
#include "board/model/replay.h"
#include "board/saved_game_io.h"
#include "persistence/game_data_manager.h"
#include "persistence/prefs_access.h"
#include "platform/collider.h"
#include "platform/log.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/daily_puzzle.h"
#include "shell/game_controller.h"

namespace board {

using platform::Object;
using platform::Vec2;
namespace keys = persistence::keys;

GamePlay* GamePlay::instance = nullptr;
// Callbacks filled in from outside. Each may be unset, so test one before calling it.
GamePlay::Hooks GamePlay::hooks;

namespace {

// Row and column from a cell name "Block_<row>_<col>"; false when it has fewer than
// three parts or they are no numbers.
bool CellIndex(const Object* cell, int& row, int& column) {
  // "Block_3_7" gives row 3 and column 7, and a fourth part, as in "Block_3_7_x", is cut off. The
  // row may already be written when the column fails to parse, so use both only after a true
  // result.
  if (!cell) return false;
  const std::string& n = cell->name();
  size_t a = n.find('_');
  if (a == std::string::npos) return false;
  size_t b = n.find('_', a + 1);
  if (b == std::string::npos) return false;
  try {
    size_t used = 0;
    row = std::stoi(n.substr(a + 1, b - a - 1), &used);
    size_t end = n.find('_', b + 1);
    column = std::stoi(n.substr(b + 1, end == std::string::npos ? std::string::npos : end - b - 1), &used);
  } catch (...) {
    return false;
  }
  return true;
}

// An empty list in the layout counts as absent, so it gives the default clips and not silence.
std::vector<std::string> Clips(const platform::Properties& p, const char* key, std::vector<std::string> def) {
  auto v = p.texts(key);
  return v.empty() ? def : v;
}

}  // namespace

void GamePlay::load(const platform::Properties& props) {
  blockSprites = props.texts("blockSprites");
  blockImage = props.text("blockImage", blockImage);
  dynamiteImage = props.text("dynamiteImage", dynamiteImage);
  // Clamped before the cast, so a number outside the range in the layout cannot become an enum
  // value that does not exist.
  upcomingBlockFillMode = UpcomingBlockFillMode(std::clamp(props.integer("upcomingBlockFillMode", 0), 0, 1));
  if (upcomingBlockFillMode == UpcomingBlockFillMode::AddNewOnAnyUse)
    platform::log::error("gameplay screen: a piece after every placement is not supported; the tray refills when used up");
  if (Object* o = props.object("txtScore")) txtScore = o->get<platform::Text>();
  if (Object* o = props.object("txtBestScore")) txtBestScore = o->get<platform::Text>();
  if (Object* o = props.object("txtGameOverReason")) txtGameOverReason = o->get<platform::Text>();
  auto refs = [&](const char* key) {
    std::vector<platform::Weak<Object>> out;
    for (Object* o : props.objects(key)) out.push_back(o);
    return out;
  };
  BombEffect = refs("BombEffect");
  blockDestroyEffects = refs("blockDestroyEffects");
  CoolEffects = refs("CoolEffects");
  sampleBlock = props.object("sampleBlock");
  One100Score = props.object("One100Score");
  SwpanScorePos = props.object("SwpanScorePos");
  btnUndo = props.object("btnUndo");
  btnPlayVideo = props.object("btnPlayVideo");
  SprPlayVideo = props.object("SprPlayVideo");
  head = props.object("head");
  nextBlocks = props.object("nextBlocks");
  boardAni = props.object("boardAni");
  Btn_Scissor = props.object("Btn_Scissor");
  Btn_Reset = props.object("Btn_Reset");
  if (Object* o = props.object("scissorPropText")) scissorPropText = o->get<platform::Text>();
  if (Object* o = props.object("resetPropText")) resetPropText = o->get<platform::Text>();
  maskOfScissor = props.object("maskOfScissor");
  chooseLayout = props.object("chooseLayout");
  effectScissor = props.object("effectScissor");
  oneBlockTemplate = props.object("oneBlockTemplate");
  if (Object* o = props.object("dragLook")) dragLook_ = o->get<DragLook>();
  Timer = props.object("Timer");
  clockBG = props.object("clockBG");
  TimerValue = props.integer("TimerValue", TimerValue);
  TotalTimerValue = std::max(1, props.integer("TotalTimerValue", TotalTimerValue));
  // Indexed by a shape's colour, as blockSprites is, so both lists must keep the same order.
  scoreFonts.clear();
  for (const auto& c : props.texts("scoreFonts")) {
    // The colour reader looks values up by key, so each bare text is wrapped into a small object
    // of its own.
    auto one = platform::Properties::FromJsonText("{\"c\": \"" + c + "\"}");
    scoreFonts.push_back(one.color("c"));
  }
  SFX_destoyLine = Clips(props, "SFX_destoyLine", {"clear1", "clear2", "clear3", "clear4"});
  SFX_SingleLine = Clips(props, "SFX_SingleLine", {"combo"});
  SFX_DoubleLine = Clips(props, "SFX_DoubleLine", {"combo"});
  SFX_MultiLine = Clips(props, "SFX_MultiLine", {"newbest"});
}

void GamePlay::Awake() {
  // A newer gameplay screen takes over; the older one goes.
  if (instance && instance != this) {
    Object* old = &instance->object();
    platform::log::info("a new gameplay screen replaces \"{}\"", old->name());
    Object::Destroy(old);
  }
  instance = this;
  daily_ = shell::daily::Running() && object().name() != "GamePlay_help";
  if (!object().get<KeyboardPlay>()) object().add<KeyboardPlay>();
  shell::GameController::hooks.gameplayExists = [] { return instance != nullptr; };
  // These callbacks capture nothing and go through `instance`, so they follow the newest screen
  // and cannot hold on to a destroyed one.
  persistence::GameDataManager::liveGame = []() -> std::optional<persistence::LiveScores> {
    // The daily game is never saved for a resume.
    if (!instance || instance->daily_) return std::nullopt;
    // The move's points count at once, while the counter still climbs.
    const int score = instance->hasGame() ? instance->game().score() : instance->Score;
    const int time = instance->hasGame() ? instance->game().bar().shownSeconds() : instance->TimerValue;
    return persistence::LiveScores{std::max(instance->BestScore, score), time};
  };
  // The gear opens the in-game settings panel, as the back key does.
  if (Object* gear = object().findDeep("btn_setting"))
    if (auto* b = gear->get<platform::Button>())
      b->addListener([] {
        if (auto& open = shell::GameController::hooks.openInGameSettings) open();
      });
}

// Moves and play time still waiting are handed over before the check below, because they belong to
// this screen even when a newer one has taken over.
void GamePlay::OnDestroy() {
  countMoves();
  countPlayTime();
  endDailyTry();
  // A replaced screen must not clear the pointer and the callback that its successor has already
  // set.
  if (instance != this) return;
  instance = nullptr;
  persistence::GameDataManager::liveGame = nullptr;
}

void GamePlay::Start() {
  // 1. Tall displays get the tray and the prop row a little lower. The display the game
  // lays out on is the letterboxed canvas, which keeps its shape on any screen, so the
  // tray never moves off it.
  const int displayHeight = int(platform::ScreenMetrics::kCanvasHeight);
  const int displayWidth = int(platform::ScreenMetrics::kCanvasWidth);
  // Integer division makes this a test for at least twice as high as wide: 2340 / 1080 gives 2 and
  // passes, 1920 / 1080 gives 1 and does not.
  if (object().name() != "GamePlay_help" && displayHeight / displayWidth >= 2) {
    if (Object* tray = object().find("GamePlay-Content/NextBlocks-Container"))
      tray->rect().setLocalPosition(tray->rect().localPosition() - Vec2{0, 100});
    if (Object* props = object().find("GamePlay-Content/choose_layout"))
      props->rect().setLocalPosition(props->rect().localPosition() - Vec2{0, 80});
  }
  // 2-3.
  IsGameOvers = false;
  BestScore = daily_ ? shell::daily::StandingOn(platform::Today()).todayScore
                     : persistence::Get(keys::bestscore, shell::GameModeName(GamePlayMode()));
  ShowScore();
  // 4. The time bar shows and drains in timer mode only.
  if (Object* bar = Timer.get(); bar && bar->parent()) bar->parent()->setActive(GamePlayMode() == shell::GameMode::timer);
  // 5.
  if (persistence::Get(keys::Key_ResetGameBlock) == 1) persistence::Set(keys::Key_ResetGameBlock, 0);
  // 6-7. The game (new or resumed: a resumed board's full lines were cleared as it was
  // read) is shown; a board where nothing fits ends once the tray is there.
  showGame();
  Invoke("CheckForRestObjectPlacing", 0.1f, [this] { CheckForRestObjectPlacing(); });
  // 8.
  checkPropsNum();
  // 9.
  doActionAni();
  auto onClick = [](Object* o, std::function<void()> fn) {
    if (auto* b = o ? o->get<platform::Button>() : nullptr) b->addListener(std::move(fn));
  };
  onClick(Btn_Scissor.get(), [this] { scissorAction(); });
  onClick(Btn_Reset.get(), [this] { resetAction(); });
  if (Object* mask = maskOfScissor.get()) {
    onClick(mask->find("btn_cancel"), [this] { cancelMaskOfScissor(); });
    onClick(mask->find("btn_close"), [this] { cancelMaskOfScissor(); });
  }
  if (Object* layout = chooseLayout.get())
    for (int i = 0; i < 3; ++i) {
      std::string name = "choose" + std::to_string(i);
      // `name` is captured by copy because the loop's string is gone long before the click.
      onClick(layout->find(name), [this, name] { chooseScissorObj(name); });
    }
  if (Object* undo = btnUndo.get())
    if (auto* b = undo->get<platform::Button>()) b->addListener([this] { OnUndoButtonPressed(); });
}

void GamePlay::OnUndoButtonPressed() {
  if (auto* board = BlockManager::instance) board->ProcessUndo();
  shell::AudioManager::instance().PlayButtonClick();
}

void GamePlay::doActionAni() { StartRoutine(EntranceAnimation()); }

platform::Routine GamePlay::EntranceAnimation() {
  // The resting place is read first and the tween starts away from it, so the object ends exactly
  // where the layout put it. A missing object is skipped.
  auto slideIn = [](Object* o, Vec2 from) {
    if (!o) return;
    Vec2 rest = o->rect().localPosition();
    platform::tween::Move(*o, rest, 0.3f).setFrom(rest + from).setDelay(0.5f);
  };
  slideIn(head.get(), {0, 300});
  slideIn(nextBlocks.get(), {0, -300});
  bool tutorial = persistence::GameDataManager::instance && persistence::GameDataManager::instance->isHelpRunning == 1;
  if (!tutorial) {
    if (Object* scissor = Btn_Scissor.get(); scissor && scissor->parent()) slideIn(scissor->parent(), {0, -500});
    co_await platform::Seconds(0.2f);
    // A marker for one use: it suppresses the board animation once and is cleared in the same
    // step.
    if (persistence::Get(keys::noRefreshboard) == 1) {
      persistence::Set(keys::noRefreshboard, 0);
      co_return;
    }
    if (Object* ani = boardAni.get()) {
      ani->setActive(true);
      co_await platform::Seconds(1.0f);
      // Fetched again after the wait, since the object may have been destroyed during that second.
      if (Object* again = boardAni.get()) again->setActive(false);
    }
  }
}

void GamePlay::Update(float dt) {
  Counttime = std::min(0.2f, Counttime + dt);
  // Neither PlaceObject nor returnPieceToSlot hides the shadow. This does it on the next frame,
  // once no piece is held.
  if (DragLook* look = dragLook_.get(); look && look->shadowShowing()) {
    if (Object* piece = SelectedObject.get(); piece && holdingPiece()) look->followPiece(*piece);
    else look->hideShadow();
  }
  if (!game_) return;
  const bool running = drainRunning();
  if (running && !game_->over() && !statsRow().empty()) unsavedPlaySeconds_ += dt;
  // Set before the tick, so that the time of this frame already counts as paused when play has
  // just stopped.
  game_->setPaused(!running);
  // The game counts whole microseconds: a frame of 0.016 seconds becomes 16000. Rounding instead
  // of cutting off keeps the error from always falling on the same side.
  game_->tick(int64_t(std::llround(double(dt) * 1e6)));
  if (GamePlayMode() != shell::GameMode::timer) return;
  showTimeBar();
  if (game_->ended() == model::EndReason::time) OnBarCompelete();
}

bool GamePlay::drainRunning() const {
  // Gates both the game's clock and the play time counted for the statistics, so a new reason to
  // pause belongs here.
  return focused_ && !isGamePaused && !IsGameOvers && !(hooks.settingsPanelExists && hooks.settingsPanelExists());
}

void GamePlay::OnApplicationFocus(bool focused) { focused_ = focused; }

// ---- the game --------------------------------------------------------------------------

model::Game& GamePlay::game() {
  // Made on first demand, so the tray may ask for the game before this screen's Start has shown
  // it.
  if (!game_) makeGame();
  return *game_;
}

// Chooses between three sources in this order: the saved game when a resume was asked for, the
// day's deal, and a new seed. The tutorial skips the first two. Every way ends in writeDocument,
// so the document matches the game from the start.
void GamePlay::makeGame() {
  auto* data = persistence::GameDataManager::instance;
  const bool tutorial = data && data->isHelpRunning == 1;
  const shell::GameMode mode = tutorial ? shell::GameMode::Begin : GamePlayMode();
  const int colours = int(blockSprites.size());
  // A mode without a variant in the model cannot be resumed and falls through to a new game.
  if (!tutorial && data && data->PlayFromLastStatus && model::VariantOf(mode)) {
    const model::Snapshot saved = SnapshotOf(data->game().state(), mode, colours);
    std::optional<model::Snapshot> undo;
    if (auto before = data->lastMoveData.empty() ? std::nullopt : persistence::SavedGame::Parse(data->lastMoveData))
      undo = SnapshotOf(before->state(), mode, colours);
    // The replay kept beside the saved game gives back the whole game: its stream, its
    // undo step and the time bar to the microsecond. It must agree with the document.
    std::string why;
    const std::string text = persistence::Get(keys::ReplayFor, persistence::ModeSuffix(mode));
    std::optional<model::Game> replayed;
    if (!text.empty())
      if (auto replay = model::ReadReplay(text, why); replay && replay->mode == mode)
        replayed = model::RunReplay(*replay, why);
    // The replay counts only if it ends in the very board, tray and score of the document and in a
    // game still open. Otherwise the document wins, because it is what the player last saw saved.
    if (replayed && replayed->grid() == saved.grid && replayed->tray() == saved.tray &&
        replayed->score() == saved.score && !replayed->over()) {
      game_ = std::move(replayed);
    } else {
      if (!text.empty()) platform::log::error("the saved game's replay does not match it ({}); resuming without one", why);
      // The old stream of pieces is known only to the replay, so without it the game goes on from
      // a new seed. The undo step is missing when its text was empty or could not be read.
      game_ = model::Game::FromSavedBoard(mode, NextGameSeed(), saved, undo);
    }
    Score = game_->score();
    writeDocument();
    return;
  }
  if (daily_ && !tutorial) {
    // The day's deal; only the first daily game of the day counts.
    dailyDay_ = platform::Today();
    // The seed comes from the date alone, so each daily game of one day starts from the same deal.
    game_.emplace(mode, shell::daily::SeedOf(dailyDay_));
    dailyCounted_ = shell::daily::BeginTry(dailyDay_);
    dailyTryOver_ = false;
    writeDocument();
    return;
  }
  game_.emplace(mode, NextGameSeed());
  if (tutorial) game_->setScripted();
  writeDocument();
}

void GamePlay::startNewGame() {
  game_.reset();
  writtenState_.reset();
  auto* data = persistence::GameDataManager::instance;
  // Must be cleared before makeGame, which would otherwise bring the saved game back instead of
  // making a new one.
  if (data) data->PlayFromLastStatus = false;
  makeGame();
  Score = 0;
  TotalMoves = 0;
  IsGameOvers = false;
}

// Works only while PlayFromLastStatus is set, because makeGame reads it. The flag is cleared
// afterwards so that the next game made is not taken for a resume. Board and tray are then rebuilt
// before the game-over check looks at them.
void GamePlay::restoreSavedGame() {
  game_.reset();
  writtenState_.reset();
  IsGameOvers = false;
  makeGame();
  if (auto* data = persistence::GameDataManager::instance) data->PlayFromLastStatus = false;
  showGame();
  if (auto* tray = BlockTrayManager::instance) tray->SpawnSuggetedBlocks();
  CheckForRestObjectPlacing();
}

// A colour outside the list gives an empty name instead of reading past its end.
std::string GamePlay::SpriteOfColour(int colour) const {
  return colour >= 0 && size_t(colour) < blockSprites.size() ? blockSprites[size_t(colour)] : std::string();
}

void GamePlay::showGame() {
  model::Game& g = game();
  if (BlockManager* board = BlockManager::instance) board->ShowGrid(g.grid());
  ShowBombs();
  Score = g.score();
  TotalMoves = g.moves();
  ShowScore();
  showTimeBar();
}

void GamePlay::showTimeBar() {
  if (GamePlayMode() != shell::GameMode::timer || !game_) return;
  TimerValue = game_->bar().shownSeconds();
  BarProgress(game_->bar().width());
}

// A dragged piece stays a child of its slot, so its parent tells which slot of the game's tray it
// stands for. The result is -1 when nothing is selected or the parent is no slot.
int GamePlay::selectedSlot() const {
  Object* piece = SelectedObject.get();
  auto* tray = BlockTrayManager::instance;
  if (!piece || !tray) return -1;
  for (int s = 0; s < BlockTrayManager::kSlots; ++s)
    if (tray->Slot(s) == piece->parent()) return s;
  return -1;
}

// Brings the in-memory document and its undo text up to the game's state. saveGame is what goes on
// to store them.
void GamePlay::writeDocument() {
  auto* data = persistence::GameDataManager::instance;
  if (!data || !game_ || data->isHelpRunning == 1) return;
  const model::Game& g = *game_;
  const int best = std::max(BestScore, g.score());
  // The undo step is most often the state written last time: its text is at hand.
  std::string undoText;
  // After a move the undo step is the state before it, which was usually written by the previous
  // call, so comparing states saves turning it into text again. This has to happen before
  // writtenState_ and writtenText_ are overwritten below.
  if (const auto& undo = g.undoState())
    undoText = writtenState_ && *writtenState_ == *undo ? writtenText_
                                                        : persistence::SavedGame::TextOf(SavedStateOf(*undo, g.mode(), g.shapes(), best));
  data->game() = SavedGameOf(g.state(), g.mode(), g.shapes(), best);
  // DocumentText is built from the document, so the line above must have replaced it first.
  data->currentMoveData = data->DocumentText();
  data->lastMoveData = std::move(undoText);
  writtenState_ = g.state();
  writtenText_ = data->currentMoveData;
}

// Stores the game after a move, an undo or a prop. The three outcomes exclude each other: a daily
// game records its score for the day, a finished game removes its resume data, and a running one
// is kept with its best score and replay.
void GamePlay::saveGame() {
  auto* data = persistence::GameDataManager::instance;
  if (!data || !game_ || data->isHelpRunning == 1) return;
  writeDocument();
  const model::Game& g = *game_;
  if (daily_) {
    if (dailyCounted_ && !dailyTryOver_) {
      // Recorded under the day the game was dealt, so a game that runs past midnight still counts
      // for the day it belongs to.
      shell::daily::RecordTry(dailyDay_, g.score());
      if (g.replayable()) shell::daily::KeepTryForBoard(dailyDay_, g.score(), model::WriteReplay(model::ReplayOf(g)));
    }
    return;
  }
  const shell::GameMode mode = g.mode();
  const std::string suffix = persistence::ModeSuffix(mode);
  // A game that has ended is nothing to come back to.
  if (g.over()) {
    if (suffix.empty()) return;
    // All four go together: a document left without its mode or replay, or the reverse, would be a
    // half-finished resume.
    for (const auto* key : {&keys::GameModeFor, &keys::GameDataFor, &keys::lastMoveDataFor, &keys::ReplayFor})
      persistence::Delete(*key, suffix);
    return;
  }
  data->SaveDates();
  // A new best is kept with the move that made it, not when its counter has climbed.
  const std::string modeName = shell::GameModeName(mode);
  if (g.score() > persistence::Get(keys::bestscore, modeName)) persistence::Set(keys::bestscore, modeName, g.score());
  // The replay goes beside the copy it belongs to, when that copy was stored.
  if (!suffix.empty() && !data->modeCopyText().empty() &&
      persistence::Get(keys::GameDataFor, suffix) == data->modeCopyText()) {
    // makeGame accepts a replay only beside the document it agrees with, so it is written after
    // that copy has been stored. When the game cannot be replayed, the older replay is deleted
    // because it would no longer match.
    if (g.replayable()) persistence::Set(keys::ReplayFor, suffix, replayWriter_.write(model::ReplayOf(g)));
    else persistence::Delete(keys::ReplayFor, suffix);
  }
}

void GamePlay::endDailyTry() {
  if (!playingDailyTry()) return;
  // Set before the hook runs. From here on saveGame records nothing more for this try.
  dailyTryOver_ = true;
  if (hooks.dailyTryEnded) hooks.dailyTryEnded();
}

// Names the statistics row this game counts for. An empty name means that nothing is counted, as
// in the tutorial or a mode outside kPlayModes, and callers must test for it.
std::string GamePlay::statsRow() const {
  auto* data = persistence::GameDataManager::instance;
  if (object().name() == "GamePlay_help" || (data && data->isHelpRunning == 1)) return "";
  if (daily_) return "daily";
  for (shell::GameMode m : shell::kPlayModes)
    if (m == GamePlayMode()) return shell::GameModeName(m);
  return "";
}

platform::Routine GamePlay::CountMovesNextFrame() {
  co_await platform::NextFrame();
  countMoves();
}

// Hands over every waiting move and then empties the list, so a second call, such as the one in
// OnDestroy, counts nothing twice. Play time is handed over along with the moves.
void GamePlay::countMoves() {
  if (hooks.countMove)
    for (const auto& [row, lines] : movesToCount_) hooks.countMove(row, lines);
  if (!movesToCount_.empty()) countPlayTime();
  movesToCount_.clear();
}

void GamePlay::countPlayTime() {
  const double seconds = unsavedPlaySeconds_;
  // Emptied before the hook is called, so the same seconds cannot be reported again. Without a row
  // or a hook they are dropped.
  unsavedPlaySeconds_ = 0;
  if (const std::string row = statsRow(); !row.empty() && seconds > 0 && hooks.countPlayTime)
    hooks.countPlayTime(row, seconds);
}

void GamePlay::ShowScore() {
  if (auto* t = txtScore.get()) t->setText(platform::GroupedNumber(Score));
  showBest(BestScore);
}

void GamePlay::showBest(int value) {
  shownBest_ = value;
  platform::Text* t = txtBestScore.get();
  if (!t) return;
  t->setText(platform::GroupedNumber(value));
  // The trophy and the number stand centred together over the score, however many digits.
  Object& label = t->object();
  Object* trophy = label.parent() ? label.parent()->find("trophy") : nullptr;
  if (!trophy) return;
  constexpr float kGap = 8;
  const float trophyWidth = trophy->rect().sizeDelta().x;
  // Trophy, gap and text are laid out as one block around 0. A trophy 40 wide and a text 92 wide
  // make 140, so the block starts at -70: the trophy is centred at -50 and the text begins at -22,
  // 8 units after the trophy's right edge.
  const float width = trophyWidth + kGap + t->fitted().width;
  const float left = -width / 2;
  trophy->rect().setLocalPosition({left + trophyWidth / 2, trophy->rect().localPosition().y});
  // The label is left-aligned in its box.
  label.rect().setLocalPosition({left + trophyWidth + kGap + label.rect().sizeDelta().x / 2, label.rect().localPosition().y});
}

// ---- pieces ---------------------------------------------------------------------------

Object* GamePlay::anchorOf(Object& piece) const {
  auto* block = piece.get<Block>();
  return block ? block->ObjectDetails.ColliderObject.get() : nullptr;
}

// The anchor's centre is turned from layout units into world units, in which the colliders are
// looked up. The hit can be something other than a cell, so callers check its name.
Object* GamePlay::cellUnderAnchor() const {
  Object* piece = SelectedObject.get();
  Object* anchor = piece ? anchorOf(*piece) : nullptr;
  if (!anchor) return nullptr;
  Vec2 world = anchor->rect().localToCanvas().apply(anchor->rect().localRect().center()) /
               platform::RectTransform::kLayoutUnitsPerWorldUnit;
  return platform::physics::OverlapPoint(world);
}

void GamePlay::followPointer(const platform::PointerEvent& e) {
  Object* piece = SelectedObject.get();
  if (!piece) return;
  // The held piece floats clear of the finger: its lower edge 1.5 cells above the pointer,
  // so the piece and the hint beside it stay in sight. It lands where it is seen (the cell
  // under its anchor), however high it is lifted.
  constexpr float kLiftCells = 1.5f, kCell = 72;
  // The piece's position is its centre, so half its height is added to the gap. At a held scale of
  // 1, a piece 144 high is lifted by 72 + 1.5 * 72 = 180 layout units.
  const float halfHeight = piece->rect().sizeDelta().y * kHeldScale / 2;
  const float lift = (halfHeight + kLiftCells * kCell) / platform::RectTransform::kLayoutUnitsPerWorldUnit;
  Vec2 world = platform::Runtime::current().screen().screenToWorld(e.screenPosition);
  piece->rect().setWorldPosition(world + Vec2{0, lift});
}

void GamePlay::OnPointerDown(platform::PointerEvent& e) {
  if (pickUp(e.hitObject)) followPointer(e);
}

// Picks up without a pointer, through the same checks as a touch. The piece is then moved by
// HoldOverCell and released by DropHeld or PutBack.
bool GamePlay::PickUpSlot(int slot) {
  auto* tray = BlockTrayManager::instance;
  return tray && pickUp(tray->Slot(slot));
}

void GamePlay::HoldOverCell(Object* cell) {
  Object* piece = SelectedObject.get();
  Object* anchor = piece ? anchorOf(*piece) : nullptr;
  if (!anchor || !cell || !holdingPiece()) return;
  auto centre = [](const Object& o) {
    return o.rect().localToCanvas().apply(o.rect().localRect().center()) /
           platform::RectTransform::kLayoutUnitsPerWorldUnit;
  };
  // Moves the whole piece by the gap between the two centres, which puts its anchor on the cell.
  // The drop test looks under the anchor and will then find this cell.
  piece->rect().setWorldPosition(piece->rect().worldPosition() + (centre(*cell) - centre(*anchor)));
  hintAt(cellUnderAnchor(), true);
}

void GamePlay::DropHeld() {
  platform::PointerEvent none;
  // OnPointerUp does not read its event, so an empty one makes this the same drop as a lifted
  // finger.
  OnPointerUp(none);
}

void GamePlay::PutBack() {
  if (!holdingPiece()) return;
  // Both previews are undone before the piece goes back, or their colours would stay on the board.
  // Clearing blockSelected below makes a later pointer release do nothing.
  ResetBlockColor();
  resetSaveColor();
  LastCheckedBlock.reset();
  returnPieceToSlot();
  blockSelected = false;
}

bool GamePlay::pickUp(Object* slot) {
  // IsOnDrag also covers a move whose lines are still being cleared, so a second piece cannot be
  // taken until the first is fully shown.
  if (isOnScissor || IsOnDrag || !slot || IsGameOvers || game().over()) return false;
  if (slot->name().find("objcontainer") == std::string::npos || slot->childCount() == 0) return false;
  shell::AudioManager::instance().PlayOneShot(SFX_pickUp);
  blockSelected = true;
  Object* piece = slot->child(0);
  SelectedObject = piece;
  if (Object* container = piece->find("blocksContainer")) container->rect().setLocalScale(1.0f);
  // A piece taken again while it slides home would otherwise still be pulled towards its slot.
  platform::tween::KillTweensOf(*piece);
  platform::tween::Scale(*piece, kHeldScale, 0.2f);
  if (DragLook* look = dragLook_.get()) look->showShadow(*piece);
  IsOnDrag = true;
  for (size_t i = 0; i < slot->childCount(); ++i) {
    Object* anchor = anchorOf(*slot->child(i));
    auto* img = anchor ? anchor->get<platform::Image>() : nullptr;
    if (!img) continue;
    // A block sprite is stored by its digit, so "GAME-block3" becomes "3". ColourNumber gives 0
    // for other sprites, and those are stored under their full name.
    int colour = ColourNumber(img->sprite());
    persistence::Set(keys::KeyOnPointerBlock, colour ? std::to_string(colour) : img->sprite());
  }
  // While this is set, ProcessUndo takes nothing back, since an undo would rebuild the tray under
  // the held piece.
  if (auto* board = BlockManager::instance) board->IsOnBlock = true;
  HideBut();
  if (!daily_ && !persistence::Get(keys::GameData).empty())
    persistence::Set(keys::Key_Date, shell::GameModeName(GamePlayMode()));
  return true;
}

// Over a cell the old preview is replaced by a new one, elsewhere it is removed. With
// `compareWithLast` a repeated hit on the same cell returns early and keeps the preview as it is.
void GamePlay::hintAt(Object* hit, bool compareWithLast) {
  bool isCell = hit && hit->name().find("Block_") != std::string::npos;
  if (isCell) {
    if (compareWithLast && LastCheckedBlock.get() == hit) return;
    LastCheckedBlock = hit;
    // Cells recoloured by the last preview get their sprites back before a new preview is drawn
    // over the board.
    resetSaveColor();
    CheckForHintBlocks(hit);
    if (!checkBlocks.empty()) checkIfDestroy(checkBlocks);
    return;
  }
  if (hit) LastCheckedBlock.reset();
  ResetBlockColor();
  resetSaveColor();
}

void GamePlay::OnBeginDrag(platform::PointerEvent& e) {
  if (isOnScissor || !blockSelected || !IsOnDrag) return;
  followPointer(e);
  hintAt(cellUnderAnchor(), true);
}

void GamePlay::OnDrag(platform::PointerEvent& e) {
  if (isOnScissor || !blockSelected || !IsOnDrag) return;
  auto* data = persistence::GameDataManager::instance;
  if (data && data->isHelpRunning == 1 && hooks.tutorialStopHand) hooks.tutorialStopHand();
  followPointer(e);
  hintAt(cellUnderAnchor(), false);
}

// Asks the game's grid and not the widgets, so the colours of a preview cannot influence whether a
// piece fits.
bool GamePlay::CheckForEmptyBlocks(Object* cell) {
  int row, column;
  if (!CellIndex(cell, row, column)) return false;
  const model::Shape* shape = game().pieceIn(selectedSlot());
  return shape && model::Fits(game().grid(), *shape, {row, column});
}

// The cell under the anchor is the origin of the shape, and each offset is added to it: with the
// anchor at (4, 5), the offset (0, 1) marks (4, 6). When the piece does not fit, checkBlocks stays
// empty and hintAt looks for no full lines.
void GamePlay::CheckForHintBlocks(Object* cell) {
  checkBlocks.clear();
  ResetBlockColor();
  BlockManager* board = BlockManager::instance;
  if (!board || !CheckForEmptyBlocks(cell)) return;
  int row, column;
  CellIndex(cell, row, column);
  // Dereferenced without a test because CheckForEmptyBlocks returns true only when the selected
  // slot holds a shape.
  const model::Shape& shape = *game().pieceIn(selectedSlot());
  for (model::CellPos d : shape.cells)
    if (BlockData* c = board->FindCell(row + d.row, column + d.column)) {
      hintColorBlocks.push_back(*c);
      checkBlocks.push_back(*c);
    }
  const std::string sprite = SpriteOfColour(shape.colour);
  for (auto& c : hintColorBlocks)
    if (auto* img = c.block.get()) {
      img->setSprite(sprite);
      img->setColor(platform::Color(1, 1, 1, 0.4f));
      // The cell's outline behind it takes the piece's colour at full strength, so the
      // hint reads clearly without hiding what is on the board.
      if (platform::Image* slot = gridSlotOf(img->object())) {
        // The outline's own colour is kept here for ResetBlockColor to put back.
        hintOutlines_.emplace_back(slot, slot->color());
        slot->setColor(shape.colour >= 0 && size_t(shape.colour) < scoreFonts.size() ? scoreFonts[size_t(shape.colour)]
                                                                                    : platform::Color::White());
      }
    }
}

// Hints are drawn only on empty cells, so clearing the sprite restores them. For the same reason
// this has to run before a placed piece is drawn, as OnPointerUp does, or it would wipe the new
// blocks.
void GamePlay::ResetBlockColor() {
  for (auto& c : hintColorBlocks)
    if (auto* img = c.block.get()) {
      img->setSprite("");
      img->setColor(platform::Color(1, 1, 1, 0));
    }
  hintColorBlocks.clear();
  if (DragLook* look = dragLook_.get()) look->unlightLines();
  for (auto& [slot, colour] : hintOutlines_)
    if (platform::Image* img = slot.get()) img->setColor(colour);
  hintOutlines_.clear();
}

platform::Image* GamePlay::gridSlotOf(const Object& cell) const {
  // The board's look (BoardGrid) holds one outline per cell, in the cells' order.
  Object* board = cell.parent();
  Object* grid = board && board->parent() ? board->parent()->find("BoardGrid") : nullptr;
  if (!grid) return nullptr;
  // Cells and outlines are matched by child index only, so the two parents must list them in the
  // same order. Without a match the hint goes without an outline.
  for (size_t i = 0; i < board->childCount() && i < grid->childCount(); ++i)
    if (board->child(i) == &cell) return grid->child(i)->get<platform::Image>();
  return nullptr;
}

void GamePlay::resetSaveColor() {
  BlockManager* board = BlockManager::instance;
  for (auto& [cell, sprite] : saveChangeColor) {
    // Looked up by row and column at this moment, so a cell that no longer exists is passed over.
    BlockData* c = board ? board->FindCell(cell.first, cell.second) : nullptr;
    if (auto* img = c ? c->block.get() : nullptr) {
      img->setSprite(sprite);
      img->setColor(platform::Color::White());
    }
  }
  saveChangeColor.clear();
}

void GamePlay::returnPieceToSlot() {
  platform::log::info("返回原位");
  if (auto* board = BlockManager::instance) board->IsOnBlock = false;
  ShowBut();
  if (Object* piece = SelectedObject.get()) {
    // The growth started by pickUp may still be running and would enlarge the piece again after
    // its scale has been set.
    platform::tween::KillTweensOf(*piece);
    if (Object* slot = piece->parent()) piece->rect().setLocalScale(BlockTrayManager::SlotScale(*piece, *slot));
    if (auto* block = piece->get<Block>()) block->ResetScaling();
    // Back to the centre of its slot, with a short slide so the player sees where it went.
    platform::tween::MoveAnchored(*piece, {0, 0}, 0.15f).setEase(platform::Ease::OutQuad);
  }
  IsOnDrag = false;
}

void GamePlay::OnPointerUp(platform::PointerEvent&) {
  if (isOnScissor) return;
  ResetBlockColor();
  if (!blockSelected) return;
  Object* cell = cellUnderAnchor();
  if (cell && cell->name().find("Block_") != std::string::npos && CheckForEmptyBlocks(cell)) {
    StartRoutine(PlaceObject(cell));
    // ContorlUndo hides the undo while both markers read 1. Neither of these values is 1, so
    // outside timer mode a placement brings the button back.
    persistence::Set(keys::Key_Plaus, 111);
    persistence::Set(keys::OncePLAY, 2222);
    OnPos = cell->rect().localPosition();
    return;
  }
  returnPieceToSlot();
}

// The order carries the meaning: the game makes the move, it is saved, then the cells, the score
// and the cleared lines are shown, and only then do the tray and the game-over check follow.
// Nothing after the save may decide the move again.
platform::Routine GamePlay::PlaceObject(platform::Weak<Object> cellRef) {
  if (auto* board = BlockManager::instance) board->IsOnBlock = false;
  ShowBut();
  persistence::Set(keys::KeyOnDown, 1);

  Object* cell = cellRef.get();
  Object* piece = SelectedObject.get();
  // Read while the piece is still selected and attached to its slot. After it is destroyed and
  // SelectedObject is reset, the slot could no longer be found.
  const int slot = selectedSlot();
  int row = 0, column = 0;
  std::optional<model::Placement> placed;
  if (cell && CellIndex(cell, row, column)) placed = game().place(slot, {row, column});
  blockSelected = false;
  if (piece) Object::Destroy(piece);
  SelectedObject.reset();
  // The game refused the move or the cell is gone. IsOnDrag must be released here too, or no piece
  // could be picked up again.
  if (!placed) {
    IsOnDrag = false;
    co_return;
  }

  // The move is decided: it is saved at once, as it will stand when its lines have
  // cleared, whatever happens to the program while they do.
  saveGame();
  if (std::string row = statsRow(); !row.empty()) {
    // The statistics wait for the next frame: this one already saves the move.
    movesToCount_.emplace_back(std::move(row), int(placed->lines.size()));
    // If the screen goes away before that frame comes, OnDestroy counts the waiting moves instead.
    StartRoutine(CountMovesNextFrame());
  }
  BlockManager* board = BlockManager::instance;
  const std::string sprite = SpriteOfColour(placed->colour);
  for (model::CellPos p : placed->cells) {
    BlockData* c = board ? board->FindCell(p.row, p.column) : nullptr;
    if (!c) continue;
    c->isFilled = true;
    if (auto* img = c->block.get()) {
      img->setSprite(sprite);
      img->setColor(platform::Color::White());
    }
  }
  shell::AudioManager::instance().PlayOneShot(SFX_BlockPlace);
  // Forgotten, not restored: a later resetSaveColor would paint sprites from before the move over
  // the changed board.
  saveChangeColor.clear();
  StartRoutine(UpdateScore(placed->cellPoints));
  persistence::Set(keys::KeyScore, placed->cellPoints);

  // The game has worked out the lines already. They are handed on so that the display can clear
  // them and show their points.
  pendingLines_ = placed->lines;
  pendingLinePoints_ = placed->linePoints;
  StartCheckForRowColumn();
  // Waits until the clearing has been shown, so new pieces do not appear while lines are still
  // going. The undo refuses to run during this time as well.
  co_await platform::Until([this] { return !lineCheckRunning(); });

  bool tutorial = persistence::GameDataManager::instance && persistence::GameDataManager::instance->isHelpRunning == 1;
  if (!tutorial) {
    if (auto* tray = BlockTrayManager::instance) tray->OnPlacingBlock();
  } else if (hooks.tutorialPlacement) {
    hooks.tutorialPlacement();
  }
  if (GamePlayMode() == shell::GameMode::bomb) BombCounter();
  TotalMoves = game().moves();
  if (!IsGameOvers) CheckForRestObjectPlacing();
  // Until here the move is still being shown: the next piece waits.
  IsOnDrag = false;
}

void GamePlay::SaveAfterProp() { saveGame(); }

void GamePlay::SaveBoardData() { saveGame(); }

// Switches off the response to touches and leaves the buttons visible. pickUp calls it, and
// PlaceObject and returnPieceToSlot call ShowBut, so each way a drag can end must reach one of
// those two.
void GamePlay::HideBut() {
  if (Object* undo = btnUndo.get())
    if (auto* b = undo->get<platform::Button>()) b->setInteractable(false);
  if (Object* video = btnPlayVideo.get())
    if (auto* b = video->get<platform::Button>()) b->setInteractable(false);
  if (Object* spr = SprPlayVideo.get())
    if (auto* img = spr->get<platform::Image>()) img->setRaycastTarget(false);
}

void GamePlay::ShowBut() {
  if (Object* undo = btnUndo.get())
    if (auto* b = undo->get<platform::Button>()) b->setInteractable(true);
  if (Object* video = btnPlayVideo.get())
    if (auto* b = video->get<platform::Button>()) b->setInteractable(true);
  if (Object* spr = SprPlayVideo.get())
    if (auto* img = spr->get<platform::Image>()) img->setRaycastTarget(true);
}

}  // namespace board
