// One worker thread drives every transfer of a client through a curl multi handle, so any
// number of requests can be in flight at once. The main thread only queues requests and
// wakes the worker; the worker hands each reply to the dispatcher sink of the runtime that
// made the request.

#include "platform/net/http_client.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>

#include "platform/dispatcher.h"
#include "platform/log.h"
#include "platform/net/curl_library.h"
#include "platform/runtime.h"

namespace platform::net {
namespace {

// "host[:port]/path" of `url`, the only part of an address that goes into the log: no
// user or password before the host, no query. Parsed by libcurl when the worker has it.
std::string LogName(const std::string& url, const CurlLibrary* curl = nullptr) {
  if (!curl) {
    size_t from = url.find("://") == std::string::npos ? 0 : url.find("://") + 3;
    const size_t end = url.find_first_of("?#", from);
    const size_t at = url.find('@', from);
    if (at != std::string::npos && at < std::min(end, url.find('/', from))) from = at + 1;
    const std::string name = url.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return name.empty() ? "(bad address)" : name;
  }
  std::string name;
  if (CURLU* parsed = curl->url()) {
    if (curl->url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
      char* part = nullptr;
      if (curl->url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) name += part;
      curl->free(part);
      part = nullptr;
      if (curl->url_get(parsed, CURLUPART_PORT, &part, 0) == CURLUE_OK) name += std::string(":") + part;
      curl->free(part);
      part = nullptr;
      if (curl->url_get(parsed, CURLUPART_PATH, &part, 0) == CURLUE_OK) name += part;
      curl->free(part);
    }
    curl->url_cleanup(parsed);
  }
  return name.empty() ? "(bad address)" : name;
}

// curl's messages name hosts and ports, not queries; cut any "?..." all the same, so a
// token in an address can never reach the log or the reply.
std::string WithoutQueries(std::string text) {
  for (size_t q = text.find('?'); q != std::string::npos; q = text.find('?', q + 1)) {
    size_t end = text.find_first_of(" \t\r\n\"'", q);
    text.replace(q, (end == std::string::npos ? text.size() : end) - q, "?...");
  }
  return text;
}

// The scheme a request may be redirected within ("http" or "https").
std::string SchemeOf(const std::string& url) {
  size_t colon = url.find("://");
  std::string scheme = colon == std::string::npos ? "" : url.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https" ? "https" : "http";
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string EncodeFields(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value);
  }
  return out;
}

std::string BuildUrl(std::string_view base, std::string_view path, const Fields& query) {
  std::string url(base);
  url += path;
  if (!query.empty()) {
    url += '?';
    url += EncodeFields(query);
  }
  return url;
}

// One request from the call to the hand-over of its reply.
struct Request {
  std::string method;  // "GET" or "POST"
  std::string url;
  std::string form;  // the encoded body of a POST
  std::string contentType = "application/x-www-form-urlencoded";
  Fields extraHeaders;  // sent as given, never logged
  HttpCallback done;
  std::shared_ptr<DispatchSink> sink;  // null when no runtime was current

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string received;
  size_t maxBodyBytes = 0;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  const CurlLibrary* curl = nullptr;  // set when the transfer is set up

  ~Request() {
    if (headers) curl->slist_free_all(headers);
    if (easy) curl->easy_cleanup(easy);
  }
};

struct HttpClient::Worker {
  HttpOptions options;
  // Read by the worker as each transfer starts; changed from the main thread.
  std::atomic<long> connectTimeoutMs, totalTimeoutMs;
  std::atomic<size_t> inFlight{0};

  // The worker thread opens libcurl first: requests submitted meanwhile wait in incoming.
  enum class State { opening, running, failed };
  std::mutex mutex;  // guards state, curl, multi, incoming and stopping
  State state = State::opening;
  const CurlLibrary* curl = nullptr;
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Request>> incoming;
  bool stopping = false;

  std::map<CURL*, std::unique_ptr<Request>> active;  // the worker thread's only
  std::thread thread;

  explicit Worker(HttpOptions o)
      : options(o), connectTimeoutMs(o.connectTimeoutMs), totalTimeoutMs(o.totalTimeoutMs) {
    thread = std::thread([this] { run(); });
  }

  ~Worker() { stop(); }

