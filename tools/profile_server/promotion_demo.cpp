/*
 * Turns a fixed table of made-up games into a catalogue document and finished picture files, all
 * held in memory as strings. Each picture is painted on a Canvas, background first and blocks on
 * top, because a later put replaces an earlier one. Icons and banners then pass through EncodePng,
 * which turns the coverage flags into alpha. The GIF instead gathers the colours of its frames
 * into one shared table and is written through giflib. A picture that cannot be encoded comes back
 * as an empty string.
 */
#include "profile_server/promotion_demo.h"

#include "profile_server/block_art.h"
#include "profile_server/png_bytes.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace profile_server {

namespace {

// The night background of the banners.
constexpr Rgb kNight = {0x1B, 0x1D, 0x2A};

// The index wraps round the table, so callers may add an offset to a game's colour without
// checking the table's size.
Rgb Colour(int index) { return kBlockColours[static_cast<size_t>(index) % kBlockColours.size()]; }

// A picture being drawn: RGB with a coverage flag per pixel (uncovered pixels stay
// transparent in a PNG).
struct Canvas {
  // `covered` takes its length from `pixels`, so `pixels` must stay declared before it: members
  // are initialised in declaration order.
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h), covered(pixels.size(), false) {}
  void put(int x, int y, Rgb c) {
    // Pixels outside the canvas are dropped, so a block may hang over an edge and is simply cut
    // off there.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = static_cast<size_t>(y) * width + x;
    pixels[i] = c;
    covered[i] = true;
  }
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  int width, height;
  std::vector<Rgb> pixels;
  std::vector<bool> covered;
};

// One block of the board: rounded, with a light top-left and a dark bottom-right edge.
void DrawBlock(Canvas& canvas, int left, int top, int size, Rgb fill) {
  // The first two measures grow with the block but never drop below 2: size 26 gives 4 and 2, size
  // 40 gives 6 and 4.
  const BlockLook look = {std::max(2, size / 6), std::max(2, size / 9), 0.4f, 0.22f};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (auto c = BlockPixel(x, y, size, fill, look)) canvas.put(left + x, top + y, *c);
}

// The game's piece, its cells `cell` wide with `gap` between them, its bounding box
// centred on (centreX, centreY).
void DrawShape(Canvas& canvas, const std::vector<std::string>& shape, int centreX, int centreY, int cell, int gap,
               Rgb fill) {
  // The bounds start out reversed, so the first '#' sets all four. The start value 99 is enough
  // for pieces of fewer than 100 rows and columns.
  int minRow = 99, maxRow = -1, minCol = 99, maxCol = -1;
  for (int r = 0; r < static_cast<int>(shape.size()); ++r)
    for (int c = 0; c < static_cast<int>(shape[r].size()); ++c)
      if (shape[r][c] == '#') {
        minRow = std::min(minRow, r), maxRow = std::max(maxRow, r);
        minCol = std::min(minCol, c), maxCol = std::max(maxCol, c);
      }
  // A shape without any '#' has no bounding box and draws nothing.
  if (maxRow < 0) return;
  // Each cell brings a gap with it and the last gap is taken off again: three columns with cell 26
  // and gap 3 make 3 * 29 - 3 = 84 pixels.
  const int width = (maxCol - minCol + 1) * (cell + gap) - gap, height = (maxRow - minRow + 1) * (cell + gap) - gap;
  const int left = centreX - width / 2, top = centreY - height / 2;
  // Rows may differ in length, so the column is checked against its own row before it is read.
  for (int r = minRow; r <= maxRow; ++r)
    for (int c = minCol; c <= maxCol; ++c)
      if (c < static_cast<int>(shape[r].size()) && shape[r][c] == '#')
        DrawBlock(canvas, left + (c - minCol) * (cell + gap), top + (r - minRow) * (cell + gap), cell, fill);
}

// Packs the canvas into four bytes per pixel; alpha is 255 where something was put and 0
// elsewhere, so there is no partial transparency.
std::string EncodePng(const Canvas& canvas, std::string* error) {
  std::vector<std::uint8_t> rgba(canvas.pixels.size() * 4);
  for (size_t i = 0; i < canvas.pixels.size(); ++i) {
    rgba[i * 4 + 0] = canvas.pixels[i].r;
    rgba[i * 4 + 1] = canvas.pixels[i].g;
    rgba[i * 4 + 2] = canvas.pixels[i].b;
    rgba[i * 4 + 3] = canvas.covered[i] ? 255 : 0;
  }
  return PngBytes(rgba.data(), canvas.width, canvas.height, error);
}

// Works one character at a time, so the '&' of an entity just written is not escaped again. Quotes
// pass through unchanged: the result fits element text, not attribute values.
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The output callback for giflib. `UserData` is the string given to EGifOpen, and the returned
// count must equal `length`, or giflib takes it for a failed write.
int AppendToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

