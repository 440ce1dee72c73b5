/*
 * Builds the mesh commands of a draw list, turning each quad into four vertices and two triangles.
 * Merging looks no further back than the last command, which keeps the drawing order intact.
 */
#include "platform/draw_list.h"

namespace platform {

void DrawList::addQuad(const Sprite* sprite, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color color,
                       const DrawClip& clip) {
  // Consecutive quads with the same sprite and clip share one mesh command.
  if (commands.empty() || commands.back().kind != DrawCommand::Kind::Mesh || commands.back().sprite != sprite ||
      commands.back().clip.enabled != clip.enabled || commands.back().clip.min != clip.min ||
      commands.back().clip.max != clip.max) {
    DrawCommand cmd;
    cmd.sprite = sprite;
    cmd.clip = clip;
    commands.push_back(std::move(cmd));
  }
  DrawCommand& cmd = commands.back();
  // Indices count from the start of the command's own vertices: a second quad has base 4 and adds
  // 4, 5, 6, 4, 6, 7.
  int base = int(cmd.vertices.size());
  cmd.vertices.push_back({corners[0], {uvMin.x, uvMin.y}, color});
  cmd.vertices.push_back({corners[1], {uvMax.x, uvMin.y}, color});
  cmd.vertices.push_back({corners[2], {uvMax.x, uvMax.y}, color});
  cmd.vertices.push_back({corners[3], {uvMin.x, uvMax.y}, color});
  for (int i : {0, 1, 2, 0, 2, 3}) cmd.indices.push_back(base + i);
}

}  // namespace platform
