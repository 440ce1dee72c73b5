#pragma once
// The home promotion: one tile on the main menu showing a game of the catalogue. Its icon
// ("mask/Image") fades away every few seconds to show the game's animated GIF ("mask/Gif")
// below it and comes back; a tap opens the game's store listing. The icon is kept on the
// device ("<data>/<package>/ImageData.bytes"), so later runs show it without a download.
//
// The tile stays invisible (and takes no taps) until the catalogue has been read and the
// icon is in, so an offline menu never shows an empty tile.

#include <string>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
struct Bitmap;
}

namespace promotion {

class ParseXML;

class homeAppAd : public platform::Component {
 public:
  const char* typeName() const override { return "homeAppAd"; }

  static homeAppAd* instance;
  static bool isInit;  // the catalogue has been read this run

  platform::Weak<ParseXML> mParseXML;

  // Picks the game to show (the first not-installed entry, else the second entry of the
  // full list) and sets the tile up: icon, fade loop, GIF.
  void initGif();
  // The package the tile shows (empty until initGif picked one).
  const std::string& packageName() const { return packageName_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ParseXML* catalogue();
  void showIcon(ParseXML& parse);
  void putIcon(const platform::Bitmap& bitmap);  // keeps the icon as a sprite and shows it
  void showIconSprite();
  void startFadeLoop();
  void reveal();
  void onTap();

  std::string packageName_;
  bool revealed_ = false;
};

// Lets the catalogue tell the home promotion that it has been read (isInit, initGif).
// The app calls it once at start-up, before the catalogue starts (it also marks the
// catalogue as not read yet).
void ConnectHomePromotion();

}  // namespace promotion
