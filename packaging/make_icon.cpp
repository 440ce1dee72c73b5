// Paints the game's application icon (shell::art::PaintAppIcon). Writes one PNG per size
// in the icon-theme layout, `<out dir>/<size>x<size>/apps/blockpuzzle.png`, ready to be
// installed under share/icons/hicolor.
//
//   blockpuzzle-icon OUT_DIR SIZE...

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image_codec.h"
#include "shell/art/app_icon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const std::string outDir = argv[1];
  for (int i = 2; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "%s: icon size must lie between 16 and 1024, not '%s'\n", argv[0], argv[i]);
      return 2;
    }
    std::string path = outDir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/blockpuzzle.png";
    if (!platform::EncodePng(shell::art::PaintAppIcon(size), path)) return 1;
  }
  return 0;
}
