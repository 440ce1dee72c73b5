/*
 * Hands store requests to the platform's listing service and picks catalogue entries to show. A
 * pick goes through a weakly held catalogue that is looked up again whenever the handle is null,
 * so it does not depend on Start having found one. The title is written at once, while the picture
 * may follow later.
 */
#include "promotion/new_more_game.h"

#include <vector>

#include "platform/log.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/services/store_listing.h"
#include "platform/widgets/text.h"
#include "promotion/parse_xml.h"

namespace promotion {

platform::Weak<newMoreGame> newMoreGame::instance;

void newMoreGame::Application_link(const std::string& appPkg, const std::string& marketPkg, const std::string&) {
  platform::Store().openListing(appPkg, marketPkg);
}

void newMoreGame::load(const platform::Properties& props) {
  IsRandomShow = props.boolean("IsRandomShow", IsRandomShow);
  NoRandomNumber = props.integer("NoRandomNumber", NoRandomNumber);
}

void newMoreGame::Awake() { instance = this; }

void newMoreGame::Start() { catalogue(); }

void newMoreGame::OnDestroy() {
  // Clears the handle only while it still points here, so a component whose Awake ran later keeps
  // its own registration.
  if (instance.get() == this) instance.reset();
}

ParseXML* newMoreGame::catalogue() {
  if (!mParseXML) {
    mParseXML = ParseXML::Find();
    if (!mParseXML) platform::log::error("store link: no catalogue on \"Canvas\"");
  }
  return mParseXML.get();
}

std::string newMoreGame::ShowOneAdInfo(platform::Image* image, platform::Text* title, std::function<void()> callback) {
  ParseXML* parse = catalogue();
  if (!parse) return {};
  const std::vector<std::string>& list = parse->GetDicXMLList();
  if (list.empty()) {
    platform::log::info("store link: the catalogue has no entry to show");
    return {};
  }

  std::string package;
  if (IsRandomShow) {
    package = list[size_t(platform::Runtime::current().random().range(0, int(list.size())))];
  } else {
    // The position can come from the properties or outlast a longer list, so it is checked before
    // use. With 3 entries the picks go 0, 1, 2; then 3 is out of range and restarts at 0.
    if (NoRandomNumber < 0 || NoRandomNumber >= int(list.size())) NoRandomNumber = 0;
    package = list[size_t(NoRandomNumber)];
    ++NoRandomNumber;
  }

  if (image) parse->DownLoadImage(image, package, "icon_imagePath", std::move(callback));
  if (title) title->setText(parse->GetDataFormDic(package, "title").value_or(""));
  return package;
}

}  // namespace promotion
