#pragma once
// Plays an animated GIF on the object's Image (added when missing).
//
// loadBytes() decodes the whole file at once (giflib) into one straight-alpha RGBA picture
// per frame, composited as browsers do: each frame is drawn over the canvas left by the
// previous one after that one's disposal (keep, clear its rectangle to transparent, or
// restore what was there before it), and its transparent colour lets the canvas show
// through. The background colour of the file is ignored (cleared means transparent).
//
// Frames are shown for their own delay (1/100 s in the file; 0 or 1 means 0.1 s as in
// browsers) and loop for ever. The animation runs on unscaled time, so a paused game
// does not stop it.
//
// The frames are sprites of the runtime's SpriteLibrary named "gif/<player>/<frame>",
// unique per player; the Image is switched between them. A new load and the player's end
// remove them again, so long runs keep only the GIFs that are on screen.
//
// Limits against hostile files: the canvas and every frame at most kGifMaxSide pixels a
// side, at most kGifMaxFrames frames and kGifMaxTotalPixels canvas pixels over all frames;
// frames past the last two limits are dropped (with a warning), a canvas or a frame that is
// too big is refused. Decoding runs on the main thread: meant for small promotion GIFs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/sprite.h"

namespace platform {

class Image;

struct GifFrame {
  Bitmap picture;       // the whole canvas after this frame was drawn
  float seconds = 0.1f;  // how long it stays
};

struct GifAnimation {
  int width = 0, height = 0;
  std::vector<GifFrame> frames;
};

inline constexpr int kGifMaxSide = 1024;
inline constexpr size_t kGifMaxFrames = 300;
inline constexpr size_t kGifMaxTotalPixels = size_t(16) * 1024 * 1024;  // 64 MB of RGBA

// Decodes a GIF file. Nothing (and `error` says why) when the data is not a GIF, is
// damaged before the end of its first frame, or is too big. A file that ends without its
// trailer after whole frames keeps those frames.
std::optional<GifAnimation> DecodeGif(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

class GifPlayer : public Component {
 public:
  GifPlayer();
  ~GifPlayer() override;  // removes the frames from the SpriteLibrary
  const char* typeName() const override { return "GifPlayer"; }

  // Shows the first frame of the GIF in `bytes` (and goes on playing if it was playing).
  // False, with a log line, when the data does not decode; what was shown stays.
  bool loadBytes(const std::vector<uint8_t>& bytes);
  // Starts (or goes on) from the frame shown; stop() keeps the frame shown.
  void play();
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  int frameCount() const { return int(frames_.size()); }
  int currentFrame() const { return current_; }
  // The GIF's canvas in pixels (0 x 0 before a load).
  int width() const { return width_; }
  int height() const { return height_; }
  // Sprite name of a frame (empty when out of range).
  std::string frameSprite(int index) const;
  // Seconds a frame stays (0 when out of range).
  float frameSeconds(int index) const;

  void Awake() override;
  void Update(float dt) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  Image& image();
  void showFrame(int index);
  void removeSprites();
  void takeFrames(GifAnimation animation);

  std::string spritePrefix_;
  int width_ = 0, height_ = 0;
  std::vector<float> frames_;  // seconds per frame; the pictures live in the SpriteLibrary
  int current_ = 0;
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace platform
