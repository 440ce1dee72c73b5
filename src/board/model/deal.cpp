/*
 * Builds a weighted pool of shape indexes once, then draws with replacement, so draws leave the
 * pool alone and only move the caller's stream on.
 */
#include "board/model/deal.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"

namespace board::model {

Deal::Deal(BoardShape board, int shapesTakingPart, RandomStream& random)
    : hexagonal_(board == BoardShape::hexagon) {
  const ShapeSet& shapes = ShapesFor(board);
  const int n = std::clamp(shapesTakingPart, 0, int(shapes.size()));
  for (int i = 0; i < n; ++i) pool_.insert(pool_.end(), size_t(std::max(0, shapes[size_t(i)].weight)), i);
  if (pool_.empty()) platform::log::error("deal: the probability pool is empty");
  // Shuffles from the back; each step swaps the last open place with one at or before it.
  for (size_t k = pool_.size(); k > 1; --k) std::swap(pool_[size_t(random.range(0, int(k)))], pool_[k - 1]);
}

int Deal::drawFromPool(RandomStream& random) const {
  if (pool_.empty()) return kSingleCellShape;
  return pool_[size_t(random.range(0, int(pool_.size())))];
}

int Deal::draw(RandomStream& random) const {
  int shape = drawFromPool(random);
  // The second number is drawn only for the rare shape, so the order of these tests decides how
  // far the stream moves.
  if (hexagonal_ && shape == kRareHexShape && random.range(0, 10) <= 6) shape = kSingleCellShape;
  return shape;
}

int Deal::drawForReset(RandomStream& random) const {
  int shape = drawFromPool(random);
  if (hexagonal_ && shape == kRareHexShape && random.range(1, 10) <= 5) shape = random.range(0, 14);
  return shape;
}

}  // namespace board::model
