#pragma once
// The controller of one gameplay screen: the view of one game. The game itself (its
// board, tray, score, bombs, time bar and random stream) is a board::model::Game that
// this screen owns; the screen sends the player's input to it and shows what it did
// with cells, sprites and tweens. One process-wide instance: a newer gameplay screen
// takes over and the older screen is destroyed.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/block_data.h"
#include "board/model/game.h"
#include "board/model/replay.h"
#include "platform/routine.h"
#include "platform/services/calendar.h"
#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/math.h"
#include "platform/pointer.h"
#include "platform/weak.h"
#include "shell/game_mode.h"

namespace platform {
class Object;
class Text;
}  // namespace platform
namespace persistence {
class GameDataManager;
}  // namespace persistence

namespace board {

class DragLook;
class TimeBarView;

enum class UpcomingBlockFillMode { AddNewOnAllEmpty = 0, AddNewOnAnyUse = 1 };

class GamePlay : public platform::Component,
                 public platform::PointerDownHandler,
                 public platform::BeginDragHandler,
                 public platform::DragHandler,
                 public platform::PointerUpHandler {
 public:
  const char* typeName() const override { return "GamePlay"; }

  static GamePlay* instance;
  // The current mode of the run (the same value the screen stack reads).
  static shell::GameMode GamePlayMode() { return shell::CurrentGameMode(); }

  std::vector<std::string> blockSprites;  // the block sprite set; a cell's index into it is its colour
  std::string blockImage;                 // the plain (empty) cell sprite
  std::string dynamiteImage;              // the bomb sprite
  UpcomingBlockFillMode upcomingBlockFillMode = UpcomingBlockFillMode::AddNewOnAllEmpty;

  int Score = 0;
  int BestScore = 0;
  int TimerValue = 47;
  int TotalTimerValue = 60;
  int TotalMoves = 0;
  bool IsGameOvers = false;

  // Dragging and placing.
  bool blockSelected = false;
  platform::Weak<platform::Object> SelectedObject;
  bool IsOnDrag = false;
  bool isOnScissor = false;
  platform::Weak<platform::Object> LastCheckedBlock;
  std::vector<BlockData> hintColorBlocks, checkBlocks;
  // A held piece is drawn at this scale of the board's cells (the board's own size).
  static constexpr float kHeldScale = 1.0f;
  std::map<std::pair<int, int>, std::string> saveChangeColor;  // (row, column) -> sprite before the preview
  int layerMask = 1;
  platform::Vec2 OnPos;
  std::string SFX_pickUp = "pickup", SFX_BlockPlace = "place", SFX_Shuffle = "reset";
  platform::Weak<platform::Object> btnUndo, btnPlayVideo, SprPlayVideo, head, nextBlocks, boardAni;
  platform::Weak<platform::Object> Btn_Scissor, Btn_Reset;

  // Lines and scoring.
  std::vector<platform::Weak<platform::Object>> blockDestroyEffects, CoolEffects;
  platform::Weak<platform::Object> sampleBlock, One100Score, SwpanScorePos;
  std::vector<platform::Color> scoreFonts;  // popup colour per block colour
  std::vector<std::string> SFX_destoyLine, SFX_SingleLine, SFX_DoubleLine, SFX_MultiLine;
  int XYNum = 0;
  float Counttime = 0;

  // Game over.
  platform::Weak<platform::Text> txtGameOverReason;
  std::string SFX_GameOver = "gameover";
  int GameOvercount = 0;

  // What the game-over sequence asks of screens built on top of the board: the rating
  // prompt, the interstitial advert, and handing the result to the game-over screen.
  struct Hooks {
    platform::HookSlot<void()> showRateUs;
    platform::HookSlot<void()> showInterstitial;
    platform::HookSlot<void(platform::Object& gameOverWindow, shell::GameMode mode, int score, int best)> setScore;
    // Whether a game-over screen exists and reports the game already over.
    platform::HookSlot<bool()> gameOverShowing;
    // Whether a settings panel exists (the time bar does not move under it).
    platform::HookSlot<bool()> settingsPanelExists;
    // The tutorial board's row and column hooks, its placement hook (instead of the
    // tray's refill) and the stop of its pointing hand when a drag begins.
    platform::HookSlot<void()> tutorialRow, tutorialColumn, tutorialPlacement, tutorialStopHand;
    // The shop's switch to its props page.
    platform::HookSlot<void()> changePartsOfShop;
    // The day's counted daily try has ended (its game is over or its screen has gone): the
    // daily board may take it now.
    platform::HookSlot<void()> dailyTryEnded;
    // The player's stored statistics, by statistics row (the app's wiring connects them to
    // persistence/play_statistics): the lines a move cleared, seconds played, a finished
    // game's score.
    platform::HookSlot<void(const std::string& row, int lines)> countMove;
    platform::HookSlot<void(const std::string& row, double seconds)> countPlayTime;
    platform::HookSlot<void(const std::string& row, int score)> countGame;
  };
  static Hooks hooks;
  platform::Weak<platform::Text> txtScore, txtBestScore;
  std::vector<platform::Weak<platform::Object>> BombEffect;
  // The bombs as shown: one entry per bomb of the game, with its cell's widget.
  std::vector<BombModedetails> bombPlacingDetails;

  // The game on this screen, made on first use: the saved game being resumed, or a new
  // game of the current mode.
  model::Game& game();
  bool hasGame() const { return game_.has_value(); }
  // A new game on this screen (the restarts and the retry); keeps nothing of the old one.
  void startNewGame();
  // Shows the saved game that is being resumed (GameDataManager::PlayFromLastStatus) on
  // this screen in place of its game.
  void restoreSavedGame();
  // The tray slot the held piece came from, or -1.
  int selectedSlot() const;
  // Writes the game as it stands into the saved-game document and stores it, with its
  // replay. Runs after every move, so a game left in any way resumes as it was.
  void saveGame();
  // The same, into the document only (a new game's first snapshot).
  void writeDocument();
  // The sprite of a block colour of this screen's set ("" for none).
  std::string SpriteOfColour(int colour) const;

  // Tints the cells of the tray piece named `name`: dimmed (it fits nowhere) or full.
  void GetNowBlocks(const std::string& name);
  void ResColor(const std::string& name);
  // Tints the piece in a tray slot: full when it fits somewhere, dimmed when not.
  void TintSlot(int slot, bool fits);
  // The outline (in BoardGrid) behind a board cell.
  platform::Image* gridSlotOf(const platform::Object& cell) const;

  // The undo button: takes back the last placement.
  void OnUndoButtonPressed();

  // The entrance animation: the top bar and the tray slide in, the board flashes.
  void doActionAni();

  // Pointer handling of the screen: pick up, drag, drop.
  void OnPointerDown(platform::PointerEvent& e) override;
  void OnBeginDrag(platform::PointerEvent& e) override;
  void OnDrag(platform::PointerEvent& e) override;
  void OnPointerUp(platform::PointerEvent& e) override;
  // Keyboard play (board/keyboard_play.h): the steps of a drag without a pointer. Lifts the
  // piece of a tray slot as a press on it does (false when it cannot be picked up now).
  bool PickUpSlot(int slot);
  // Puts the held piece so that its anchor cell lies over `cell`, with its hint and preview.
  void HoldOverCell(platform::Object* cell);
  // Lets go of the held piece as a release does: placed where its anchor is, if it fits there.
  void DropHeld();
  // Returns the held piece to its slot.
  void PutBack();
  bool holdingPiece() const { return blockSelected && IsOnDrag && SelectedObject.get() != nullptr; }
  bool CheckForEmptyBlocks(platform::Object* cell);
  void CheckForHintBlocks(platform::Object* cell);
  void ResetBlockColor();
  void resetSaveColor();
  platform::Routine PlaceObject(platform::Weak<platform::Object> cell);
  void SaveBoardData();
  void HideBut();
  void ShowBut();

  // Lines: the clearing of the lines the last move completed (a routine;
  // `lineCheckRunning` tells when it is done), the drag preview, the score counter, the
  // popup and the combo effect.
  platform::Routine CheckForRowColumn(std::vector<model::Line> lines, int points);
  void StartCheckForRowColumn();
  bool lineCheckRunning() const { return lineChecks_ > 0; }
  void checkIfDestroy(const std::vector<BlockData>& chkBlks);
  platform::Routine UpdateScore(int ScoreToUpdate);
  void SpwanScoreeffect(int x, int y);
  platform::Routine ShowDestoryLoackScoreUI(int count);
  void CompletedOnhelp(const std::string& Completed);
  void clearDictionary() { saveChangeColor.clear(); }

  // Props: the scissor cuts a tray piece to one cell, the reset deals three new pieces.
  platform::Weak<platform::Text> scissorPropText, resetPropText;
  platform::Weak<platform::Object> maskOfScissor, chooseLayout, effectScissor, oneBlockTemplate, shop;
  platform::Color saveBlockopacity[3] = {platform::Color::White(), platform::Color::White(), platform::Color::White()};
  float lastTimeToReset = -1;
  std::string SFX_Scissor = "cut";
  void checkPropsNum();
  void scissorAction();
  void chooseScissorObj(const std::string& buttonName);
  void cancelMaskOfScissor();
  void resetAction();
  void openShop(float normalizedPosition);
  // Saves the game as it stands after a prop changed the tray, so that a sudden end of the
  // program keeps what the spent unit bought.
  void SaveAfterProp();

  // Bomb mode: the countdown after every placement, new bombs, the explosion. The game
  // decided each; these show it.
  void BombCounter();
  void PlaceBomb();
  // Makes every cell's bomb picture and counter match the game.
  void ShowBombs();
  platform::Routine EndForBomb(platform::Weak<platform::Image> cell);
  void LastGameOver();

  // The game-over check: dims pieces that fit nowhere and ends the game when none fits.
  void CheckForRestObjectPlacing();
  platform::Routine LoadGameOver(std::string reason);
  void addPlayTimes();
  // Counts the game over for the pacing and decides what follows it: the rating prompt
  // after the first game over of an installation, an interstitial after the others. Either
  // waits until the player leaves the game-over card (RunAfterGameOver), so the card and
  // its count-up are seen whole.
  void PlayVideo();
  static void RateUS();
  static void PlayVideosss();  // asks for the interstitial video
  // Runs what the last game over left to follow it, once; the game-over card's retry, home
  // and close call it after they have acted.
  static void RunAfterGameOver();

  // Timer mode: the time bar (352 units for a full bar) drains with the default ease.
  platform::Weak<platform::Object> Timer, clockBG;
  std::string SFX_timerTip = "timer_warning";
  bool ifShakeClock = false;
  bool isGamePaused = false;
  // Adds seconds to the bar; a game with no move yet starts with that bar instead.
  void SetTimer(int timerToIncrease);
  void RestartTimer(int _timerValue);
  void BarProgress(float progress);
  // The window lost or regained the focus: the bar stops while the game is in the back.
  void OnApplicationFocus(bool focused) override;
  void OnBarCompelete();
  void TogglePauseGame(bool paused);
  static constexpr float kFullBar = 352;
  void ShowScore();
  // Shows `value` as the best, centred with its trophy.
  void showBest(int value);
  int shownBest_ = 0;  // the best as the top bar shows it

  // The daily puzzle: this screen plays the day's deal (see shell/daily_puzzle.h); its game
  // keeps the classic saved game and best apart and counts in the "daily" statistics.
  bool isDaily() const { return daily_; }
  // This screen is playing the day's counted try and it has not ended yet: the daily board
  // waits for it.
  bool playingDailyTry() const { return daily_ && dailyCounted_ && !dailyTryOver_; }
  // The row of the statistics this screen's games count in ("" for the tutorial).
  std::string statsRow() const;

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  // The board cell (an object named "Block_r_c") under the selected piece's anchor, or null.
  platform::Object* cellUnderAnchor() const;
  // The selected piece's anchor widget and cell offsets.
  platform::Object* anchorOf(platform::Object& piece) const;
  void followPointer(const platform::PointerEvent& e);
  bool pickUp(platform::Object* slot);
  void hintAt(platform::Object* hit, bool compareWithLast);
  void returnPieceToSlot();
  platform::Routine EntranceAnimation();
  platform::Routine ComboEffect();
  // Where the "+N" popup and the combo word stand on the board (SwpanScorePos), apart.
  static constexpr float kPopupRise = 90, kComboRise = 60, kPopupMargin = 8;
  float scorePopupY() const;
  float comboWordY(const platform::Object& word) const;
  int lineChecks_ = 0;
  bool daily_ = false;
  bool dailyCounted_ = false;  // this game is the day's counted try
  bool dailyTryOver_ = false;  // ... and it has ended
  void endDailyTry();
  platform::Date dailyDay_;
  double unsavedPlaySeconds_ = 0;  // play time not yet added to the statistics
  void countPlayTime();
  // Moves placed (statistics row, lines cleared) and not yet counted in the statistics.
  std::vector<std::pair<std::string, int>> movesToCount_;
  platform::Routine CountMovesNextFrame();
  void countMoves();
  model::ReplayWriter replayWriter_;
  std::optional<model::Game> game_;
  // The state written last and its document's text.
  std::optional<model::Snapshot> writtenState_;
  std::string writtenText_;
  bool focused_ = true;
  std::vector<model::Line> pendingLines_;
  int pendingLinePoints_ = 0;
  void makeGame();
  // Mirrors the whole game into the cells, the bombs, the score and the bar.
  void showGame();
  void showTimeBar();
  TimeBarView* timeBarView() const;
  // The held piece's shadow and the glows of the lines it would complete.
  platform::Weak<DragLook> dragLook_;
  bool drainRunning() const;
  // The outlines the hint has coloured, with the colours they had.
  std::vector<std::pair<platform::Weak<platform::Image>, platform::Color>> hintOutlines_;
};

}  // namespace board
