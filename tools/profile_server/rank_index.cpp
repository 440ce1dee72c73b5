/*
 * Keeps the keys in sorted blocks that are themselves in order, so a search first picks a block
 * and then looks inside it. Every stored block is non-empty, which the block search relies on, and
 * `size_` follows each change.
 */
#include "profile_server/rank_index.h"

#include <algorithm>

namespace profile_server {

namespace {

// The size blocks are cut to; inserts may grow one to just under twice this before it is split.
constexpr size_t kBlockSize = 1024;

// True when `a` ranks ahead of `b`.
bool Ahead(RankIndex::Key a, RankIndex::Key b) {
  return a.score != b.score ? a.score > b.score : a.userId < b.userId;
}

}  // namespace

// 2500 keys become blocks of 1024, 1024 and 452.
void RankIndex::assign(const std::vector<Key>& keys) {
  blocks_.clear();
  for (size_t i = 0; i < keys.size(); i += kBlockSize)
    blocks_.emplace_back(keys.begin() + static_cast<std::ptrdiff_t>(i),
                         keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), i + kBlockSize)));
  size_ = static_cast<std::int64_t>(keys.size());
}

// Needs at least one block: with none, the "last block" index would wrap round.
size_t RankIndex::blockFor(Key key) const {
  // The first block whose last key is not ahead of `key`.
  auto it = std::partition_point(blocks_.begin(), blocks_.end(),
                                 [&](const std::vector<Key>& b) { return Ahead(b.back(), key); });
  if (it == blocks_.end()) return blocks_.size() - 1;
  return static_cast<size_t>(it - blocks_.begin());
}

void RankIndex::insert(Key key) {
  if (blocks_.empty()) {
    blocks_.push_back({key});
    size_ = 1;
    return;
  }
  size_t b = blockFor(key);
  std::vector<Key>& block = blocks_[b];
  // Duplicates are not detected; a key inserted twice counts twice.
  block.insert(std::lower_bound(block.begin(), block.end(), key, Ahead), key);
  ++size_;
  if (block.size() >= 2 * kBlockSize) {
    // The upper half is copied out first, because inserting into `blocks_` invalidates `block`.
    std::vector<Key> back(block.begin() + kBlockSize, block.end());
    block.resize(kBlockSize);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(back));
  }
}

void RankIndex::erase(Key key) {
  if (blocks_.empty()) return;
  size_t b = blockFor(key);
  std::vector<Key>& block = blocks_[b];
  auto it = std::lower_bound(block.begin(), block.end(), key, Ahead);
  // Both score and id must match, so callers need the score as stored.
  if (it == block.end() || it->score != key.score || it->userId != key.userId) return;
  block.erase(it);
  --size_;
  if (block.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
}

std::int64_t RankIndex::placeOf(Key key) const {
  if (blocks_.empty()) return 1;
  size_t b = blockFor(key);
  std::int64_t ahead = 0;
  for (size_t i = 0; i < b; ++i) ahead += static_cast<std::int64_t>(blocks_[i].size());
  const std::vector<Key>& block = blocks_[b];
  ahead += std::lower_bound(block.begin(), block.end(), key, Ahead) - block.begin();
  return ahead + 1;
}

std::vector<RankIndex::Key> RankIndex::range(std::int64_t skip, int limit) const {
  std::vector<Key> out;
  size_t b = 0;
  while (b < blocks_.size() && skip >= static_cast<std::int64_t>(blocks_[b].size())) {
    skip -= static_cast<std::int64_t>(blocks_[b].size());
    ++b;
  }
  // `skip` is now an offset within block `b`; later blocks start at 0. A skip past the end returns
  // nothing.
  for (size_t i = static_cast<size_t>(skip); b < blocks_.size() && static_cast<int>(out.size()) < limit; ++b, i = 0)
    for (; i < blocks_[b].size() && static_cast<int>(out.size()) < limit; ++i) out.push_back(blocks_[b][i]);
  return out;
}

}  // namespace profile_server
