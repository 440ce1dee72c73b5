#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "profile_server/connections.h"
#include "profile_server/player_store.h"
#include "profile_server/rate_limit.h"
#include "profile_server/profile_server.h"
#include "profile_server/routes.h"

namespace profile_server {

struct Server::Listener {
  Listener(RouteContext c, const ConnectionLimits& limits)
      : http(limits), rate(limits.requestsPerSecond, limits.burst), context(std::move(c)) {}
  GuardedHttpServer http;
  RateLimiter rate;
  RouteContext context;
  std::thread thread;
  std::atomic<bool> ended = false;  // the accept loop has returned
  int port = 0;
};

Server::Server(Options options)
    : options_(std::move(options)), store_(OpenPlayerStore({options_.database, options_.ranks})) {
  if (options_.demoPlayers > 0) {
    int added = store_->seedDemoPlayers(options_.demoPlayers);
    if (options_.log && added > 0) options_.log("added " + std::to_string(added) + " demo players");
  }
}

Server::~Server() { stop(); }

bool Server::start(std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (listener_) return fail("already serving on port " + std::to_string(listener_->port));

  auto listener = std::make_unique<Listener>(RouteContext{*store_, options_.log, options_.clock}, options_.limits);
  GuardedHttpServer& http = listener->http;
  RouteContext& context = listener->context;
  AddAccountRoutes(http, context);
  AddRankRoutes(http, context);
  AddDailyRoutes(http, context);
  AddPictureRoutes(http, context);
  AddPromotionRoutes(http, context);

  // A broken database (full disk, ...) answers a failure instead of ending the process.
  http.set_exception_handler([&context](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    if (context.log) context.log("error in " + req.method + " " + req.path + ": " + what);
    res.status = 500;
    ReplyJson(res, {{"head", {{"msg", "fail: server error"}}}});
  });
  // Too many requests from one address answer at once, before any route runs.
  http.set_pre_routing_handler([&context, &rate = listener->rate](const httplib::Request& req, httplib::Response& res) {
    if (rate.allow(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 429;
    ReplyJson(res, {{"head", {{"msg", "fail: too many requests"}}}});
    if (context.log) context.log("refused " + req.method + " " + req.path + ": too many requests from " + req.remote_addr);
    return httplib::Server::HandlerResponse::Handled;
  });
  // Unknown paths and wrong methods still answer in the protocol's form.
  http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const char* why = res.status == 404 ? "fail: not found"
                      : res.status == 413 ? "fail: request too large"
                      : res.status == 429 ? "fail: too many requests"
                      : res.status < 500  ? "fail: bad request"
                                          : "fail: server error";
    ReplyJson(res, {{"head", {{"msg", why}}}});
    return httplib::Server::HandlerResponse::Handled;
  }));
  if (options_.log)
    http.set_logger([&context](const httplib::Request& req, const httplib::Response& res) {
      context.log(req.method + " " + req.path + " " + std::to_string(res.status));
    });
  // SO_REUSEADDR only: httplib's default SO_REUSEPORT would let a second server share the
  // port and take half of the players' requests.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // A reply goes out in two writes (head, body); without this Nagle holds the body back until
  // the client's delayed acknowledgement, some 25 ms per request on a kept-alive connection.
  http.set_tcp_nodelay(true);
  // Forms are a few short fields and at most a few game replays (a long game's is some
  // 100 KB); a larger body is refused (413) before it is read whole.
  http.set_payload_max_length(kMaxRequestBytes);

  if (options_.port == 0) {
    listener->port = http.bind_to_any_port(options_.host);
    if (listener->port <= 0) return fail("cannot bind " + options_.host + " on any port");
  } else {
    if (!http.bind_to_port(options_.host, options_.port))
      return fail("cannot bind " + options_.host + ":" + std::to_string(options_.port));
    listener->port = options_.port;
  }
  std::atomic<bool>& ended = listener->ended;
  listener->thread = std::thread([&http, &ended] {
    http.listen_after_bind();
    ended = true;
  });
  // httplib's stop() does nothing before the accept loop has begun, so wait for it here.
  while (!http.is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (ended) {
    listener->thread.join();
    return fail("cannot listen on " + options_.host + ":" + std::to_string(listener->port));
  }
  listener_ = std::move(listener);
  return true;
}

void Server::stop() {
  if (!listener_) return;
  listener_->http.stop();
  if (listener_->thread.joinable()) listener_->thread.join();
  listener_->http.hub().stop();
  listener_.reset();
}

bool Server::running() const { return listener_ != nullptr; }

int Server::port() const { return listener_ ? listener_->port : 0; }

std::string Server::url() const {
  bool ipv6 = options_.host.find(':') != std::string::npos;
  std::string host = ipv6 ? "[" + options_.host + "]" : options_.host;
  return "http://" + host + ":" + std::to_string(port());
}

std::int64_t Server::addPlayer(const Player& player) { return store_->add(player); }

std::optional<Player> Server::player(std::int64_t userId) const { return store_->find(userId); }

std::optional<Player> Server::playerByOpenid(const std::string& openid) const {
  return store_->findByOpenid(openid);
}

}  // namespace profile_server
