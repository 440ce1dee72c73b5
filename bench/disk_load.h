#pragma once
// A helper thread that writes 8 MB chunks to a file and calls fdatasync after each, as a
// download, a compile or a backup beside the game does. The file goes when it stops.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace bench_support {

class DiskLoad {
 public:
  explicit DiskLoad(std::filesystem::path file) : file_(std::move(file)), thread_([this] { run(); }) {}
  ~DiskLoad() {
    stop_ = true;
    thread_.join();
  }
  long syncs() const { return syncs_; }

 private:
  void run() {
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::vector<char> chunk(8 << 20);
    off_t offset = 0;
    for (unsigned n = 0; !stop_; ++n) {
      std::fill(chunk.begin(), chunk.end(), char('a' + n % 26));
      if (::pwrite(fd, chunk.data(), chunk.size(), offset) < 0) break;
      offset = (offset + off_t(chunk.size())) % (off_t(1024) << 20);  // a 1 GB file, written round
      ::fdatasync(fd);
      ++syncs_;
    }
    ::close(fd);
    ::unlink(file_.c_str());
  }
  std::filesystem::path file_;
  std::atomic<bool> stop_{false};
  std::atomic<long> syncs_{0};
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace bench_support
