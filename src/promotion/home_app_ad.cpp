/*
 * Runs the menu tile that advertises one catalogue game. The setup in initGif is started either by
 * the hook that ConnectHomePromotion installs, when the tile exists as the catalogue is read, or
 * by Start, when the catalogue was read earlier; the static instance and isInit link the two
 * sides. initGif picks a package, looks for its icon among the loaded sprites, then in the kept
 * file, then by download, and starts the fade loop and the GIF. The tile is revealed once an icon
 * has been set.
 */
#include "promotion/home_app_ad.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/gif_player.h"
#include "platform/widgets/image.h"
#include "promotion/gif_cache.h"
#include "promotion/new_more_game.h"
#include "promotion/package_names.h"
#include "promotion/parse_xml.h"
#include "shell/game_config.h"

namespace promotion {

using namespace platform;
namespace fs = std::filesystem;

homeAppAd* homeAppAd::instance = nullptr;
bool homeAppAd::isInit = false;

namespace {

constexpr const char* kIconFile = "ImageData.bytes";
constexpr float kShowSeconds = 5.0f;  // icon, then GIF, each this long
constexpr float kFadeSeconds = 0.5f;

// "<data>/<package>/ImageData.bytes", only for package names that are safe as folder names.
std::optional<fs::path> IconFilePath(const std::string& packageName) {
  // An empty result only means that the icon is not kept; showIcon still downloads and shows it.
  if (!IsSafePackageName(packageName)) {
    log::warn("home promotion: \"{}\" is not a safe folder name; its icon is not kept on the device", packageName);
    return std::nullopt;
  }
  if (shell::Config().promotionCacheFolder.empty()) {
    log::warn("home promotion: no data folder; the icon of {} is not kept on the device", packageName);
    return std::nullopt;
  }
  return fs::path(shell::Config().promotionCacheFolder) / packageName / kIconFile;
}

// Keeps the icon whole (see platform::WriteFileWhole), so a crash never leaves half an
// icon that would count as cached.
void WriteIconFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!platform::WriteFileWhole(path, bytes, error)) log::error("home promotion: {}", error);
}

// The one key under which the icon is looked up, added and set on the pictures, so a later tile
// for the same package finds it.
std::string IconSprite(const std::string& packageName) { return "promotion/home/" + packageName; }

Image* ImageAt(Object& root, const char* path) {
  Object* o = root.find(path);
  return o ? o->get<Image>() : nullptr;
}

}  // namespace

void ConnectHomePromotion() {
  homeAppAd::isInit = false;  // a new run has not read its catalogue yet
  ParseXML::onCatalogueRead = [] {
    // Set before the tile is looked for: if no tile exists yet, its Start sees the flag and calls
    // initGif itself.
    homeAppAd::isInit = true;
    if (homeAppAd* home = homeAppAd::instance) home->initGif();
  };
}

void homeAppAd::Awake() {
  instance = this;
  Button* button = object().get<Button>();
  if (!button) button = object().add<Button>();
  button->addListener([this] { onTap(); });
}

void homeAppAd::Start() {
  // Called for its side effect: it stores the catalogue pointer early, and logs at once if there
  // is none.
  catalogue();
  // The catalogue may have been read between Awake and now; then it set the tile up already.
  if (isInit && packageName_.empty()) Invoke("initGif", 0.5f, [this] { initGif(); });
}

void homeAppAd::OnDestroy() {
  // A newer tile may have taken over instance in its Awake before this one is destroyed; its
  // pointer must stay.
  if (instance == this) instance = nullptr;
}

ParseXML* homeAppAd::catalogue() {
  // The search runs only while no catalogue is held, so one that failed is tried again on the next
  // call.
  if (!mParseXML) {
    mParseXML = ParseXML::Find();
    if (!mParseXML) log::error("home promotion: no catalogue on \"Canvas\"");
  }
  return mParseXML.get();
}

void homeAppAd::initGif() {
  log::info("===initGif");
  ParseXML* parse = catalogue();
  if (!parse) return;

  // With entries A, B, C and only C not installed, C is chosen; with all three installed, B; with
  // A as the only entry, A.
  const auto& notInstalled = parse->GetDicXMLList_noExist();
  const auto& all = parse->GetDicXMLList();
  std::string package;
  if (!notInstalled.empty()) package = notInstalled.front();
  else if (all.size() >= 2) package = all[1];
  else if (!all.empty()) package = all.front();  // a one-game catalogue: show that game
  if (package.empty()) {
    log::info("home promotion: the catalogue has no entry to show");
    return;
  }
  // Must be set before showIcon, because the sprite key and the check in the download callback
  // both read it.
  packageName_ = package;

  // The icon goes before the GIF, so an icon that is at hand already fills the GIF layer while the
  // GIF loads.
  showIcon(*parse);
  startFadeLoop();
  if (Object* gif = object().find("mask/Gif")) LoadGif(*gif, parse->GetAppGifUrl(package), true, package);
}

