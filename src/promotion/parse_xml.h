#pragma once
// The catalogue of the publisher's other games: an XML document fetched once at start-up,
// read into entries keyed by package name, with the games already installed on the device
// filtered into a second list. Pictures of the entries (icon, banner) are fetched on demand
// and kept in memory for the run; icons and banners of every entry are pre-fetched right
// after reading. Sits on the canvas object ("Canvas"); the promotion panels find it there.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Image;
namespace net {
struct HttpResponse;
}
}  // namespace platform

namespace promotion {

using Attributes = std::map<std::string, std::string>;

class ParseXML : public platform::Component {
 public:
  const char* typeName() const override { return "ParseXML"; }

  // The catalogue component on "Canvas" of the current runtime, or null.
  static ParseXML* Find();

  // Addresses: the settings of the run (the app's wiring sets them). `Url`/`Url2` are the
  // addresses actually used; an empty one is filled from `XMLUrl`/`XMLUrl2` on first use.
  static std::string mediaBase;  // prefix of every media path of the catalogue
  // Runs when a catalogue was read whole (after the pre-fetches started): the home
  // promotion marks itself ready and, when it exists, initialises.
  static std::function<void()> onCatalogueRead;
  std::string XMLUrl, XMLUrl2, Url, Url2;

  std::map<std::string, Attributes> Dic_XML, Dic_XML_noExist;
  std::vector<std::string> Dic_XML_List, Dic_XML_List_noExist;
  std::map<std::string, std::string> Dic_Sprite;  // cache key -> sprite name

  int GetDicXMLCount() const { return int(Dic_XML_List.size()); }
  int GetDicXMLCount_noExist() const { return int(Dic_XML_List_noExist.size()); }
  // The component's own lists (the rating prompt's random pick reorders the full one).
  std::vector<std::string>& GetDicXMLList() { return Dic_XML_List; }
  std::vector<std::string>& GetDicXMLList_noExist() { return Dic_XML_List_noExist; }

  // 1 "packagename", 2 "title", 3 "info", 4 "icon_imagePath", 5 "icon_gifPath",
  // 6 "icon_bannerPath"; nullopt for any other number.
  static std::optional<std::string> GetAttribute(int number);
  std::optional<std::string> GetDataFormDic(const std::string& packageName, const std::string& attribute) const;
  std::string GetAppGifUrl(const std::string& packageName) const;
  // Shows the picture of `attribute` of `packageName` in `image`: from the cache (then
  // `done` runs at once) or downloaded (then `done` runs when it is in). A failed download
  // leaves the image as it was and does not run `done`.
  void DownLoadImage(platform::Image* image, const std::string& packageName, const std::string& attribute,
                     std::function<void()> done = nullptr);
  // A sprite name from the cache, keyed by package name followed by attribute name.
  std::optional<std::string> GetSprite(const std::string& key) const;

  // Reads a catalogue text (also used by tests); entries read before a fault are kept.
  void Parsexml(const std::string& text);
  // Fills the cache for `packageName` followed by `attribute` (nothing when it is there).
  void IE_perstrainImage(const std::string& packageName, const std::string& attribute);
  // The packages installed on the device (the phone's store service); partial on a failure.
  static std::vector<std::string> GetAllApk();

  // Clears the entries and fetches the catalogue (`Url`, else `Url2`).
  void Start() override;

 private:
  using TextStep = std::function<void(ParseXML&, const std::string& text)>;
  // GETs `url` and hands its text on ("" for an empty address, no reply, a non-2xx reply).
  void requestText(const std::string& url, TextStep then);
  void readFallback();
  // Downloads the picture of `attribute`; with `forImage` it then shows it in `image` (while
  // that lives) and runs `done`.
  void fetchPicture(const std::string& packageName, const std::string& attribute, platform::Weak<platform::Image> image,
                    bool forImage, std::function<void()> done);
  // Registers the downloaded picture as a sprite and caches it under `key` unless a picture
  // is cached there already; the new sprite's name, or nullopt when there is no picture.
  std::optional<std::string> addPicture(const std::string& key, const platform::net::HttpResponse& reply);
};

}  // namespace promotion
