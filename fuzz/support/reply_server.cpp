#include "support/reply_server.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <httplib.h>

namespace fuzzing {

ReplyServer::ReplyServer() : server_(std::make_unique<httplib::Server>()) {
  auto answer = [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    res.status = 200;
    res.set_content(body_, "application/json");
  };
  // Headers and body go out in separate writes; without this, Nagle's algorithm holds the
  // body back until the client's delayed acknowledgement, 40 ms per request.
  server_->set_tcp_nodelay(true);
  server_->Get(".*", answer);
  server_->Post(".*", answer);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    std::fprintf(stderr, "reply server: cannot bind 127.0.0.1\n");
    std::abort();
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // httplib's stop() does nothing before the accept loop has begun.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ReplyServer::~ReplyServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void ReplyServer::setBody(std::string body) {
  std::lock_guard lock(mutex_);
  body_ = std::move(body);
}

}  // namespace fuzzing
