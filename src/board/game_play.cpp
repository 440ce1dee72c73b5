#include "board/game_play.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/text.h"

namespace board {

using platform::Object;

GamePlay* GamePlay::instance = nullptr;

void GamePlay::load(const platform::Properties& props) {
  blockSprites = props.texts("blockSprites");
  blockImage = props.text("blockImage", blockImage);
  dynamiteImage = props.text("dynamiteImage", dynamiteImage);
  upcomingBlockFillMode = UpcomingBlockFillMode(std::clamp(props.integer("upcomingBlockFillMode", 0), 0, 1));
  if (Object* o = props.object("txtScore")) txtScore = o->get<platform::Text>();
  if (Object* o = props.object("txtBestScore")) txtBestScore = o->get<platform::Text>();
  BombEffect.clear();
  for (Object* o : props.objects("BombEffect")) BombEffect.push_back(o);
  auto lines = [](const platform::Properties& p, const char* key) {
    std::vector<RowColumnData> out;
    for (const auto& g : p.groups(key))
      out.push_back({g.integer("RowStartIndex"), g.integer("AddtoRow"), g.integer("columnStartIndex"),
                     g.integer("AddtoColumn"), g.integer("rowLastElement", 8), g.integer("columnLastElement", 8)});
    return out;
  };
  column1List = lines(props, "column1List");
  column2List = lines(props, "column2List");
}

void GamePlay::Awake() {
  // A newer gameplay screen takes over; the older one goes.
  if (instance && instance != this) {
    Object* old = &instance->object();
    while (old->parent() && old->parent()->parent()) old = old->parent();
    Object::Destroy(old);
  }
  instance = this;
}

void GamePlay::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int GamePlay::SpriteIndex(const std::string& sprite) const {
  auto it = std::find(blockSprites.begin(), blockSprites.end(), sprite);
  return it == blockSprites.end() ? -1 : int(it - blockSprites.begin());
}

void GamePlay::RestartTimer(int seconds) { TimerValue = seconds; }

void GamePlay::ShowScore() {
  if (auto* t = txtScore.get()) t->setText(std::to_string(Score));
  if (auto* t = txtBestScore.get()) t->setText(std::to_string(BestScore));
}

}  // namespace board