// One GIF frame: the game's 3 x 3 board whose outer ring lights one cell after another.
Canvas GifFrame(const DemoGame& game, int frame) {
  // The board is 3 * 26 + 2 * 4 = 86 pixels wide, which leaves a margin of 5 on each side of the
  // 96-pixel picture.
  constexpr int cell = 26, gap = 4, origin = (kDemoGifSize - (3 * cell + 2 * gap)) / 2;
  // The ring, clockwise from the top-left cell.
  constexpr std::array<std::array<int, 2>, 8> ring = {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}};
  const Rgb main = Colour(game.colour);
  Canvas canvas(kDemoGifSize, kDemoGifSize);
  for (int y = 0; y < kDemoGifSize; ++y)
    for (int x = 0; x < kDemoGifSize; ++x) canvas.put(x, y, kNight);
  // The lit cell is followed by a half-lit one: frame 0 lights cell 0 and half-lights cell 7, as
  // (0 + 7) % 8 = 7. With eight frames for eight cells, the last frame leads back into the first
  // without a jump.
  for (int k = 0; k < 8; ++k) {
    Rgb fill = main;
    if (k == frame % 8) fill = Mix(main, kWhite, 0.7f);
    else if (k == (frame + 7) % 8) fill = Mix(main, kWhite, 0.35f);
    DrawBlock(canvas, origin + ring[k][0] * (cell + gap), origin + ring[k][1] * (cell + gap), cell, fill);
  }
  DrawBlock(canvas, origin + cell + gap, origin + cell + gap, cell, Colour(game.colour + 3));
  return canvas;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the pointers
// FindDemoGame hands out stay valid.
const std::vector<DemoGame>& DemoGames() {
  static const std::vector<DemoGame> games = {
      {"tilegarden", "Tile Garden", "Grow a garden by matching tiles of the same flower.", 2, {"#..", "##.", ".##"}},
      {"marbledrift", "Marble Drift", "Tilt the board and guide every marble home.", 0, {"##", "##"}},
      {"skystacker", "Sky Stacker", "Stack floating blocks as high as the clouds allow.", 3, {"#.", "#.", "##"}},
      {"lanternloop", "Lantern Loop", "Light every lantern on the path in one unbroken loop.", 1, {"###", "#.#", "###"}},
      {"pebbleparade", "Pebble Parade", "Line up the pebbles by colour before the tide comes in.", 4, {".##", "##."}},
      {"cometcrates", "Comet Crates", "Catch the falling crates and pack them without gaps.", 5, {"###", ".#."}},
  };
  return games;
}

const DemoGame* FindDemoGame(std::string_view slug) {
  for (const DemoGame& g : DemoGames())
    if (g.slug == slug) return &g;
  return nullptr;
}

std::string DemoCatalogueXml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<giftList>\n";
  for (const DemoGame& g : DemoGames()) {
    // Every value goes through EscapeXml here, so new fields should be added with this helper;
    // `name` is written as it is and must be a valid tag.
    auto field = [&xml](const char* name, const std::string& value) {
      xml += std::string("    <") + name + ">" + EscapeXml(value) + "</" + name + ">\n";
    };
    xml += "  <game>\n";
    field("packagename", "com.example." + g.slug);
    field("title", g.title);
    field("info", g.info);
    // The paths have no host or leading slash; with "/promotion/" in front they match the routes
    // that serve the pictures.
    field("icon_imagePath", "icons/" + g.slug + ".png");
    field("icon_bannerPath", "banners/" + g.slug + ".png");
    field("icon_gifPath", "gifs/" + g.slug + ".gif");
    xml += "  </game>\n";
  }
  return xml + "</giftList>\n";
}

std::string DemoIconPng(const DemoGame& game, std::string* error) {
  const Rgb main = Colour(game.colour);
  const Rgb top = Mix(main, kWhite, 0.15f), bottom = Mix(main, kBlack, 0.25f);
  Canvas canvas(kDemoIconSize, kDemoIconSize);
  // Pixels outside the rounded square are never put and so stay transparent. Dividing by the size
  // less one makes the last row reach exactly the `bottom` colour.
  for (int y = 0; y < kDemoIconSize; ++y)
    for (int x = 0; x < kDemoIconSize; ++x)
      if (InsideRounded(x, y, kDemoIconSize, kDemoIconSize, 22))
        canvas.put(x, y, Mix(top, bottom, static_cast<float>(y) / (kDemoIconSize - 1)));
  DrawShape(canvas, game.shape, kDemoIconSize / 2, kDemoIconSize / 2, 26, 3, Mix(main, kWhite, 0.85f));
  return EncodePng(canvas, error);
}

