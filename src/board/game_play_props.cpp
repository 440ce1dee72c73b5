// The scissor and reset props on the gameplay screen: the scissor cuts a chosen tray
// piece down to one cell, the reset deals three new pieces; each use spends a stored unit,
// and a prop with none left opens the shop on its props page.

#include <string>

#include "board/block.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/amounts.h"
#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"

namespace board {

using platform::Object;
namespace keys = persistence::keys;

namespace {

// The badge shows the count; its sibling "img_add" shows instead when there is none.
void ShowCount(platform::Text* badge, int count) {
  if (!badge) return;
  Object& o = badge->object();
  Object* add = o.parent() ? o.parent()->find("img_add") : nullptr;
  o.setActive(count > 0);
  if (add) add->setActive(count <= 0);
  if (count > 0) badge->setText(std::to_string(count));
}

// Every cell image of a tray piece (the children of its first child).
std::vector<platform::Image*> PieceCells(Object* piece) {
  std::vector<platform::Image*> cells;
  if (!piece || piece->childCount() == 0) return cells;
  Object* container = piece->child(0);
  for (size_t i = 0; i < container->childCount(); ++i)
    if (auto* img = container->child(i)->get<platform::Image>()) cells.push_back(img);
  return cells;
}

}  // namespace

void GamePlay::checkPropsNum() {
  if (GamePlayMode() == shell::GameMode::Begin || object().name() == "GamePlay_help") return;
  ShowCount(scissorPropText.get(), persistence::GetAmount(keys::currentCountScissor));
  ShowCount(resetPropText.get(), persistence::GetAmount(keys::currentCountReset));
}

void GamePlay::scissorAction() {
  shell::AudioManager::instance().PlayButtonClick();
  if (maskOfScissor && maskOfScissor->activeSelf()) return cancelMaskOfScissor();
  if (persistence::GetAmount(keys::currentCountScissor) <= 0) return openShop(0);
  BlockTrayManager* tray = BlockTrayManager::instance;
  if (maskOfScissor) maskOfScissor->setActive(true);
  if (Object* layout = chooseLayout.get()) {
    layout->setActive(true);
    layout->setAsLastSibling();
    // Each choice button lies over its tray slot, wherever the tray sits; only a slot that
    // holds a piece offers one.
    for (int i = 0; i < 3 && tray; ++i)
      if (Object* button = layout->find("choose" + std::to_string(i)); button && tray->Slot(i)) {
        button->rect().setCanvasPosition(tray->Slot(i)->rect().canvasPosition());
        button->setActive(tray->PieceInSlot(i) != nullptr);
      }
  }
  isOnScissor = true;
  for (int i = 0; i < 3 && tray; ++i) {
    auto cells = PieceCells(tray->PieceInSlot(i));
    if (cells.empty()) continue;
    saveBlockopacity[size_t(i)] = cells.front()->color();
    for (auto* c : cells) c->setColor(platform::Color::White());
  }
}

void GamePlay::chooseScissorObj(const std::string& buttonName) {
  int slot = buttonName == "choose1" ? 1 : buttonName == "choose2" ? 2 : 0;
  BlockTrayManager* tray = BlockTrayManager::instance;
  Object* slotObject = tray ? tray->Slot(slot) : nullptr;
  Object* old = tray ? tray->PieceInSlot(slot) : nullptr;
  if (!slotObject || !old || !game().scissor(slot)) return;
  platform::Analytics().use("propScissor", 1, 100);
  shell::AudioManager::instance().PlayOneShot(SFX_Scissor);

  Object* piece = nullptr;
  if (Object* templ = oneBlockTemplate.get()) {
    piece = Object::Instantiate(*templ, slotObject);
    piece->rect().setAnchoredPosition({0, 0});
    piece->rect().setLocalScale(platform::Vec2{0.6f, 0.6f});
    if (auto* block = piece->get<Block>()) block->ResetScaling();
  }
  platform::Vec2 at = old->rect().canvasPosition();
  old->setParent(&platform::Runtime::current().root());  // out of the slot at once
  old->setActive(false);
  Object::Destroy(old);
  if (Object* effect = effectScissor.get(); effect && chooseLayout && chooseLayout->parent()) {
    Object* cut = Object::Instantiate(*effect, chooseLayout->parent());
    cut->rect().setCanvasPosition(at + platform::Vec2{0, 55});
    cut->setActive(true);
    Object::Destroy(cut, 1.5f);
  }
  if (piece) piece->setActive(true);
  cancelMaskOfScissor();
  const int left = persistence::AddAmount(keys::currentCountScissor, -1);
  ShowCount(scissorPropText.get(), left);
  SaveAfterProp();
}

void GamePlay::cancelMaskOfScissor() {
  isOnScissor = false;
  if (Object* layout = chooseLayout.get()) layout->setActive(false);
  if (Object* mask = maskOfScissor.get()) mask->setActive(false);
  BlockTrayManager* tray = BlockTrayManager::instance;
  for (int i = 0; i < 3 && tray; ++i)
    for (auto* c : PieceCells(tray->PieceInSlot(i))) c->setColor(saveBlockopacity[size_t(i)]);
}

void GamePlay::resetAction() {
  float now = platform::Runtime::current().unscaledTime();
  if (lastTimeToReset >= 0 && now - lastTimeToReset <= 0.8f) return;
  lastTimeToReset = now;
  shell::AudioManager::instance().PlayButtonClick();
  const int count = persistence::GetAmount(keys::currentCountReset);
  if (count > 0) {
    platform::Analytics().use("propReset", 1, 100);
    ShowCount(resetPropText.get(), count - 1);
    // The unit is spent with the new deal, in the same save: a game that ends during the
    // fade keeps both its old pieces and its unit.
    if (auto* tray = BlockTrayManager::instance)
      tray->ResetGameBlock([] { persistence::AddAmount(keys::currentCountReset, -1); });
    return;
  }
  openShop(1);
}

void GamePlay::openShop(float normalizedPosition) {
  if (!shop) {
    Object* screen = &object();
    shop = screen->parent() ? screen->parent()->find("Shop") : nullptr;
  }
  Object* s = shop.get();
  if (!s) {
    platform::log::error("the shop is not there; props cannot be bought now");
    return;
  }
  s->setActive(true);
  s->setAsLastSibling();
  if (Object* content = s->find("content")) {
    platform::Vec2 rest = content->rect().localPosition();
    if (auto* group = content->get<platform::FadeGroup>()) {
      group->setAlpha(0);
      platform::tween::Fade(*group, 1, 0.6f);
    }
    platform::tween::Move(*content, rest, 0.6f).setFrom(rest + platform::Vec2{0, 300});
  }
  Object* props = s->find("content/scroll_props");
  if (props && !props->activeSelf() && hooks.changePartsOfShop) hooks.changePartsOfShop();
  if (props)
    if (auto* scroll = props->get<platform::ScrollView>()) scroll->setNormalizedPosition({0, normalizedPosition});
}

}  // namespace board