void homeAppAd::showIcon(ParseXML& parse) {
  const std::string package = packageName_;
  // The menu is made again on every return home; an icon read once in this run stays a sprite.
  if (Runtime::current().sprites().contains(IconSprite(package))) return showIconSprite();
  std::optional<fs::path> file = IconFilePath(package);
  std::error_code ec;
  if (file && fs::exists(*file, ec)) {
    if (auto bitmap = DecodeImageFile(file->string())) {
      putIcon(*bitmap);
      return;
    }
    log::error("home promotion: the kept icon of {} is damaged; downloading it again", package);
    // Deleted now, so that the damaged file is gone even if the download below fails.
    fs::remove(*file, ec);
  }

  std::optional<std::string> iconPath = parse.GetDataFormDic(package, "icon_imagePath");
  if (!iconPath || iconPath->empty()) {
    log::error("home promotion: {} has no icon in the catalogue", package);
    return;
  }
  // The menu can close before the answer comes, so the callback holds the tile weakly and has its
  // own copies of the package and the path.
  Weak<homeAppAd> self(this);
  net::Http().get(shell::Config().promotionMediaBase + *iconPath, [self, package, file](const net::HttpResponse& r) {
    if (!r.ok() || !r.hasText()) {
      log::error("home promotion: icon of {} not downloaded: {}", package,
                 r.networkError ? r.error : "status " + std::to_string(r.status));
      return;
    }
    std::vector<uint8_t> bytes = r.bytes();
    // Decoded before it is written, so a reply that is not a picture is never kept as an icon.
    auto bitmap = DecodeImageBytes(bytes);
    if (!bitmap) {
      log::error("home promotion: the icon of {} is not a picture ({} bytes)", package, bytes.size());
      return;
    }
    // Written even when the tile is gone by now; the next menu can then use the file.
    if (file) WriteIconFile(*file, bytes);
    homeAppAd* home = self.get();
    // The tile may have moved on to another package, and putIcon files the bitmap under the
    // current packageName_; without this comparison the icon would be stored under the wrong game.
    if (home && home->packageName_ == package) home->putIcon(*bitmap);
  });
}

void homeAppAd::putIcon(const Bitmap& bitmap) {
  Runtime::current().sprites().add(IconSprite(packageName_), bitmap);
  showIconSprite();
}

// The sprite must already be loaded: showIcon checks for it, and putIcon adds it first.
void homeAppAd::showIconSprite() {
  const std::string sprite = IconSprite(packageName_);
  if (Image* icon = ImageAt(object(), "mask/Image")) {
    icon->setSprite(sprite);
    // Only the tint is reset to white; the alpha is kept, because the fade loop may be part way
    // through when a downloaded icon arrives.
    icon->setColor({1, 1, 1, icon->alpha()});
  }
  // Until the GIF is in, the layer below shows the same icon, so the fade never uncovers
  // an empty square.
  if (Object* gif = object().find("mask/Gif")) {
    auto* player = gif->get<GifPlayer>();
    // No frames means that no GIF has loaded yet; once one has, its layer is left alone.
    if (!player || player->frameCount() == 0) {
      Image* still = gif->get<Image>();
      if (!still) still = gif->add<Image>();
      still->setSprite(sprite);
    }
  }
  reveal();
}

void homeAppAd::startFadeLoop() {
  Object* iconObject = object().find("mask/Image");
  Image* icon = iconObject ? iconObject->get<Image>() : nullptr;
  if (!icon) {
    log::error("home promotion: no picture at \"mask/Image\"");
    return;
  }
  // initGif can run more than once, so the old loop is stopped and the icon made opaque before a
  // new one starts; otherwise two loops would fight over the alpha.
  tween::KillTweensOf(*iconObject);
  icon->setAlpha(1);
  // One round lasts 11 seconds: 5 with the icon, 0.5 fading out, 5 with the GIF, 0.5 fading back
  // in.
  Sequence loop = tween::NewSequence(iconObject);
  loop.appendInterval(kShowSeconds)
      .append(tween::Fade(*icon, 0, kFadeSeconds).setEase(Ease::InOutSine))
      .appendInterval(kShowSeconds)
      .append(tween::Fade(*icon, 1, kFadeSeconds).setEase(Ease::InOutSine));
  loop.setLoops(-1);
}

void homeAppAd::reveal() {
  // showIconSprite can run again for the same tile; the entrance is played only the first time.
  if (revealed_) return;
  revealed_ = true;
  FadeGroup* group = object().get<FadeGroup>();
  if (!group) return;  // laid out visible
  group->setInteractable(true);
  group->setBlocksTouches(true);
  tween::Fade(*group, 1, 0.25f).setEase(Ease::OutQuad);
  // The laid-out scale is read before the tween changes it, so the tile grows from 80% to exactly
  // that size: from 0.8 to 1 for a scale of 1.
  Vec2 rest = object().rect().localScale();
  tween::Scale(object(), rest, 0.3f).setFrom(rest * 0.8f).setEase(Ease::OutBack);
}

void homeAppAd::onTap() {
  // Until initGif has picked a game there is no listing to open, so the tap is ignored.
  if (packageName_.empty()) return;
  newMoreGame::Application_link(packageName_, kMarketPackage);
}

}  // namespace promotion