std::string DemoBannerPng(const DemoGame& game, std::string* error) {
  const Rgb main = Colour(game.colour);
  const Rgb left = Mix(main, kBlack, 0.15f);
  Canvas canvas(kDemoBannerWidth, kDemoBannerHeight);
  for (int y = 0; y < kDemoBannerHeight; ++y)
    for (int x = 0; x < kDemoBannerWidth; ++x) {
      // The fade reaches the night colour at x = 480, which is 600 * 0.8; the cap at 1 keeps the
      // mix from running past it further right.
      Rgb c = Mix(left, kNight, std::min(1.0f, static_cast<float>(x) / (kDemoBannerWidth * 0.8f)));
      // Faint diagonal stripes.
      if ((x + y) / 24 % 2 == 0) c = Mix(c, kWhite, 0.05f);
      canvas.put(x, y, c);
    }
  // A few loose blocks in the other colours on the right, the game's piece on the left.
  constexpr std::array<std::array<int, 3>, 6> loose = {
      {{300, 40, 30}, {372, 118, 24}, {436, 30, 34}, {492, 126, 28}, {548, 60, 22}, {250, 132, 20}}};
  // The colour offsets run from 1 to 5, and the sixth block starts again at 1.
  for (size_t i = 0; i < loose.size(); ++i)
    DrawBlock(canvas, loose[i][0], loose[i][1], loose[i][2], Colour(game.colour + 1 + static_cast<int>(i) % 5));
  DrawShape(canvas, game.shape, 120, kDemoBannerHeight / 2, 40, 4, Mix(main, kWhite, 0.2f));
  return EncodePng(canvas, error);
}

// Works in two passes, because the global colour table is written ahead of the first frame: all
// frames are drawn and indexed first, then encoded.
std::string DemoGif(const DemoGame& game, std::string* error) {
  std::vector<Canvas> frames;
  for (int f = 0; f < kDemoGifFrames; ++f) frames.push_back(GifFrame(game, f));
  // One global colour table: every colour of every frame, in order of first use.
  std::vector<GifColorType> palette;
  // Gives the position of a colour in the table, adding it when it is new. Earlier positions never
  // move, so indices already handed out stay right.
  auto indexOf = [&palette](Rgb c) {
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i].Red == c.r && palette[i].Green == c.g && palette[i].Blue == c.b) return static_cast<int>(i);
    palette.push_back({c.r, c.g, c.b});
    return static_cast<int>(palette.size() - 1);
  };
  std::vector<std::vector<GifPixelType>> indices;
  for (const Canvas& frame : frames) {
    std::vector<GifPixelType> line;
    for (const Rgb& c : frame.pixels) line.push_back(static_cast<GifPixelType>(indexOf(c)));
    indices.push_back(std::move(line));
  }
  // An index above 255 does not fit the one-byte pixels collected above, so that result is thrown
  // away here rather than encoded.
  if (palette.size() > 256) {
    if (error) *error = "too many colours for one GIF colour table";
    return {};
  }
  // A GIF colour table must have a power of two entries, so 37 colours are padded with black to
  // 64.
  size_t tableSize = 2;
  while (tableSize < palette.size()) tableSize *= 2;
  palette.resize(tableSize, GifColorType{0, 0, 0});

  std::string bytes;
  int code = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendToString, &code);
  if (!gif) {
    if (error) *error = GifErrorString(code);
    return {};
  }
  // Extension blocks belong to GIF89a, and the version goes into the header, so it must be set
  // before the screen description is written.
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
  bool ok = map && EGifPutScreenDesc(gif, kDemoGifSize, kDemoGifSize, 8, 0, map) == GIF_OK;
  // giflib has made its own copy of the map by now, so ours is freed whether or not the call
  // worked.
  GifFreeMapObject(map);
  // Loop for ever.
  static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // Sub-block id 1, then the repeat count with its low byte first; a count of zero means endless.
  static const GifByteType kLoopForever[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK;
  ok = ok && EGifPutExtensionBlock(gif, sizeof kNetscape, kNetscape) == GIF_OK;
  ok = ok && EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK;
  ok = ok && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (const std::vector<GifPixelType>& frame : indices) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    // Eight frames of 0.12 s make one round last 0.96 s.
    gcb.DelayTime = 12;  // 1/100 s
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&gcb, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, kDemoGifSize, kDemoGifSize, false, nullptr) == GIF_OK;
    // The cast is only there for giflib's non-const parameter; the rows belong to `indices`, which
    // is not const. The first failed line ends the loop.
    for (int y = 0; ok && y < kDemoGifSize; ++y)
      ok = EGifPutLine(gif, const_cast<GifPixelType*>(frame.data()) + static_cast<size_t>(y) * kDemoGifSize,
                       kDemoGifSize) == GIF_OK;
  }
  // The error must be read before the file is closed, because closing frees `gif`.
  if (!ok && error) *error = GifErrorString(gif->Error);
  // Closing writes the trailer, so `bytes` is complete only afterwards. The call stands before `&&
  // ok` so that it also runs, and frees the handle, after an earlier failure.
  ok = EGifCloseFile(gif, &code) == GIF_OK && ok;
  if (!ok) {
    // A reason already recorded is kept; the closing code is used only when there is none.
    if (error && error->empty()) *error = GifErrorString(code);
    return {};
  }
  return bytes;
}

}  // namespace profile_server
