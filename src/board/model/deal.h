#pragma once
// The deal: a pool holding every shape that takes part as often as its weight, shuffled
// once per game, from which each new tray piece is drawn.

#include <vector>

#include "board/model/random_stream.h"
#include "board/model/shapes.h"

namespace board::model {

class Deal {
 public:
  Deal() = default;
  // The pool of the first `shapesTakingPart` shapes of the board's set, shuffled from the
  // stream.
  Deal(BoardShape board, int shapesTakingPart, RandomStream& random);

  // A piece for a tray that was used up. On the hexagonal board the flower turns into
  // the single cell seven times in ten.
  int draw(RandomStream& random) const;
  // A piece of the reset prop's new tray. On the hexagonal board the flower turns into
  // another of the first fourteen shapes five times in nine.
  int drawForReset(RandomStream& random) const;

  const std::vector<int>& pool() const { return pool_; }

 private:
  int drawFromPool(RandomStream& random) const;
  std::vector<int> pool_;
  bool hexagonal_ = false;
};

}  // namespace board::model
