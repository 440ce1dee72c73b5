#pragma once
// The rating prompt ("ResUs"): five stars driven by a slider, and on the same card the
// publisher's other games. A rating of four or five stars opens the game's own store
// listing; any rating closes the prompt. Opened over the main menu it is also the exit
// dialog: its quit button "btn_quit" (the OK button) shows, and once the player has rated
// in this run the card shows three promotions in place of the stars.
//
// The prompt is an overlay off the window stack, opened by the video and pacing
// controller's ShowRateUs. It fills the screen stack's `ratePanel` hook so that the back
// key closes it. The slider carries rateControl, which turns a press and release into a
// rating.

#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/weak.h"
#include "settings/theme_picture.h"

namespace platform {
class Image;
class Object;
class Slider;
}  // namespace platform

namespace settings {

class ratePanel : public platform::Component {
 public:
  const char* typeName() const override { return "ratePanel"; }

  static ratePanel* _instance;
  // The game's own store package is shell::Config().appPackageName.

  // Layout references.
  std::array<platform::Weak<platform::Object>, 5> ShowStar;  // the lit stars, first to fifth
  platform::Weak<platform::Slider> slider;
  platform::Weak<platform::Object> OKButton;                 // shown only in exit mode
  platform::Weak<platform::Image> panelBg;
  std::vector<ThemePicture> panelBgSprites;                  // [rate only, exit mode]
  std::array<platform::Weak<platform::Object>, 3> mPopularizerArea;
  // The card that opens and leaves with the prompt's animation, and its rows from top to
  // bottom: the rows that are shown are stacked and the card takes their height.
  platform::Weak<platform::Object> card;
  std::vector<platform::Weak<platform::Object>> rows;

  int Starnum = 5;
  std::array<float, 6> times{};  // frames spent in each band; only the first lights the stars
  bool ifExit = false;
  bool isStartAni = true;
  float mCountTime = 3.5f;  // seconds between picture and GIF in the single promotion
  float mTime = 0;
  bool IsPlay = false;

  // Star bands of a slider value: 0 to 5, or -1 for the values between bands (0.45,
  // 0.631, 0.813), which change nothing.
  static int StarBand(float value);
  // Picks `count` different entries of `list` at random and leaves the list reordered:
  // for k = 0, 1, ... draws i from 0 to n - 1 - k, takes list[i] and swaps it with
  // list[n - 1 - k]. A shorter list gives all of its entries.
  static std::vector<std::string> GetRandom(int count, std::vector<std::string>& list);

  void resetRate();
  void HideAllStar() { ShowStars(0); }
  void ShowOneStar() { ShowStars(1); }
  void ShowtwoStar() { ShowStars(2); }
  void ShowthreeStar() { ShowStars(3); }
  void ShowfourStar() { ShowStars(4); }
  void ShowfiveStar() { ShowStars(5); }
  // Lights the first n stars, switches the rest off and sets Starnum = n.
  void ShowStars(int n);
  // Submits the rating (once per prompt).
  void GotoHttp();
  void closeParentObj();
  void exitFunction();
  // The prompt's leaving animation (its "Exit" flag).
  void PlayExit();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  platform::Routine intro();
  void bindButtons();
  void setUpPromotions();
  void showSinglePromotion();
  void fillArea(platform::Object& area, const std::string& package);
  void swapPictureAndGif();
  void revealLoadedGifs();
  void fitCard();
  void playOpen();
  void destroyIn(float seconds);
  bool enabledBefore_ = false;
  bool submitted_ = false;
  bool leaving_ = false;
  platform::RoutineId introRoutine_ = 0;
  std::vector<platform::HookConnection> hooks_;  // the screen stack's slot this fills
};

// On the slider: remembers the slider at the press and submits the rating at the release
// when the value or the stars changed.
class rateControl : public platform::Component {
 public:
  const char* typeName() const override { return "rateControl"; }

  int starNum = 0;
  float currentValue = -1;  // the slider value at the press; -1 before the first press

  void OnPointerDown();
  void OnPointerUp();

  void Awake() override;

 private:
  platform::Slider* slider() const;
};

}  // namespace settings
