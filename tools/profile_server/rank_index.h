#pragma once
// One mode's leaderboard order kept in memory for the embedded engine: (score, user id) keys,
// best first, ties to the earlier registration (the smaller id). The keys sit in sorted blocks
// of about a thousand, so a player's place is a search over the blocks plus one inside a
// block, and a page at any depth is a walk from its first key: no table scan, whatever the
// number of players. Not thread-safe by itself (the store guards it).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace profile_server {

class RankIndex {
 public:
  struct Key {
    std::int64_t score = 0;
    std::int64_t userId = 0;
  };

  // Replaces the contents; `keys` must be in leaderboard order.
  void assign(const std::vector<Key>& keys);
  void insert(Key key);
  // Removes the key if present.
  void erase(Key key);

  // 1 + the number of keys ahead of `key` (its place when present).
  std::int64_t placeOf(Key key) const;
  // The keys at places skip + 1 .. skip + limit.
  std::vector<Key> range(std::int64_t skip, int limit) const;
  std::int64_t size() const { return size_; }

 private:
  // The block that holds `key`, or would hold it (the last block for a key after all).
  size_t blockFor(Key key) const;

  std::vector<std::vector<Key>> blocks_;
  std::int64_t size_ = 0;
};

}  // namespace profile_server
