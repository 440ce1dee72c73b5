#pragma once
// A picture that a themed widget shows for one theme: a sprite, optionally with its tint.
// Layouts write it as {"sprite": "ui/panel", "color": "#FFFFFF"}.

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {
class Image;
class Properties;
}  // namespace platform

namespace settings {

struct ThemePicture {
  std::string sprite;
  std::optional<platform::Color> color;  // the image keeps its tint without one
};

// The list under `key`; entries without a sprite are logged and skipped.
std::vector<ThemePicture> LoadPictures(const platform::Properties& props, const std::string& key);
// Shows `picture` on `image` (sprite, and tint when the picture has one).
void ShowPicture(platform::Image& image, const ThemePicture& picture);
// Shows pictures[i] when there are exactly two pictures and the image exists.
void ShowPictureOfTwo(platform::Image* image, const std::vector<ThemePicture>& pictures, int i);

}  // namespace settings
