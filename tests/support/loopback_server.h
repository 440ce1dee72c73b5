#pragma once
// A real HTTP server on 127.0.0.1 inside the test process (cpp-httplib), on a free port, in
// its own thread. Tests register GET and POST handlers by exact path, read back what the
// server received (in the order it arrived, form fields in wire order), and can make a path
// stall or drop the connection. Paths without a handler answer 404.
//
//   LoopbackServer server;
//   server.onPost("/user/b2msg", [](const LoopbackServer::Received& r) {
//     return LoopbackServer::Reply{200, R"({"head":{"msg":"success"}})"};
//   });
//   client.postForm(server.url() + "/user/b2msg", {{"id", "7"}}, ...);

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testing_support {

class LoopbackServer {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;

  struct Received {
    std::string method;       // "GET", "POST"
    std::string path;         // without the query
    Params params;            // decoded, in wire order: the query, then a form body
    std::string body;         // raw body as it arrived
    std::string contentType;  // of the request
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool chunked = false;  // sent without a Content-Length
  };
  using Handler = std::function<Reply(const Received&)>;

  LoopbackServer();
  ~LoopbackServer();  // releases stalled requests and stops the server
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string url() const;
  int port() const { return port_; }

  // Handlers may be set or replaced at any time; they run on the server's threads.
  void onGet(const std::string& path, Handler handler);
  void onPost(const std::string& path, Handler handler);
  // Requests to `path` wait `seconds` (or until the server stops) before they are answered.
  void stall(const std::string& path, double seconds);
  // Requests to `path` get their headers and then a closed connection instead of the body.
  void closeOn(const std::string& path);

  // Everything received so far, oldest first (logged before the handler runs).
  std::vector<Received> received() const;
  size_t receivedCount() const;

  // An address on 127.0.0.1 where nothing listens (connections are refused).
  static std::string RefusedUrl();

 private:
  Reply handle(const std::string& method, const std::string& target, const std::string& body,
               const std::string& contentType, bool& closeConnection);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;  // (method, path)
  std::map<std::string, double> stalls_;
  std::map<std::string, bool> closes_;
  std::vector<Received> log_;
};

}  // namespace testing_support
