#pragma once
// What a frame draws, independent of any backend: textured triangle meshes and text runs
// in canvas coordinates (layout units, origin at the canvas's top-left corner, y down),
// in drawing order. The SDL backend turns this into pixels.

#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

struct Sprite;

struct DrawVertex {
  Vec2 position;  // canvas, top-left origin, y down
  Vec2 uv;        // 0..1 over the sprite's bitmap
  Color color;    // multiplied with the texture
};

struct DrawClip {
  bool enabled = false;
  Vec2 min, max;  // canvas, top-left origin, y down
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextRun {
  std::string text;  // UTF-8
  float fontSize = 28;  // layout units
  bool bold = false;
  Color color;
  bool wrap = true;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  float width = 0, height = 0;  // the text rectangle, layout units before transform
  // Corners of the rectangle on the canvas: top-left, top-right, bottom-right, bottom-left.
  Vec2 corners[4];
};

struct DrawCommand {
  enum class Kind { Mesh, Text };
  Kind kind = Kind::Mesh;
  const Sprite* sprite = nullptr;  // null: solid colour
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  TextRun text;
  DrawClip clip;
};

class DrawList {
 public:
  std::vector<DrawCommand> commands;
  void clear() { commands.clear(); }
  // Adds a quad given its corners (top-left, top-right, bottom-right, bottom-left) and
  // the matching uv rectangle.
  void addQuad(const Sprite* sprite, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color color, const DrawClip& clip);
};

}  // namespace platform
