/*
 * Fetches the promotion catalogue as text, has it read into lookup tables, and downloads, caches
 * and evicts the pictures its entries name. An empty reply from the first address leads to the
 * second; a catalogue read whole starts the pre-fetches and then runs the static callback. Picture
 * requests pass through one queue into a limited number of transfers, and each reply frees its
 * slot and starts the next. The sprite map, the usage records and the byte total describe the same
 * pictures, so they must change together.
 */
#include "promotion/parse_xml.h"

#include <algorithm>
#include <climits>
#include <cstdint>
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
#include "shell/game_config.h"

namespace promotion {

namespace attr = economy::catalogue_attribute;
using platform::Weak;
using platform::net::HttpResponse;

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
  // The root itself may be the canvas, so it is checked before the search by name. Without a
  // runtime, a canvas or the component on it, the result is null.
  if (root.name() == "Canvas")
    if (auto* found = root.get<ParseXML>()) return found;
  platform::Object* canvas = root.findDeep("Canvas");
  return canvas ? canvas->get<ParseXML>() : nullptr;
}

// ---- fetching and reading ------------------------------------------------------------

void ParseXML::Start() {
  Dic_XML.clear();
  if (Url.empty()) Url = XMLUrl;
  // Only an empty text leads to the fallback address. A text that arrives but stops reading
  // partway does not, and its entries read so far stay.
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
    // An empty address runs the step before this call returns; otherwise it runs when the reply
    // arrives.
    then(*this, "");
    return;
  }
  // The reply can outlive this component, so the callback holds it weakly and drops the reply once
  // it is gone.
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
  if (reading.entriesLeftOut > 0)
    platform::log::warn("promotion catalogue: {} entries left out: the game reads at most {}", reading.entriesLeftOut,
                        economy::kMaxCatalogueEntries);
  if (!reading.complete) {
    // What was read before the fault stays; nothing is pre-fetched and the home promotion
    // is not told.
    platform::log::error("promotion catalogue: reading stopped: {}", reading.problem);
    return;
  }
  platform::log::info("promotion catalogue: {} games, {} not installed", Dic_XML_List.size(),
                      Dic_XML_List_noExist.size());
  // Icons and banners of the first entries now, so that the home promotion and the prompts
  // find them cached; a panel that shows more asks for its own.
  const std::vector<std::string> packages = Dic_XML_List;
  // Six entries with both pictures make 12 requests; on an idle queue with nothing cached, 4 start
  // and 8 wait.
  for (size_t i = 0; i < packages.size() && i < kPrefetchedEntries; ++i) {
    IE_perstrainImage(packages[i], attr::icon_imagePath);
    IE_perstrainImage(packages[i], attr::icon_bannerPath);
  }
  if (onCatalogueRead) onCatalogueRead();
}

