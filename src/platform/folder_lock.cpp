/*
 * Claims a data folder for one process by holding an flock on a file inside it. Acquire opens the
 * file, tries the lock without waiting and, once it has it, writes its process id for others to
 * report. The returned object owns the descriptor, and the lock lasts as long as that stays open.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace platform {

std::string LockFilePath(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "blockpuzzle.lock").string();
}

namespace {

// The process id the holder wrote, or "" when the file has none.
std::string HolderOf(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, n > 0 ? size_t(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  // Only digits are accepted: "4312\n" gives "4312", while "43x" gives "".
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}

}  // namespace

std::optional<FolderLock> FolderLock::Acquire(const std::string& dataDir, std::string& error, bool& heldElsewhere) {
  heldElsewhere = false;
  const std::string path = LockFilePath(dataDir);
  // The file is not truncated here, since that would wipe the holder's id before the lock is ours.
  // O_CLOEXEC keeps a program started from the game from inheriting the descriptor and holding the
  // lock on.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because later calls may change errno.
    const int why = errno;
    if (why == EWOULDBLOCK) {
      heldElsewhere = true;
      const std::string holder = HolderOf(fd);
      error = "the game is already running on the data folder " + dataDir +
              (holder.empty() ? std::string() : " (process " + holder + ")");
    } else {
      error = "cannot lock " + path + ": " + std::strerror(why);
    }
    close(fd);
    return std::nullopt;
  }
  // Who holds it, for the message of a second copy; a failure here costs only that.
  const std::string pid = std::to_string(getpid()) + "\n";
  // Emptied first: "98\n" written over "12345\n" would leave "98\n45\n".
  const bool written = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
  (void)written;
  return FolderLock(fd);
}

// The source is left with -1, so its destructor closes nothing.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the flock
}

}  // namespace platform
