#pragma once
// PNG encoding of the server's generated pictures into memory (SDL2_image).

#include <cstdint>
#include <string>

namespace profile_server {

// The PNG bytes of a straight-alpha RGBA picture; "" (and the reason in `error`) on failure.
std::string PngBytes(const std::uint8_t* rgba, int width, int height, std::string* error);

}  // namespace profile_server