  // Aborts what is on the wire and ends the thread; later requests are dropped at once.
  void stop() {
    bool wake;
    {
      std::lock_guard lock(mutex);
      if (stopping) return;
      stopping = true;
      wake = state == State::running;
    }
    if (wake) curl->multi_wakeup(multi);
    thread.join();
    // Requests queued after the worker's last look never started.
    for (auto& request : incoming) drop(*request);
    incoming.clear();
    if (multi) curl->multi_cleanup(multi);
    multi = nullptr;
  }

  void submit(std::unique_ptr<Request> request) {
    inFlight.fetch_add(1);
    // Announced here, on the calling thread, so a frame that waits for workers sees it.
    if (request->sink) request->sink->beginWork();
    std::unique_lock lock(mutex);
    const CurlLibrary* lib = curl;  // read here: the worker sets them while it opens libcurl
    CURLM* m = multi;
    if (stopping) {
      lock.unlock();
      log::info("http: {} {} not sent: the client stopped", request->method, LogName(request->url, lib));
      drop(*request);
      return;
    }
    if (state == State::failed) {
      lock.unlock();
      fail(*request, "the HTTP client could not start");
      return;
    }
    incoming.push_back(std::move(request));
    const bool wake = state == State::running;
    lock.unlock();
    if (wake) lib->multi_wakeup(m);
  }

  // Opens libcurl and its multi handle; false (every waiting request failed) when either
  // cannot be had.
  bool open() {
    const CurlLibrary* lib = Curl(options.curlLibrary);
    CURLM* m = lib ? lib->multi_init() : nullptr;
    if (lib && !m) log::error("http: curl_multi_init failed; every request will fail");
    std::vector<std::unique_ptr<Request>> waiting;
    {
      std::lock_guard lock(mutex);
      curl = lib;
      multi = m;
      state = m ? State::running : State::failed;
      if (!m) waiting.swap(incoming);
    }
    for (auto& request : waiting) fail(*request, "the HTTP client could not start");
    return m != nullptr;
  }

  void run() {
    if (!open()) return;
    for (;;) {
      std::vector<std::unique_ptr<Request>> batch;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        batch.swap(incoming);
      }
      for (auto& request : batch) start(std::move(request));
      int running = 0;
      curl->multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl->multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
      curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Stopping: abort whatever is still on the wire.
    for (auto& [easy, request] : active) {
      curl->multi_remove_handle(multi, easy);
      log::info("http: {} {} aborted: the client stopped", request->method, LogName(request->url, curl));
      drop(*request);
    }
    active.clear();
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<Request*>(user);
    size_t bytes = size * count;
    if (request->received.size() + bytes > request->maxBodyBytes) {
      request->tooLarge = true;
      return 0;  // aborts the transfer
    }
    request->received.append(data, bytes);
    return bytes;
  }

  bool configure(Request& r) {
    CURL* easy = r.easy;
    r.maxBodyBytes = options.maxBodyBytes;
    curl->easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorText);
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, SchemeOf(r.url).c_str());
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs.load());
    curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalTimeoutMs.load());
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, options.verifyTls ? 1L : 0L);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, options.verifyTls ? 2L : 0L);
    curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBodyBytes));
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl->easy_setopt(easy, CURLOPT_USERAGENT, "blockpuzzle/" BLOCKPUZZLE_VERSION);
    // No "Expect: 100-continue" round trip before a form body.
    r.headers = curl->slist_append(r.headers, "Expect:");
    for (const auto& [name, value] : r.extraHeaders)
      r.headers = curl->slist_append(r.headers, (name + ": " + value).c_str());
    if (r.method == "POST") {
      r.headers = curl->slist_append(r.headers, ("Content-Type: " + r.contentType).c_str());
      curl->easy_setopt(easy, CURLOPT_POST, 1L);
      curl->easy_setopt(easy, CURLOPT_POSTFIELDS, r.form.c_str());
      curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.form.size()));
    } else {
      curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, r.headers);
    return curl->multi_add_handle(multi, easy) == CURLM_OK;
  }

  void start(std::unique_ptr<Request> request) {
    request->curl = curl;
    request->easy = curl->easy_init();
    if (!request->easy || !configure(*request)) {
      fail(*request, "the transfer could not be set up");
      return;
    }
    CURL* easy = request->easy;
    active.emplace(easy, std::move(request));
  }

  void finish(CURL* easy, CURLcode code) {
    auto found = active.find(easy);
    if (found == active.end()) return;
    std::unique_ptr<Request> request = std::move(found->second);
    active.erase(found);
    curl->multi_remove_handle(multi, easy);

    HttpResponse response;
    if (code == CURLE_OK) {
      curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
      response.body = std::move(request->received);
    } else {
      response.networkError = true;
      if (request->tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        response.error = fmt::format("the reply is larger than {} bytes", options.maxBodyBytes);
      else
        response.error = WithoutQueries(request->errorText[0] ? request->errorText : curl->easy_strerror(code));
    }
    deliver(*request, std::move(response));
  }

  // Logs a failure and hands the reply to the request's runtime.
  void deliver(Request& request, HttpResponse response) {
    if (response.networkError)
      log::warn("http: {} {} failed: {}", request.method, LogName(request.url, curl), response.error);
    else if (response.status >= 400)
      log::warn("http: {} {} answered {}", request.method, LogName(request.url, curl), response.status);
    inFlight.fetch_sub(1);
    HttpCallback done = std::move(request.done);
    auto completion = [done = std::move(done), response = std::move(response)] {
      if (done) done(response);
    };
    if (request.sink && !request.sink->finishWork(std::move(completion)))
      log::info("http: {} {} reply dropped: its runtime is gone", request.method, LogName(request.url, curl));
  }

  void fail(Request& request, const char* why) {
    HttpResponse response;
    response.networkError = true;
    response.error = why;
    deliver(request, std::move(response));
  }

  // A request whose reply will never come (the client is stopping).
  void drop(Request& request) {
    inFlight.fetch_sub(1);
    if (request.sink) request.sink->abandonWork();
  }
};

