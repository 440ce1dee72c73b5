// Fuzzes the layout reader: the input is the text of a layout file, built into an object
// tree with every component type the game registers (each reads its values from the
// file) and with the game's own layouts available as includes, then thrown away.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/layout.h"
#include "platform/object.h"
#include "support/headless_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::HeadlessGame& game = fuzzing::HeadlessGame::instance();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<platform::Object> tree =
      platform::LayoutLibrary::Build(text, "UIScreens/FuzzInput", &game.runtime().layouts());
  return 0;
}
