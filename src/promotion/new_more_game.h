#pragma once
// The store-link component: every promotion tap of the game opens the advertised game's
// store listing through it, and the rating prompt's promotion area asks it for an entry
// of the catalogue to show (a random one, or the next one in order). There is one, beside
// the catalogue on "Canvas", for the whole run.

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace promotion {

class ParseXML;

// The store app every promotion of the game opens listings in.
inline constexpr const char* kMarketPackage = "com.android.vending";

class newMoreGame : public platform::Component {
 public:
  const char* typeName() const override { return "newMoreGame"; }

  // A weak handle: it turns null when the component goes, also when a run's whole scene
  // is torn down (components of the canvas itself get no OnDestroy then).
  static platform::Weak<newMoreGame> instance;

  platform::Weak<ParseXML> mParseXML;  // found on "Canvas" when first needed
  bool IsRandomShow = true;            // a random entry; else the list in order
  int NoRandomNumber = 0;              // next list position in order

  // Opens the listing of `appPkg` in the store app `marketPkg`. `iosId` is not used.
  static void Application_link(const std::string& appPkg, const std::string& marketPkg,
                               const std::string& iosId = "");

  // Picks an entry of the full catalogue list, starts its icon into `image` (`callback`
  // runs once the picture is in) and writes its title into `title`. Returns the package
  // name, or an empty text when the catalogue has no entry (nothing is shown then).
  std::string ShowOneAdInfo(platform::Image* image, platform::Text* title, std::function<void()> callback = nullptr);

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ParseXML* catalogue();
};

}  // namespace promotion