std::vector<std::string> ParseXML::GetAllApk() {
  try {
    return platform::Store().installedPackages();
  } catch (const std::exception& e) {
    // A failing store service costs only the installed list: the catalogue is still read, with an
    // empty list in its place.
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
  // An entry without a gif path, or an unknown package, yields the bare media base rather than an
  // empty text.
  return shell::Config().promotionMediaBase + GetDataFormDic(packageName, attr::icon_gifPath).value_or("");
}

// ---- pictures --------------------------------------------------------------------------

std::optional<std::string> ParseXML::GetSprite(const std::string& key) const {
  auto it = Dic_Sprite.find(key);
  if (it == Dic_Sprite.end()) return std::nullopt;
  return it->second;
}

void ParseXML::DownLoadImage(platform::Image* image, const std::string& packageName, const std::string& attribute,
                             std::function<void()> done) {
  // The cache key is the package name directly followed by the attribute name. On a hit `done`
  // runs before this call returns, so the caller must have its state ready by then.
  if (auto cached = GetSprite(packageName + attribute)) {
    touch(packageName + attribute);
    if (image) image->setSprite(*cached);
    if (done) done();
    return;
  }
  fetchPicture({packageName, attribute, image, true, std::move(done)});
}

void ParseXML::IE_perstrainImage(const std::string& packageName, const std::string& attribute) {
  // Looks at finished pictures only, so a key that is waiting or under way can be queued again;
  // startTransfers and addPicture settle such duplicates. A hit here does not count as a use.
  if (Dic_Sprite.count(packageName + attribute)) return;
  fetchPicture({packageName, attribute, nullptr, false, nullptr});
}

void ParseXML::fetchPicture(PictureRequest request) {
  // A request whose entry has no such attribute is dropped here, and its `done` never runs.
  if (!GetDataFormDic(request.packageName, request.attribute)) {
    // An entry may lack a banner; only a panel asking for a missing picture is worth a line.
    if (request.forImage)
      platform::log::error("promotion picture: {} has no {}", request.packageName, request.attribute);
    return;
  }
  // A panel's requests keep their order among themselves and go before the pre-fetches.
  auto at = request.forImage ? std::find_if(waiting_.begin(), waiting_.end(),
                                            [](const PictureRequest& r) { return !r.forImage; })
                             : waiting_.end();
  // With two panel requests and three pre-fetches waiting, a new panel request lands third, just
  // before the first pre-fetch. Transfers already under way are not interrupted.
  waiting_.insert(at, std::move(request));
  startTransfers();
}

void ParseXML::startTransfers() {
  // Requests answered from the cache take no slot, so the loop goes on until the slots are full or
  // the queue is empty.
  while (transfers_ < kMaxTransfers && !waiting_.empty()) {
    PictureRequest request = std::move(waiting_.front());
    waiting_.pop_front();
    const std::string key = request.packageName + request.attribute;
    // An earlier transfer may have brought this one's picture meanwhile.
    if (std::optional<std::string> cached = GetSprite(key)) {
      touch(key);
      platform::Image* target = request.image.get();
      if (request.forImage && target) {
        target->setSprite(*cached);
        if (request.done) request.done();
      }
      continue;
    }
    download(std::move(request));
  }
}

void ParseXML::download(PictureRequest request) {
  const std::optional<std::string> path = GetDataFormDic(request.packageName, request.attribute);
  // The entry is looked up again because the catalogue can change while the request waits. Leaving
  // before the counter goes up keeps the slot free.
  if (!path) return;
  ++transfers_;
  Weak<ParseXML> self(this);
  platform::net::Http().get(shell::Config().promotionMediaBase + *path, [self, request = std::move(request)](const HttpResponse& reply) {
    ParseXML* me = self.get();
    if (!me) return;
    // The slot is given back before the outcome is known, so a failed download cannot hold up the
    // queue. It has to precede startTransfers below, which would otherwise still count this
    // transfer.
    --me->transfers_;
    std::optional<std::string> sprite = me->addPicture(request.packageName + request.attribute, reply);
    platform::Image* target = request.image.get();
    // The panel closed meanwhile: the picture stays cached, and nothing is left to tell.
    if (sprite && request.forImage && target) {
      target->setSprite(*sprite);
      if (request.done) request.done();
    }
    me->startTransfers();
  });
}

std::optional<std::string> ParseXML::addPicture(const std::string& key, const HttpResponse& reply) {
  if (!reply.ok() || !reply.hasText()) {
    platform::log::error("promotion picture {}: download failed", key);
    return std::nullopt;
  }
  // Two overlapping downloads of one key: the first to arrive stays cached and serves both.
  if (std::optional<std::string> cached = GetSprite(key)) {
    touch(key);
    return cached;
  }
  // The side limit also bounds the memory of one picture: 1024 x 1024 at 4 bytes a pixel is 4 MB,
  // so the 48 MB budget holds 12 of the largest.
  std::optional<platform::Bitmap> bitmap = platform::DecodeImageBytes(reply.bytes(), kMaxPictureSide);
  if (!bitmap) {
    platform::log::error("promotion picture {}: not a picture, or bigger than {} a side", key, kMaxPictureSide);
    return std::nullopt;
  }
  // The size is taken first because the bitmap is moved into the sprite store below.
  const size_t bytes = bitmap->rgba.size();
  std::string name = "promotion/" + key + "#" + std::to_string(++picturesMade);
  platform::Runtime::current().sprites().add(name, std::move(*bitmap));
  Dic_Sprite.emplace(key, name);
  kept_[key] = {bytes, ++uses_};
  pictureBytes_ += bytes;
  // Runs after the new picture is counted, so the total it works on is current. The new key is
  // exempt, since the caller is about to show the sprite name returned here.
  evictFor(key);
  return name;
}

void ParseXML::ForgetPictures() {
  // Without a runtime there is no sprite store to clear, and only the records below are reset. The
  // name counter runs on, so later sprites do not reuse a forgotten name.
  if (platform::Runtime* runtime = platform::Runtime::currentOrNull())
    for (const auto& [key, sprite] : Dic_Sprite) runtime->sprites().remove(sprite);
  Dic_Sprite.clear();
  kept_.clear();
  pictureBytes_ = 0;
}

void ParseXML::touch(const std::string& key) {
  // Uses are numbered by a counter, not by time, so no two records share a value and the oldest is
  // always unambiguous. A key that is not kept is ignored.
  if (auto it = kept_.find(key); it != kept_.end()) it->second.lastUse = ++uses_;
}

bool ParseXML::shownAnywhere(const std::string& spriteName) const {
  platform::Runtime* runtime = platform::Runtime::currentOrNull();
  if (!runtime) return false;
  for (const platform::Image* image : runtime->root().getAllInChildren<platform::Image>(true))
    if (image->sprite() == spriteName) return true;
  return false;
}

void ParseXML::evictFor(const std::string& keep) {
  // Pictures no image shows go first, oldest use first; then, only if that is not enough,
  // shown ones, whose images turn clear (the well under them shows again).
  for (const bool evenShown : {false, true}) {
    // A total exactly at the budget is allowed: twelve 4 MB pictures stay, and a thirteenth makes
    // 52 MB, so one goes.
    while (pictureBytes_ > kPictureBudgetBytes) {
      std::string victim;
      uint64_t oldest = UINT64_MAX;
      for (const auto& [key, kept] : kept_) {
        // Say the uses are 3 and 5 for shown pictures and 7 for an unshown one: the first pass
        // takes 7, and the second, if still over budget, takes 3. The age test comes before the
        // scene search below, which then runs only for candidates older than the best so far.
        if (key == keep || kept.lastUse >= oldest) continue;
        auto cached = Dic_Sprite.find(key);
        if (!evenShown && cached != Dic_Sprite.end() && shownAnywhere(cached->second)) continue;
        victim = key;
        oldest = kept.lastUse;
      }
      // In the first pass this moves on to shown pictures. In the second it means only `keep` is
      // left, which stays even if it exceeds the budget alone.
      if (victim.empty()) break;
      auto cached = Dic_Sprite.find(victim);
      const std::string sprite = cached != Dic_Sprite.end() ? cached->second : std::string();
      platform::log::info("promotion picture {}: forgotten to stay within {} MB of pictures", victim,
                          kPictureBudgetBytes >> 20);
      for (platform::Image* image : platform::Runtime::current().root().getAllInChildren<platform::Image>(true))
        if (!sprite.empty() && image->sprite() == sprite) {
          // Images let go of the sprite before it is removed from the store. Only alpha is set to
          // zero, so whoever shows a picture here again must also restore the colour.
          image->setSprite("");
          platform::Color clear = image->color();
          clear.a = 0;
          image->setColor(clear);
        }
      if (!sprite.empty()) platform::Runtime::current().sprites().remove(sprite);
      // The size must be read before the record is erased; afterwards the lookup would create an
      // empty record and subtract nothing.
      pictureBytes_ -= kept_[victim].bytes;
      kept_.erase(victim);
      Dic_Sprite.erase(victim);
    }
  }
}

}  // namespace promotion
