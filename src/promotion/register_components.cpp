/*
 * Adds the promotion component types to the platform's shared registry, each under a text name.
 */
#include "promotion/register_components.h"

#include "platform/component_registry.h"
#include "promotion/home_app_ad.h"
#include "promotion/more_game_panel.h"
#include "promotion/new_more_game.h"
#include "promotion/parse_xml.h"
#include "promotion/text_roll.h"

namespace promotion {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  // For ParseXML, newMoreGame and MoreGamePanel the text equals what typeName() returns, so a
  // rename touches both places.
  registry.add<ParseXML>("ParseXML");
  registry.add<newMoreGame>("newMoreGame");
  registry.add<homeAppAd>("homeAppAd");
  registry.add<MoreGamePanel>("MoreGamePanel");
  registry.add<mTextRoll>("mTextRoll");
}

}  // namespace promotion
