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

namespace platform {
class Image;
}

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

  void Start() override;
};

}  // namespace promotion
