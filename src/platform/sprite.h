#pragma once
// Pictures. A Bitmap is straight-alpha RGBA8, rows top to bottom. A Sprite is a named
// bitmap with optional nine-slice borders (in pixels) for panels drawn at any size.
// The library finds sprites by name: registered in code, painted by a registered painter
// on first use (so start-up paints nothing the first screen does not show), or loaded on
// first use from "<folder>/<name>.png" in its search folders. The window also paints the
// waiting sprites ahead on a thread of its own (paintAheadInBackground), so that the frame
// that first shows one does not have to.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
  uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
  const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
  bool empty() const { return width <= 0 || height <= 0; }
};

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

struct Sprite {
  std::string name;
  std::shared_ptr<const Bitmap> bitmap;
  SpriteBorder border;
  uint64_t id = 0;  // unique for the run; backends key their textures by it
};

class SpriteLibrary {
 public:
  using FileLoader = std::function<std::optional<Bitmap>(const std::string& path)>;

  using Paint = std::function<Bitmap()>;

  // Registers (or replaces) a sprite.
  const Sprite& add(const std::string& name, Bitmap bitmap, SpriteBorder border = {});
  // Registers (or replaces) a sprite painted the first time it is looked up. The painter
  // must give the same pixels whenever it runs.
  void addPainted(const std::string& name, Paint paint, SpriteBorder border = {});
  // Finds a sprite by name, painting it or loading it from the search folders on first use.
  // Returns null (and logs once) when there is no such sprite.
  const Sprite* find(const std::string& name);
  bool contains(const std::string& name) const { return sprites_.count(name) != 0 || painters_.count(name) != 0; }
  // Forgets a sprite made in code (true when there was one), e.g. the frames of a GIF that
  // left the screen. Draw lists are rebuilt every frame; call it from game code, never
  // while a draw list that shows the sprite is still to be drawn.
  bool remove(const std::string& name);
  void addSearchFolder(std::string folder) { folders_.push_back(std::move(folder)); }
  void setFileLoader(FileLoader loader) { loader_ = std::move(loader); }
  // Sprites registered, painted or not yet.
  size_t size() const { return sprites_.size() + painters_.size(); }

  // Paints every sprite still waiting for its first use on a thread of its own, in the order
  // of their names. A lookup of one the thread has not reached yet paints it at once, as
  // without the thread; one the thread is painting is waited for. Painters must therefore be
  // safe to run on another thread (they paint into their own bitmap). Calling it again while
  // the thread runs does nothing; the thread ends when it has painted them all or when the
  // library goes.
  void paintAheadInBackground();

  SpriteLibrary() = default;
  ~SpriteLibrary();
  SpriteLibrary(const SpriteLibrary&) = delete;
  SpriteLibrary& operator=(const SpriteLibrary&) = delete;

 private:
  // One registered painter, painted by whichever of the main thread and the painting thread
  // claims it first.
  class PendingPaint {
   public:
    PendingPaint(Paint paint, SpriteBorder spriteBorder) : border(spriteBorder), paint_(std::move(paint)) {}
    // Paints it here unless the painting thread has it; in that case waits for its result.
    Bitmap takeBitmap();
    // On the painting thread: paints it unless a lookup already took it.
    void paintAhead();
    const SpriteBorder border;

   private:
    enum class State { Waiting, Painting, Painted, Taken };
    Paint paint_;
    std::mutex mutex_;
    std::condition_variable painted_;
    State state_ = State::Waiting;
    Bitmap bitmap_;
  };

  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::map<std::string, std::shared_ptr<PendingPaint>> painters_;  // not painted yet
  std::jthread painting_;
  std::map<std::string, bool> missing_;
  std::vector<std::unique_ptr<Sprite>> retired_;
  std::vector<std::string> folders_;
  FileLoader loader_;
  uint64_t nextId_ = 1;
};

}  // namespace platform
