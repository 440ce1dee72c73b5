/*
 * Plays named clips through SDL_mixer, with one reserved channel for looping music and a group of
 * channels for effects. The constructor opens the device and records the format it got;
 * registerClip converts samples to that format, while files are loaded by the first play call that
 * needs them. Both kinds end up in one map keyed by name. When the device fails to open, the calls
 * only keep track of which music was asked for.
 */
#include "platform/sdl/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/log.h"

namespace platform {
namespace {

constexpr int kMusicChannel = 0;
constexpr int kEffectChannels = 15;
constexpr int kEffectGroup = 1;
constexpr int kClipRate = 44100;

// Clamps after the caller has multiplied in the master volume, so 0.5 gives 64 of the mixer's 128
// and anything above 1 gives 128.
int MixerVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(std::vector<std::string> soundsFolders) : folders_(std::move(soundsFolders)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn("no audio ({}); the game runs silent", SDL_GetError());
    return;
  }
  // No format changes allowed: the mix stays in the clips' format and SDL converts it for
  // the device, instead of every clip being held widened to the device's (often float
  // stereo, four times the size).
  if (Mix_OpenAudioDevice(kClipRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
    log::warn("no audio device ({}); the game runs silent", Mix_GetError());
    // open_ is still false here, so the destructor will return early; the subsystem has to be
    // released now.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_Init(MIX_INIT_OGG);
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  Mix_AllocateChannels(1 + kEffectChannels);
  Mix_ReserveChannels(1);  // the music channel is never picked for an effect
  Mix_GroupChannels(1, kEffectChannels, kEffectGroup);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  // Chunks are freed while the mixer is still open, and before clips_.clear() releases the sample
  // buffers they point into.
  for (auto& [name, c] : clips_)
    if (c->chunk) Mix_FreeChunk(c->chunk);
  clips_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::registerClip(const std::string& name, std::vector<int16_t> samples) {
  if (!open_) return;
  if (samples.empty()) {
    log::warn("sound '{}' has no samples", name);
    return;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, kClipRate, format_, Uint8(channels_), frequency_) < 0) {
    log::error("cannot convert sound '{}' for the audio device: {}", name, SDL_GetError());
    return;
  }
  auto c = std::make_unique<Clip>();
  size_t bytes = samples.size() * sizeof(int16_t);
  // SDL converts in place and may need more room than the input on the way, so the buffer is
  // len_mult times the source size.
  c->pcm.resize(bytes * size_t(cvt.len_mult));
  std::memcpy(c->pcm.data(), samples.data(), bytes);
  cvt.buf = c->pcm.data();
  cvt.len = int(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    log::error("cannot convert sound '{}' for the audio device: {}", name, SDL_GetError());
    return;
  }
  c->pcm.resize(cvt.needed ? size_t(cvt.len_cvt) : bytes);  // shrinking keeps the buffer in place
  // The mixer does not copy these bytes, so the Clip must keep pcm alive and unmoved as long as
  // the chunk exists.
  c->chunk = Mix_QuickLoad_RAW(c->pcm.data(), Uint32(c->pcm.size()));
  if (!c->chunk) {
    log::error("cannot make sound '{}': {}", name, Mix_GetError());
    return;
  }
  // Reached only once the new chunk exists, so a failed registration leaves the old clip usable.
  // The old chunk goes before the assignment below destroys its samples.
  if (auto old = clips_.find(name); old != clips_.end() && old->second->chunk) {
    Mix_FreeChunk(old->second->chunk);  // also stops it where it plays
    if (name == music_) music_.clear();
  }
  clips_[name] = std::move(c);
  missing_.erase(name);
}

Mix_Chunk* SdlAudio::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second->chunk;
  if (missing_.count(name)) return nullptr;
  bool found = false;
  for (const std::string& folder : folders_) {
    for (const char* ext : {".wav", ".ogg"}) {
      std::string path = folder + "/" + name + ext;
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) continue;
      found = true;
      Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
      if (!chunk) {
        log::error("cannot load sound {}: {}", path, Mix_GetError());
        // An unreadable file does not end the search: the other extension and later folders are
        // still tried.
        continue;
      }
      auto c = std::make_unique<Clip>();
      c->chunk = chunk;
      clips_[name] = std::move(c);
      return chunk;
    }
  }
  if (!found) {
    std::string where;
    for (const std::string& folder : folders_) where += (where.empty() ? "" : ", ") + folder;
    log::error("sound '{}' not found in {}", name, where);
  }
  missing_.insert(name);  // asked for again, it stays silent without a new log line
  return nullptr;
}

void SdlAudio::playClip(const std::string& name, float volume) {
  if (!open_) return;
  Mix_Chunk* chunk = clip(name);
  if (!chunk) return;
  int channel = Mix_GroupAvailable(kEffectGroup);
  // With all 15 effect channels busy, the one that started longest ago is reused.
  if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
  if (channel < 0) return;
  Mix_Volume(channel, MixerVolume(volume * master_));
  Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudio::playMusic(const std::string& name, float volume) {
  if (!open_) {
    // Remembering the name lets musicPlaying() answer true without a device, until stopMusic().
    music_ = name;
    return;
  }
  if (name == music_ && Mix_Playing(kMusicChannel)) {
    Mix_Volume(kMusicChannel, MixerVolume(volume * master_));  // already looping: only the volume changes
    return;
  }
  Mix_Chunk* chunk = clip(name);
  if (!chunk) {
    // A clip that cannot be found also ends the previous music.
    stopMusic();
    return;
  }
  Mix_Volume(kMusicChannel, MixerVolume(volume * master_));
  if (Mix_PlayChannel(kMusicChannel, chunk, -1) < 0) {
    log::error("cannot play music '{}': {}", name, Mix_GetError());
    music_.clear();
    return;
  }
  music_ = name;
}

void SdlAudio::stopMusic() {
  music_.clear();
  if (open_) Mix_HaltChannel(kMusicChannel);
}

bool SdlAudio::musicPlaying() const {
  if (music_.empty()) return false;
  return !open_ || Mix_Playing(kMusicChannel) != 0;
}

}  // namespace platform
