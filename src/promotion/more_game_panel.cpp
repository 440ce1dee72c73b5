#include "promotion/more_game_panel.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "platform/widgets/window_transition.h"
#include "promotion/new_more_game.h"
#include "promotion/parse_xml.h"
#include "shell/audio_manager.h"

namespace promotion {

using namespace platform;

namespace {

constexpr float kTileStep = 200;  // layout units between tiles, across and down
constexpr int kPerRow = 3;
constexpr int kEntriesWithoutScrolling = 8;  // a catalogue this long fits without scrolling
constexpr int kRowsInLayout = 3;             // the rows the layout's viewport holds

}  // namespace

void MoreGamePanel::load(const Properties& props) {
  if (Object* o = props.object("content")) content = o;
  if (Object* o = props.object("scrollView"))
    if (auto* s = o->get<ScrollView>()) scrollView = s;
  if (Object* o = props.object("item")) item = o;
  if (Object* o = props.object("mReturnBtn")) mReturnBtn = o;
  if (Object* o = props.object("empty")) empty = o;
}

void MoreGamePanel::Start() {
  AutoFit();
  if (Object* back = mReturnBtn.get())
    if (auto* button = back->get<Button>())
      button->addListener([this] {
        shell::AudioManager::instance().PlayButtonClick();
        // Leaves with the panel's own animation when it has one; destroyed either way.
        if (!WindowTransition::PlayRemoval(object())) Object::Destroy(&object());
      });
}

void MoreGamePanel::AutoFit() {
  if (!content) content = object().find("Scroll View/Viewport/Content");
  if (!scrollView)
    if (Object* s = object().find("Scroll View")) scrollView = s->get<ScrollView>();
  if (ParseXML* found = ParseXML::Find()) {
    mParseXML = found;
  } else {
    log::error("more games: no catalogue on \"Canvas\"");
  }
  ParseXML* parse = mParseXML.get();
  Object* grid = content.get();
  Object* tile = item.get();
  if (!grid || !tile) {
    log::error("more games: the panel has no {}", grid ? "tile template" : "content");
    return;
  }

  const int all = parse ? parse->GetDicXMLCount() : 0;
  if (ScrollView* scroll = scrollView.get()) scroll->setVertical(all > kEntriesWithoutScrolling);
  const int tiles = parse ? parse->GetDicXMLCount_noExist() : 0;
  if (Object* note = empty.get()) note->setActive(tiles == 0);
  if (!parse) return;

  const Vec2 origin = tile->rect().localPosition();
  const auto& notInstalled = parse->GetDicXMLList_noExist();
  for (int i = 0; i < int(notInstalled.size()); ++i) {
    Object* copy = Object::Instantiate(*tile, grid);
    copy->rect().setLocalPosition(origin + Vec2{kTileStep * float(i % kPerRow), -kTileStep * float(i / kPerRow)});
    copy->setActive(true);
    fill(*copy, notInstalled[size_t(i)]);
  }

  // The height follows all entries of the catalogue, the tiles only the games not installed.
  if (all > kEntriesWithoutScrolling)
    grid->rect().setSizeDelta(grid->rect().sizeDelta() + Vec2{0, kTileStep * float(all / kPerRow) - 400});
  else
    fitCardToRows(std::max(1, (tiles + kPerRow - 1) / kPerRow));
}

void MoreGamePanel::fitCardToRows(int rows) {
  Object* view = scrollView ? &scrollView->object() : object().find("Scroll View");
  Object* card = view ? view->parent() : nullptr;
  if (!card || rows >= kRowsInLayout) return;
  const float cut = kTileStep * float(kRowsInLayout - rows);
  const float cardHeight = card->rect().size().y, viewY = view->rect().localPosition().y;
  for (size_t i = 0; i < card->childCount(); ++i) {
    Object& part = *card->child(i);
    RectTransform& r = part.rect();
    if (&part == view || r.size().y >= cardHeight) {
      // The viewport keeps its centre; the card's picture and shadow shrink with the card.
      r.setSize(r.size() - Vec2{0, cut});
    } else if (r.localPosition().y > viewY) {
      // The title, its line, the divider and the close button keep their place at the top.
      r.setLocalPosition(r.localPosition() - Vec2{0, cut / 2});
    }
  }
  card->rect().setSize(card->rect().size() - Vec2{0, cut});
  if (Object* grid = content.get()) grid->rect().setSize(grid->rect().size() - Vec2{0, cut});
}

void MoreGamePanel::fill(Object& tile, const std::string& packageName) {
  ParseXML* parse = mParseXML.get();
  Object* icon = tile.find("image");
  if (icon) {
    if (auto* picture = icon->get<Image>()) {
      Weak<Image> shown(picture);
      // The icon sits over the tile's own well; it shows once its picture is in.
      parse->DownLoadImage(picture, packageName, "icon_imagePath", [shown] {
        if (Image* p = shown.get()) p->setColor(Color::White());
      });
    }
    Button* button = icon->get<Button>();
    if (!button) button = icon->add<Button>();
    button->addListener([this, packageName] { OnClick(packageName, kMarketPackage); });
  }
  if (Object* label = tile.find("Text"))
    if (auto* text = label->get<Text>()) text->setText(parse->GetDataFormDic(packageName, "title").value_or(""));
}

void MoreGamePanel::OnClick(const std::string& apkName, const std::string& marketPkg) {
  const std::string market = marketPkg.empty() ? kMarketPackage : marketPkg;
  log::info("点击成功：" + apkName + "/" + market);
  newMoreGame::Application_link(apkName, market);
}

}  // namespace promotion
