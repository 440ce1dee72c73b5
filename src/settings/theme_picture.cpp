/*
 * Turns layout entries into sprite-and-tint pairs and puts them on image widgets. Callers pick an
 * entry by its position, so an entry skipped while loading shifts the ones behind it.
 */
#include "settings/theme_picture.h"

#include "platform/log.h"
#include "platform/properties.h"
#include "platform/widgets/image.h"

namespace settings {

std::vector<ThemePicture> LoadPictures(const platform::Properties& props, const std::string& key) {
  std::vector<ThemePicture> out;
  for (const platform::Properties& p : props.groups(key)) {
    ThemePicture picture;
    picture.sprite = p.text("sprite");
    if (picture.sprite.empty()) {
      platform::log::error("theme picture in \"{}\" has no sprite; skipped", key);
      continue;
    }
    if (p.has("color")) picture.color = p.color("color");
    out.push_back(std::move(picture));
  }
  return out;
}

void ShowPicture(platform::Image& image, const ThemePicture& picture) {
  image.setSprite(picture.sprite);
  if (picture.color) image.setColor(*picture.color);
}

void ShowPictureOfTwo(platform::Image* image, const std::vector<ThemePicture>& pictures, int i) {
  // When one of two entries was dropped, the size test fails and the image stays as it is, so the
  // remaining picture never shows under the wrong index.
  if (image && pictures.size() == 2 && (i == 0 || i == 1)) ShowPicture(*image, pictures[size_t(i)]);
}

}  // namespace settings
