// Fuzzes the GIF player with the bytes of a cached promotion GIF: the file is decoded,
// shown on an image and played for a few seconds of frames, then replaced by the next
// input's, as a promotion panel does when it shows another game.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/widgets/gif_player.h"
#include "support/headless_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::Runtime* runtime = [] {
    fuzzing::QuietEnvironment();
    return new platform::Runtime();
  }();
  static platform::GifPlayer* player = platform::Object::Create("Promotion")->add<platform::GifPlayer>();

  const std::vector<uint8_t> bytes(data, data + size);
  if (player->loadBytes(bytes)) {
    // A player that took the file has something to show.
    if (player->frameCount() == 0) __builtin_trap();
    player->play();
    for (int i = 0; i < 8; ++i) runtime->step(0.1f);
  }
  return 0;
}
