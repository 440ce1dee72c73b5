#pragma once
// The demo promotion catalogue the local server publishes: a few made-up games of our own,
// the catalogue XML that lists them, and their generated pictures (square icon, wide banner,
// small animated GIF) in the block colours. Everything is made from fixed tables, so the
// same request always gives the same bytes.

#include <string>
#include <string_view>
#include <vector>

namespace profile_server {

inline constexpr int kDemoIconSize = 128;
inline constexpr int kDemoBannerWidth = 600;
inline constexpr int kDemoBannerHeight = 200;
inline constexpr int kDemoGifSize = 96;
inline constexpr int kDemoGifFrames = 8;

struct DemoGame {
  std::string slug;   // "tilegarden": package "com.example.<slug>", media "icons/<slug>.png", ...
  std::string title;  // "Tile Garden"
  std::string info;   // one sentence
  int colour;         // index into the block colours
  std::vector<std::string> shape;  // rows of '#' and '.', the piece drawn on its pictures
};

const std::vector<DemoGame>& DemoGames();
// The game with this slug, or null.
const DemoGame* FindDemoGame(std::string_view slug);

// The catalogue document: "giftList" with one entry per demo game.
std::string DemoCatalogueXml();

// Pictures; empty (and the reason in `error`) when encoding failed.
std::string DemoIconPng(const DemoGame& game, std::string* error = nullptr);
std::string DemoBannerPng(const DemoGame& game, std::string* error = nullptr);
std::string DemoGif(const DemoGame& game, std::string* error = nullptr);

}  // namespace profile_server
