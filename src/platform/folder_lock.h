#pragma once
// The data folder belongs to one running copy of the game: an advisory lock (flock) on a
// lock file in it, held for the whole run. A second copy on the same folder would overwrite
// the first one's store with its own older view of it, so it does not start. The lock goes
// with the process, however it ends (a crash or a kill too).

#include <optional>
#include <string>

namespace platform {

// <data>/blockpuzzle.lock: holds the process id of the copy that has the folder.
std::string LockFilePath(const std::string& dataDir);

class FolderLock {
 public:
  // Takes the lock on `dataDir` without waiting. nullopt when another process holds it
  // (`error` says so, with that process's id when it wrote one) or when the lock file cannot
  // be made (`error` says why; `heldElsewhere` tells the two apart).
  static std::optional<FolderLock> Acquire(const std::string& dataDir, std::string& error, bool& heldElsewhere);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();  // lets the folder go (the file stays: removing it would race a new copy)

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
