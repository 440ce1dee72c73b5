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
  painters_[name] = PendingPaint{std::move(paint), border};
  SceneChanges::note();  // what shows the old picture shows the new one next frame
}

const Sprite* SpriteLibrary::find(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second.get();
  if (auto p = painters_.find(name); p != painters_.end()) {
    PendingPaint painter = std::move(p->second);
    painters_.erase(p);
    return &add(name, painter.paint(), painter.border);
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

}  // namespace platform
