#pragma once
// An HTTP server on 127.0.0.1 (a free port, its own threads) that answers every GET and
// POST, whatever the path, with status 200 and the body set last: the fuzz input as the
// reply of a profile server.

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace fuzzing {

class ReplyServer {
 public:
  ReplyServer();
  ~ReplyServer();
  ReplyServer(const ReplyServer&) = delete;
  ReplyServer& operator=(const ReplyServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void setBody(std::string body);

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string body_;
};

}  // namespace fuzzing
