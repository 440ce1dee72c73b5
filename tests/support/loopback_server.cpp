/*
 * Runs an httplib server on its own thread and sends each GET or POST through one route to handle,
 * which decodes and logs the request, waits out any stall and calls the handler registered for its
 * method and path. The route then turns the Reply into a plain, chunked or broken-off response.
 * Tests and server threads share the log and the tables under mutex_, while the destructor wakes
 * stalled requests before it joins the thread.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace testing_support {
namespace {

// "a=1&b=x%20y" -> {{"a","1"},{"b","x y"}}, in the order written.
void AppendDecoded(const std::string& text, LoopbackServer::Params& out) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('&', at);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(at, end - at);
    if (!pair.empty()) {
      // Only the first '=' splits: "a=b=c" gives "b=c" as the value, and "flag" alone gives an
      // empty one.
      size_t eq = pair.find('=');
      std::string name = eq == std::string::npos ? pair : pair.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
      // Decoding comes after splitting, so an escaped %26 or %3D stays part of its name or value.
      out.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
    }
    at = end + 1;
  }
}

}  // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
  auto route = [this](const httplib::Request& req, httplib::Response& res) {
    bool closeConnection = false;
    Reply reply = handle(req.method, req.target, req.body, req.get_header_value("Content-Type"), closeConnection);
    res.status = reply.status;
    if (closeConnection) {
      // Headers promise a body that never comes: the client sees the connection drop.
      res.set_content_provider(
          1024, reply.contentType, [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    if (reply.chunked) {
      // The body is copied into the lambda because httplib calls it after this function has
      // returned and `reply` is gone.
      res.set_chunked_content_provider(reply.contentType, [body = reply.body](size_t, httplib::DataSink& sink) {
        sink.write(body.data(), body.size());
        sink.done();
        return true;
      });
      return;
    }
    res.set_content(reply.body, reply.contentType.c_str());
  };
  // One request per connection: a client that keeps connections open (the process-wide
  // one) never holds up the server's stop for a keep-alive timeout.
  server_->set_keep_alive_max_count(1);
  server_->Get(".*", route);
  server_->Post(".*", route);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
  // Set when listening ends, so that the wait below also finishes if the server fails to start.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, ended] {
    server_->listen_after_bind();
    *ended = true;
  });
  // httplib's stop() does nothing before the accept loop has begun: a server destroyed
  // right away would wait for ever for its thread. So the loop runs before this returns.
  while (!server_->is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a stalled request cannot test the flag and then miss the notify.
    stopping_ = true;
  }
  stopped_.notify_all();
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::onGet(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[{"GET", path}] = std::move(handler);
}

void LoopbackServer::onPost(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[{"POST", path}] = std::move(handler);
}

void LoopbackServer::stall(const std::string& path, double seconds) {
  std::lock_guard lock(mutex_);
  stalls_[path] = seconds;
}

void LoopbackServer::closeOn(const std::string& path) {
  std::lock_guard lock(mutex_);
  closes_[path] = true;
}

std::vector<LoopbackServer::Received> LoopbackServer::received() const {
  std::lock_guard lock(mutex_);
  return log_;
}

size_t LoopbackServer::receivedCount() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

LoopbackServer::Reply LoopbackServer::handle(const std::string& method, const std::string& target,
                                             const std::string& body, const std::string& contentType,
                                             bool& closeConnection) {
  Received r;
  r.method = method;
  size_t q = target.find('?');
  // When there is no '?', q is npos and substr takes the whole target. A '+' stays as it is in the
  // path but becomes a space in the query: "/a+b?x=1+2" gives the path "/a+b" and x as "1 2".
  r.path = httplib::detail::decode_url(target.substr(0, q), false);
  if (q != std::string::npos) AppendDecoded(target.substr(q + 1), r.params);
  // A prefix test, since a charset may follow the type.
  if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) AppendDecoded(body, r.params);
  r.body = body;
  r.contentType = contentType;

  Handler handler;
  {
    std::unique_lock lock(mutex_);
    log_.push_back(r);
    // The wait gives up the lock, so other requests and the tests carry on meanwhile; stopping
    // ends it early.
    if (auto s = stalls_.find(r.path); s != stalls_.end())
      stopped_.wait_for(lock, std::chrono::duration<double>(s->second), [this] { return stopping_; });
    closeConnection = closes_.count(r.path) > 0;
    // The handler is copied out and called after the lock is released, so it may itself call
    // received() or onPost() without deadlock.
    if (auto h = handlers_.find({method, r.path}); h != handlers_.end()) handler = h->second;
  }
  if (!handler) return {404, "not found", "text/plain"};
  return handler(r);
}

std::string LoopbackServer::RefusedUrl() {
  // Bind a free port and let it go: nothing listens there afterwards.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then reads the choice. If any step fails, port
  // stays 0 and the function throws.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  if (fd >= 0) ::close(fd);
  if (port == 0) throw std::runtime_error("loopback server: no free port");
  return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace testing_support
