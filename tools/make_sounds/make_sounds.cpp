// Renders the game's sounds (shell::art::MakeStandardSounds) into WAV files at build time, so the
// game loads each one on first use instead of synthesizing them all before its window opens.
// Writes `<out dir>/<name>.wav` for every clip and the music loop, then `<out dir>/made`,
// which the build uses as its stamp.
//
//   blockpuzzle-sounds OUT_DIR

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/synth/wav_file.h"
#include "shell/art/standard_sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: blockpuzzle-sounds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "blockpuzzle-sounds: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& [name, samples] : shell::art::MakeStandardSounds())
    if (!platform::WriteWavFile((out / (name + ".wav")).string(), samples)) return 1;
  std::ofstream(out / "made") << "every sound of shell::art::MakeStandardSounds\n";
  return 0;
}
