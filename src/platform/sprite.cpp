#include "platform/sprite.h"

#include <filesystem>

#include "platform/log.h"
#include "platform/scene_changes.h"

namespace platform {

const Sprite& SpriteLibrary::add(const std::string& name, Bitmap bitmap, SpriteBorder border) {
  auto sprite = std::make_unique<Sprite>();
  sprite->name = name;
  sprite->bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
  sprite->border = border;
  sprite->id = nextId_++;
  missing_.erase(name);
  painters_.erase(name);
  auto& slot = sprites_[name];
  // Keep the old sprite alive for anything drawn this frame; ids differ so textures refresh.
  if (slot) retired_.push_back(std::move(slot));
  slot = std::move(sprite);
  SceneChanges::note();
  return *slot;
}

bool SpriteLibrary::remove(const std::string& name) {
  if (sprites_.erase(name) + painters_.erase(name) == 0) return false;
  SceneChanges::note();
  return true;
}

void SpriteLibrary::addPainted(const std::string& name, Paint paint, SpriteBorder border) {
  // A painted sprite of the same name stays drawable until this one is first looked up.
  if (auto it = sprites_.find(name); it != sprites_.end()) {
    retired_.push_back(std::move(it->second));
    sprites_.erase(it);
  }
  missing_.erase(name);
  painters_[name] = std::make_shared<PendingPaint>(std::move(paint), border);
  SceneChanges::note();  // what shows the old picture shows the new one next frame
}

const Sprite* SpriteLibrary::find(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second.get();
  if (auto p = painters_.find(name); p != painters_.end()) {
    std::shared_ptr<PendingPaint> painter = std::move(p->second);
    painters_.erase(p);
    return &add(name, painter->takeBitmap(), painter->border);
  }
  if (missing_.count(name)) return nullptr;
  if (loader_) {
    for (const auto& folder : folders_) {
      std::string path = folder + "/" + name + ".png";
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) continue;
      if (auto bitmap = loader_(path)) return &add(name, std::move(*bitmap));
      log::error("sprite file {} could not be read", path);
    }
  }
  log::warn("no sprite named \"{}\"", name);
  missing_[name] = true;
  return nullptr;
}

SpriteLibrary::~SpriteLibrary() {
  // Stop the painting thread before the painters it holds go.
  if (painting_.joinable()) {
    painting_.request_stop();
    painting_.join();
  }
}

void SpriteLibrary::paintAheadInBackground() {
  if (painting_.joinable()) return;  // one painting thread at a time, and only once
  std::vector<std::shared_ptr<PendingPaint>> waiting;
  waiting.reserve(painters_.size());
  for (auto& [name, painter] : painters_) waiting.push_back(painter);
  if (waiting.empty()) return;
  painting_ = std::jthread([waiting = std::move(waiting)](std::stop_token stop) mutable {
    for (auto& painter : waiting) {
      if (stop.stop_requested()) return;
      painter->paintAhead();
      painter.reset();  // a painter replaced meanwhile goes now, not with the whole list
    }
  });
}

Bitmap SpriteLibrary::PendingPaint::takeBitmap() {
  std::unique_lock lock(mutex_);
  if (state_ == State::Waiting) {
    state_ = State::Taken;
    lock.unlock();
    return paint_();
  }
  painted_.wait(lock, [this] { return state_ == State::Painted; });
  state_ = State::Taken;
  return std::move(bitmap_);
}

void SpriteLibrary::PendingPaint::paintAhead() {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Waiting) return;
    state_ = State::Painting;
  }
  Bitmap bitmap = paint_();
  {
    std::lock_guard lock(mutex_);
    bitmap_ = std::move(bitmap);
    state_ = State::Painted;
  }
  painted_.notify_all();
}

}  // namespace platform
