#include "promotion/parse_xml.h"

#include <exception>
#include <utility>

#include "economy/catalogue_reader.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services/store_listing.h"
#include "platform/widgets/image.h"

namespace promotion {

namespace attr = economy::catalogue_attribute;
using platform::Weak;
using platform::net::HttpResponse;

std::string ParseXML::mediaBase;
std::function<void()> ParseXML::onCatalogueRead;

namespace {
// Sprite names are unique for the run, so that a picture shown in one image is never
// swapped underneath it by a later download of the same key.
uint64_t picturesMade = 0;
}  // namespace

ParseXML* ParseXML::Find() {
  platform::Runtime* runtime = platform::Runtime::currentOrNull();
  if (!runtime) return nullptr;
  platform::Object& root = runtime->root();
  if (root.name() == "Canvas")
    if (auto* found = root.get<ParseXML>()) return found;
  platform::Object* canvas = root.findDeep("Canvas");
  return canvas ? canvas->get<ParseXML>() : nullptr;
}

// ---- fetching and reading ------------------------------------------------------------

void ParseXML::Start() {
  Dic_XML.clear();
  if (Url.empty()) Url = XMLUrl;
  requestText(Url, [](ParseXML& me, const std::string& text) {
    if (!text.empty()) {
      me.Parsexml(text);
      return;
    }
    me.readFallback();
  });
}

void ParseXML::readFallback() {
  if (Url2.empty()) Url2 = XMLUrl2;
  if (Url2.empty()) {
    platform::log::error("promotion catalogue: no text from the catalogue address and no fallback address");
    return;
  }
  requestText(Url2, [](ParseXML& me, const std::string& text) {
    if (text.empty()) {
      platform::log::error("promotion catalogue: no text from the fallback address either");
      return;
    }
    me.Parsexml(text);
  });
}

void ParseXML::requestText(const std::string& url, TextStep then) {
  if (url.empty()) {
    then(*this, "");
    return;
  }
  Weak<ParseXML> self(this);
  platform::net::Http().get(url, [self, then = std::move(then)](const HttpResponse& reply) {
    ParseXML* me = self.get();
    if (!me) return;
    then(*me, reply.ok() ? reply.body : std::string());
  });
}

void ParseXML::Parsexml(const std::string& text) {
  economy::CatalogueReading reading = economy::ReadCatalogue(
      text, [] { return GetAllApk(); }, {&Dic_XML, &Dic_XML_List}, {&Dic_XML_noExist, &Dic_XML_List_noExist});
  if (!reading.complete) {
    // What was read before the fault stays; nothing is pre-fetched and the home promotion
    // is not told.
    platform::log::error("promotion catalogue: reading stopped: {}", reading.problem);
    return;
  }
  platform::log::info("promotion catalogue: {} games, {} not installed", Dic_XML_List.size(),
                      Dic_XML_List_noExist.size());
  // Icons and banners of every entry now, so that panels opened later find them cached.
  const std::vector<std::string> packages = Dic_XML_List;
  for (const std::string& package : packages) {
    IE_perstrainImage(package, attr::icon_imagePath);
    IE_perstrainImage(package, attr::icon_bannerPath);
  }
  if (onCatalogueRead) onCatalogueRead();
}

std::vector<std::string> ParseXML::GetAllApk() {
  try {
    return platform::Store().installedPackages();
  } catch (const std::exception& e) {
    platform::log::error("promotion catalogue: installed packages unknown: {}", e.what());
    return {};
  }
}

// ---- entries ---------------------------------------------------------------------------

std::optional<std::string> ParseXML::GetAttribute(int number) {
  switch (number) {
    case 1: return attr::packagename;
    case 2: return attr::title;
    case 3: return attr::info;
    case 4: return attr::icon_imagePath;
    case 5: return attr::icon_gifPath;
    case 6: return attr::icon_bannerPath;
    default: return std::nullopt;
  }
}

std::optional<std::string> ParseXML::GetDataFormDic(const std::string& packageName,
                                                    const std::string& attribute) const {
  return economy::CatalogueValue(Dic_XML, packageName, attribute);
}

std::string ParseXML::GetAppGifUrl(const std::string& packageName) const {
  return mediaBase + GetDataFormDic(packageName, attr::icon_gifPath).value_or("");
}

// ---- pictures --------------------------------------------------------------------------

std::optional<std::string> ParseXML::GetSprite(const std::string& key) const {
  auto it = Dic_Sprite.find(key);
  if (it == Dic_Sprite.end()) return std::nullopt;
  return it->second;
}

void ParseXML::DownLoadImage(platform::Image* image, const std::string& packageName, const std::string& attribute,
                             std::function<void()> done) {
  if (auto cached = GetSprite(packageName + attribute)) {
    if (image) image->setSprite(*cached);
    if (done) done();
    return;
  }
  fetchPicture(packageName, attribute, image, true, std::move(done));
}

void ParseXML::IE_perstrainImage(const std::string& packageName, const std::string& attribute) {
  if (Dic_Sprite.count(packageName + attribute)) return;
  fetchPicture(packageName, attribute, nullptr, false, nullptr);
}

void ParseXML::fetchPicture(const std::string& packageName, const std::string& attribute, Weak<platform::Image> image,
                            bool forImage, std::function<void()> done) {
  std::optional<std::string> path = GetDataFormDic(packageName, attribute);
  if (!path) {
    // An entry may lack a banner; only a panel asking for a missing picture is worth a line.
    if (forImage) platform::log::error("promotion picture: {} has no {}", packageName, attribute);
    return;
  }
  Weak<ParseXML> self(this);
  platform::net::Http().get(
      mediaBase + *path, [self, key = packageName + attribute, image, forImage, done = std::move(done)](
                             const HttpResponse& reply) {
        ParseXML* me = self.get();
        if (!me) return;
        std::optional<std::string> sprite = me->addPicture(key, reply);
        if (!sprite || !forImage) return;
        platform::Image* target = image.get();
        // The panel closed meanwhile: the picture stays cached, and nothing is left to tell.
        if (!target) return;
        target->setSprite(*sprite);
        if (done) done();
      });
}

std::optional<std::string> ParseXML::addPicture(const std::string& key, const HttpResponse& reply) {
  if (!reply.ok() || !reply.hasText()) {
    platform::log::error("promotion picture {}: download failed", key);
    return std::nullopt;
  }
  std::optional<platform::Bitmap> bitmap = platform::DecodeImageBytes(reply.bytes());
  if (!bitmap) {
    platform::log::error("promotion picture {}: not a picture", key);
    return std::nullopt;
  }
  std::string name = "promotion/" + key + "#" + std::to_string(++picturesMade);
  platform::Runtime::current().sprites().add(name, std::move(*bitmap));
  // Two overlapping downloads of one key: the first to arrive stays cached.
  Dic_Sprite.emplace(key, name);
  return name;
}

}  // namespace promotion
