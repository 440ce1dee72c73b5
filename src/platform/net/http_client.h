#pragma once
// HTTP requests off the main thread. A request runs on the client's worker thread (libcurl,
// connect and total timeouts, TLS verification on, a cap on the body size) and its reply is
// handed to the main-thread dispatcher of the runtime that was current when the request was
// made, so `done` always runs on the main thread, exactly once, when a frame drains the
// dispatcher.
//
// Form fields and query values are URL-encoded here; callers pass them as plain text.
//
// When the runtime of a request is destroyed before its reply arrives, the reply is dropped
// and `done` never runs (it is then released on the client's thread, so it should capture
// only values and Weak handles). Redirects are followed only within the request's scheme.
// Failures are logged with the method, host and path only (never a query or a form).
// docs/network.md tells the whole story.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

// Ordered name/value pairs: the order is kept on the wire.
using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
  bool networkError = false;  // no reply: refused, reset, timed out, too large, bad address
  long status = 0;            // HTTP status; 0 when networkError
  std::string body;           // the reply body (also for 4xx/5xx)
  std::string error;          // what went wrong, for the log (never holds a query or form)
  // A reply the game may read: it arrived and has text (status 2xx).
  bool ok() const { return !networkError && status >= 200 && status < 300; }
  bool hasText() const { return !body.empty(); }
  std::vector<uint8_t> bytes() const { return {body.begin(), body.end()}; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpOptions {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;            // the whole request, connect included
  size_t maxBodyBytes = 4 * 1024 * 1024;  // a longer reply is cut off: networkError
  bool verifyTls = true;                  // peer and host name; turning it off is logged
  // The libcurl the client opens at its first request (net/curl_library.h); when it cannot
  // be opened every request fails with a network error.
  std::string curlLibrary = "libcurl.so.4";
};

// "a b&c" -> "a%20b%26c" (RFC 3986 unreserved characters stay as they are).
std::string UrlEncode(std::string_view text);
// "k1=v1&k2=v2" with every name and value encoded.
std::string EncodeFields(const Fields& fields);
// base + path + ("?" + EncodeFields(query) when the query is not empty).
std::string BuildUrl(std::string_view base, std::string_view path, const Fields& query = {});

// What a POST may add to its form: header lines sent as given (e.g. {"Authorization",
// "Bearer ..."}; never logged), and a multipart/form-data body instead of the URL-encoded one
// (for long values such as a game's replay, which servers cap in URL-encoded forms).
struct PostOptions {
  Fields headers;
  bool multipart = false;
};

// The multipart/form-data body of `fields` with parts separated by `boundary`.
std::string EncodeMultipart(const Fields& fields, std::string_view boundary);

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});
  ~HttpClient();  // aborts unfinished transfers and drops their replies; returns promptly
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET `url` (already built, e.g. with BuildUrl).
  void get(const std::string& url, HttpCallback done);
  // POST an application/x-www-form-urlencoded body built from `form`.
  void postForm(const std::string& url, const Fields& form, HttpCallback done, const PostOptions& post = {});

  // Requests sent and not yet handed to the dispatcher.
  size_t inFlight() const;
  // The timeouts of requests sent from now on (tests of slow servers shorten them).
  HttpOptions options() const;
  void setTimeouts(long connectTimeoutMs, long totalTimeoutMs);
  // What the destructor does, earlier: aborts unfinished transfers, ends the worker thread;
  // requests sent after it are dropped at once.
  void stop();

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

// The client of this run (created on first use with default options).
HttpClient& Http();
// Stops the run's client if it was made. Called before the program ends: its worker may
// still be opening libcurl and the TLS library, which must not meet the exit's own teardown
// of those libraries (a crash or a hang at exit).
void StopHttp();

// While held, a worker about to open libcurl waits (at most kLibraryHoldCapMs) for the release.
// The window holds it until it shows its first screen: opening the library and the two dozen
// it brings beside those frames made them two to three times longer. Requests sent
// meanwhile are only late, never lost. StopHttp() releases it too.
inline constexpr int kLibraryHoldCapMs = 2000;
void HoldLibraryOpen();
void ReleaseLibraryOpen();

}  // namespace platform::net