HttpClient::HttpClient(HttpOptions options) {
  if (!options.verifyTls) log::warn("http: TLS verification is off for this client");
  worker_ = std::make_unique<Worker>(options);
}

HttpClient::~HttpClient() = default;

namespace {
// The reply goes to the runtime that is current now, on the calling (main) thread.
std::unique_ptr<Request> NewRequest(const char* method, const std::string& url, HttpCallback done) {
  auto request = std::make_unique<Request>();
  request->method = method;
  request->url = url;
  request->done = std::move(done);
  if (Runtime* runtime = Runtime::currentOrNull()) request->sink = runtime->dispatcher().sink();
  else log::warn("http: {} {} sent with no runtime: its reply will be dropped", method, LogName(url));
  return request;
}
}  // namespace

void HttpClient::get(const std::string& url, HttpCallback done) {
  worker_->submit(NewRequest("GET", url, std::move(done)));
}

std::string EncodeMultipart(const Fields& fields, std::string_view boundary) {
  std::string body;
  for (const auto& [name, value] : fields) {
    body += "--";
    body += boundary;
    body += "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value;
    body += "\r\n";
  }
  body += "--";
  body += boundary;
  body += "--\r\n";
  return body;
}

void HttpClient::postForm(const std::string& url, const Fields& form, HttpCallback done, const PostOptions& post) {
  auto request = NewRequest("POST", url, std::move(done));
  request->extraHeaders = post.headers;
  if (post.multipart) {
    // A boundary that no value holds: the values are the game's own texts (numbers, JSON).
    std::string boundary = "blockpuzzle-form-boundary";
    for (bool clash = true; clash;) {
      clash = false;
      for (const auto& field : form) clash = clash || field.second.find(boundary) != std::string::npos;
      if (clash) boundary += "-x";
    }
    request->contentType = "multipart/form-data; boundary=" + boundary;
    request->form = EncodeMultipart(form, boundary);
  } else {
    request->form = EncodeFields(form);
  }
  worker_->submit(std::move(request));
}

size_t HttpClient::inFlight() const { return worker_->inFlight.load(); }

HttpOptions HttpClient::options() const {
  HttpOptions o = worker_->options;
  o.connectTimeoutMs = worker_->connectTimeoutMs.load();
  o.totalTimeoutMs = worker_->totalTimeoutMs.load();
  return o;
}

void HttpClient::setTimeouts(long connectTimeoutMs, long totalTimeoutMs) {
  worker_->connectTimeoutMs.store(connectTimeoutMs);
  worker_->totalTimeoutMs.store(totalTimeoutMs);
}

void HttpClient::stop() { worker_->stop(); }

namespace {
std::atomic<HttpClient*> runClient{nullptr};
}

HttpClient& Http() {
  static HttpClient client;
  runClient.store(&client);
  return client;
}

void StopHttp() {
  ReleaseLibraryOpen();  // a worker waiting to open libcurl ends at once
  if (HttpClient* client = runClient.load()) client->stop();
}

}  // namespace platform::net
