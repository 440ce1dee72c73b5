#pragma once
// The catalogue of the publisher's other games: an XML document fetched once at start-up,
// read into entries keyed by package name, with the games already installed on the device
// filtered into a second list. Pictures of the entries (icon, banner) are fetched when a
// panel shows them, the first few entries' right after reading (the home promotion and the
// prompts show those first), a few transfers at a time; they are kept in memory within a
// budget, the least recently used going first. Sits on the canvas object ("Canvas"); the
// promotion panels find it there.

#include <cstddef>
#include <cstdint>
#include <deque>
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

  // Entries whose icon and banner are fetched right after reading.
  static constexpr size_t kPrefetchedEntries = 6;
  // Picture downloads under way at once; the others wait their turn (a panel's first).
  static constexpr int kMaxTransfers = 4;
  // Promotion art is shown at most a banner's width: bigger pictures are refused unread.
  static constexpr int kMaxPictureSide = 1024;
  // Decoded pictures kept (RGBA bytes): past it the least recently used are forgotten.
  static constexpr size_t kPictureBudgetBytes = 48u << 20;

  // Addresses: the settings of the run (the app's wiring sets them). `Url`/`Url2` are the
  // addresses actually used; an empty one is filled from `XMLUrl`/`XMLUrl2` on first use.
  // Every media path of the catalogue is read after shell::Config().promotionMediaBase.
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
  // Bytes of the decoded pictures kept now (at most kPictureBudgetBytes, bar the one in use
  // that alone passes it); downloads under way and waiting.
  size_t pictureBytes() const { return pictureBytes_; }
  // Forgets every picture kept (their sprites go too); downloads under way still land.
  void ForgetPictures();
  int transfersUnderWay() const { return transfers_; }
  size_t transfersWaiting() const { return waiting_.size(); }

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
  // One picture asked for: shown in `image` (while that lives) then `done`, with `forImage`;
  // only cached otherwise.
  struct PictureRequest {
    std::string packageName, attribute;
    platform::Weak<platform::Image> image;
    bool forImage = false;
    std::function<void()> done;
  };
  // Queues the download of the picture of `attribute`: a panel's request goes before the
  // pre-fetches still waiting.
  void fetchPicture(PictureRequest request);
  // Starts waiting downloads while fewer than kMaxTransfers are under way.
  void startTransfers();
  void download(PictureRequest request);
  // Registers the downloaded picture as a sprite and caches it under `key` unless a picture
  // is cached there already; the new sprite's name, or nullopt when there is no picture.
  std::optional<std::string> addPicture(const std::string& key, const platform::net::HttpResponse& reply);
  void touch(const std::string& key);
  // Forgets least recently used pictures until the kept ones fit the budget; `keep` stays.
  void evictFor(const std::string& keep);
  bool shownAnywhere(const std::string& spriteName) const;

  std::deque<PictureRequest> waiting_;
  int transfers_ = 0;
  struct Kept {
    size_t bytes = 0;
    uint64_t lastUse = 0;
  };
  std::map<std::string, Kept> kept_;  // by cache key, beside Dic_Sprite
  size_t pictureBytes_ = 0;
  uint64_t uses_ = 0;
};

}  // namespace promotion
