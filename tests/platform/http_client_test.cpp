// The HTTP client against a real server on 127.0.0.1: what goes on the wire, what comes
// back, the failures that must turn into networkError, and the hand-over to the main
// thread (exactly once, in the next frame when the runtime waits for workers, never after
// the runtime or the client is gone).

#include "platform/net/http_client.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/runtime.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"
#include "support/runtime_fixture.h"

namespace {

using platform::net::Fields;
using platform::net::HttpClient;
using platform::net::HttpOptions;
using platform::net::HttpResponse;
using testing_support::LoopbackServer;
using Clock = std::chrono::steady_clock;

// Polls `done` in real time (for things that happen on other threads).
template <class F>
bool WaitUntil(F done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

HttpOptions ShortTimeouts() {
  HttpOptions o;
  o.connectTimeoutMs = 2000;
  o.totalTimeoutMs = 4000;
  return o;
}

// Every reply lands in the frame after its request: one frame and the answer is there.
class HttpClientTest : public testing_support::RuntimeTest {
 protected:
  LoopbackServer server;
  std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>(ShortTimeouts());

  HttpClientTest() { runtime.setWaitForWorkers(true); }

  struct Outcome {
    int calls = 0;
    HttpResponse response;
  };
  // Sends through `send`, runs one frame and returns what the callback saw.
  template <class Send>
  Outcome roundTrip(Send send) {
    auto outcome = std::make_shared<Outcome>();
    send([outcome](const HttpResponse& r) {
      ++outcome->calls;
      outcome->response = r;
    });
    frames(1);
    EXPECT_EQ(outcome->calls, 1) << "the reply is handled in the frame after the request";
    return *outcome;
  }
  Outcome get(const std::string& url) {
    return roundTrip([&](auto done) { client->get(url, done); });
  }
};

TEST(HttpEncoding, EncodesEverythingButUnreservedCharacters) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d+e", "a%20b%26c%3Dd%2Be"},
      {"/?#%", "%2F%3F%23%25"},
      {"ü名", "%C3%BC%E5%90%8D"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::net::UrlEncode(c.text), c.encoded) << c.text;

  Fields fields{{"z", "1"}, {"a b", "x&y"}, {"z", "2"}};
  EXPECT_EQ(platform::net::EncodeFields(fields), "z=1&a%20b=x%26y&z=2");
  EXPECT_EQ(platform::net::BuildUrl("http://h", "/rank/b2rank"), "http://h/rank/b2rank");
  EXPECT_EQ(platform::net::BuildUrl("http://h", "/third", {{"id", "a=b"}}), "http://h/third?id=a%3Db");
}

TEST_F(HttpClientTest, TrickyValuesArriveDecodedInTheirOrder) {
  const Fields fields{{"zeta", "a b"}, {"amp", "x&y=z"}, {"plus", "1+1"}, {"名", "分数 ü"}, {"empty", ""}};
  auto echo = [](const LoopbackServer::Received& r) { return LoopbackServer::Reply{200, r.method + " ok"}; };
  server.onGet("/third", echo);
  server.onPost("/userupdate", echo);

  Outcome got = get(platform::net::BuildUrl(server.url(), "/third", fields));
  Outcome posted = roundTrip([&](auto done) { client->postForm(server.url() + "/userupdate", fields, done); });

  EXPECT_TRUE(got.response.ok());
  EXPECT_EQ(got.response.body, "GET ok");
  EXPECT_TRUE(posted.response.ok());
  EXPECT_EQ(posted.response.body, "POST ok");
  auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].path, "/third");
  EXPECT_EQ(received[1].path, "/userupdate");
  EXPECT_EQ(received[1].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(received[1].body, platform::net::EncodeFields(fields));
  for (const auto& r : received) EXPECT_EQ(r.params, LoopbackServer::Params(fields.begin(), fields.end())) << r.method;
}

TEST_F(HttpClientTest, ErrorStatusKeepsItsBody) {
  server.onGet("/rank/b2rank", [](const LoopbackServer::Received&) {
    return LoopbackServer::Reply{500, "database is down", "text/plain"};
  });
  HttpResponse r = get(server.url() + "/rank/b2rank").response;
  EXPECT_FALSE(r.networkError);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "database is down");
  EXPECT_FALSE(r.ok());
}

TEST_F(HttpClientTest, FailuresBecomeNetworkErrors) {
  const std::string big(4096, 'x');
  // By value: the server's threads may still answer after this test's body has ended.
  server.onGet("/big", [big](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, big}; });
  server.onGet("/big-chunked", [big](const LoopbackServer::Received&) {
    LoopbackServer::Reply reply{200, big};
    reply.chunked = true;
    return reply;
  });
  server.stall("/slow", 10);
  server.closeOn("/cut");

  HttpOptions capped = ShortTimeouts();
  capped.maxBodyBytes = 1000;
  HttpOptions impatient = ShortTimeouts();
  impatient.totalTimeoutMs = 300;
  struct Case {
    const char* name;
    std::string url;
    HttpOptions options;
  } cases[] = {
      {"refused", LoopbackServer::RefusedUrl() + "/third", ShortTimeouts()},
      {"stalled past the total timeout", server.url() + "/slow", impatient},
      {"longer than the cap", server.url() + "/big", capped},
      {"longer than the cap, no length", server.url() + "/big-chunked", capped},
      {"connection dropped mid-reply", server.url() + "/cut", ShortTimeouts()},
      {"not http", "ftp://127.0.0.1/file", ShortTimeouts()},
  };
  for (const auto& c : cases) {
    client = std::make_unique<HttpClient>(c.options);
    auto started = Clock::now();
    HttpResponse r = get(c.url).response;
    auto elapsed = Clock::now() - started;
    EXPECT_TRUE(r.networkError) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_TRUE(r.body.empty()) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_LT(elapsed, std::chrono::milliseconds(c.options.totalTimeoutMs + 1500)) << c.name;
  }
}

TEST_F(HttpClientTest, WithoutLibcurlEveryRequestFailsWithAReasonAndALogLine) {
  std::vector<std::string> errors;
  platform::log::setObserver(
      [](std::string_view level, std::string_view message, void* out) {
        if (level == "error") static_cast<std::vector<std::string>*>(out)->emplace_back(message);
      },
      &errors);
  for (const char* file : {"libcurl-not-installed.so.4", "libc.so.6"}) {  // missing; not libcurl
    HttpOptions options = ShortTimeouts();
    options.curlLibrary = file;
    client = std::make_unique<HttpClient>(options);
    HttpResponse first = get(server.url() + "/third").response;  // may wait for the opening
    HttpResponse later = get(server.url() + "/third").response;  // after it failed
    for (const HttpResponse& r : {first, later}) {
      EXPECT_TRUE(r.networkError) << file;
      EXPECT_EQ(r.error, "the HTTP client could not start") << file;
    }
  }
  platform::log::setObserver(nullptr, nullptr);
  ASSERT_EQ(errors.size(), 2u) << "one line per library, however many requests";
  EXPECT_NE(errors[0].find("libcurl-not-installed.so.4 could not be loaded"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("libc.so.6 has no curl_"), std::string::npos) << errors[1];
  // The real library still serves a client of its own.
  client = std::make_unique<HttpClient>(ShortTimeouts());
  server.onGet("/ok", [](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, "fine"}; });
  EXPECT_EQ(get(server.url() + "/ok").response.body, "fine");
}

// The game's own file name for libcurl is opened once per process, perhaps by an earlier
// test; the library's full path is another name for it that nothing has opened yet.
std::string LibcurlPath() {
  void* handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
  Dl_info info{};
  if (!handle || dladdr(dlsym(handle, "curl_easy_init"), &info) == 0 || !info.dli_fname) return "";
  return info.dli_fname;
}

TEST_F(HttpClientTest, WhileTheLibraryIsHeldARequestWaitsAndIsAnsweredOnceReleased) {
  const std::string path = LibcurlPath();
  ASSERT_FALSE(path.empty());
  struct ReleaseAtTheEnd {
    ~ReleaseAtTheEnd() { platform::net::ReleaseLibraryOpen(); }
  } release;
  platform::net::HoldLibraryOpen();
  runtime.setWaitForWorkers(false);
  HttpOptions options = ShortTimeouts();
  options.curlLibrary = path;
  client = std::make_unique<HttpClient>(options);
  server.onGet("/ok", [](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, "fine"}; });
  int calls = 0;
  HttpResponse got;
  client->get(server.url() + "/ok", [&](const HttpResponse& r) {
    ++calls;
    got = r;
  });
  const auto held = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < held) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(calls, 0) << "held: the worker has not opened the library";
  platform::net::ReleaseLibraryOpen();
  // Well inside the hold's own cap, so the release is what let it through.
  EXPECT_TRUE(WaitUntil([&] { frames(1); return calls == 1; },
                        std::chrono::milliseconds(platform::net::kLibraryHoldCapMs / 2)));
  EXPECT_EQ(got.body, "fine");
}

TEST_F(HttpClientTest, AReplyOverTheCapSaysSo) {
  HttpOptions capped = ShortTimeouts();
  capped.maxBodyBytes = 10;
  client = std::make_unique<HttpClient>(capped);
  server.onGet("/big", [](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, std::string(11, 'x')}; });
  server.onGet("/fits", [](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, std::string(10, 'x')}; });
  EXPECT_NE(get(server.url() + "/big").response.error.find("larger than 10 bytes"), std::string::npos);
  EXPECT_TRUE(get(server.url() + "/fits").response.ok());
}

TEST_F(HttpClientTest, RepliesRunOnTheMainThreadOnceInTheNextFrame) {
  // Slow enough that a frame that did not wait would miss it.
  server.onPost("/b2update", [](const LoopbackServer::Received&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return LoopbackServer::Reply{200, "{}"};
  });
  struct Seen {
    int calls = 0;
    uint64_t frame = 0;
    std::thread::id thread;
  };
  auto seen = std::make_shared<Seen>();
  frames(3);
  uint64_t requestFrame = runtime.clock().frameCount;
  client->postForm(server.url() + "/b2update", {{"coin", "5"}}, [&runtime = runtime, seen](const HttpResponse&) {
    ++seen->calls;
    seen->frame = runtime.clock().frameCount;
    seen->thread = std::this_thread::get_id();
  });
  EXPECT_EQ(client->inFlight(), 1u);
  frames(1);
  EXPECT_EQ(seen->calls, 1);
  EXPECT_EQ(seen->frame, requestFrame + 1);
  EXPECT_EQ(seen->thread, std::this_thread::get_id());
  EXPECT_EQ(client->inFlight(), 0u);
  frames(5);
  EXPECT_EQ(seen->calls, 1);
}

TEST_F(HttpClientTest, WithoutTheWaitAFrameDoesNotBlockOnTheNetwork) {
  runtime.setWaitForWorkers(false);
  server.stall("/slow", 0.3);
  int calls = 0;
  client->get(server.url() + "/slow", [&](const HttpResponse& r) {
    ++calls;
    EXPECT_EQ(r.status, 404);
  });
  frames(1);
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(WaitUntil([&] { return client->inFlight() == 0; }));
  frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, RequestsOverlap) {
  // The first upload is answered only once the second has reached the server, which a
  // client that sent one request at a time could never do.
  server.onPost("/b2update", [&](const LoopbackServer::Received& r) {
    if (r.params.at(0).second == "first") {
      bool together = WaitUntil([&] { return server.receivedCount() >= 2; }, std::chrono::milliseconds(3000));
      return LoopbackServer::Reply{200, together ? "together" : "alone"};
    }
    return LoopbackServer::Reply{200, "second"};
  });
  std::vector<std::string> bodies;
  auto keep = [&](const HttpResponse& r) { bodies.push_back(r.body); };
  client->postForm(server.url() + "/b2update", {{"n", "first"}}, keep);
  client->postForm(server.url() + "/b2update", {{"n", "second"}}, keep);
  frames(1);
  std::sort(bodies.begin(), bodies.end());  // either may finish first
  EXPECT_EQ(bodies, (std::vector<std::string>{"second", "together"}));
}

TEST_F(HttpClientTest, FailuresAreLoggedWithoutQueriesOrForms) {
  struct Capture {
    std::vector<std::string> lines;
    static void observe(std::string_view, std::string_view message, void* self) {
      static_cast<Capture*>(self)->lines.emplace_back(message);
    }
  } capture;
  server.onGet("/rank/b2rank", [](const LoopbackServer::Received&) { return LoopbackServer::Reply{500, "no"}; });
  const std::string refused = LoopbackServer::RefusedUrl();
  platform::log::setObserver(&Capture::observe, &capture);
  get(platform::net::BuildUrl(server.url(), "/rank/b2rank", {{"token", "SECRET-Q"}}));
  roundTrip([&](auto done) { client->postForm(refused + "/user/b2msg?t=SECRET-U", {{"token", "SECRET-F"}}, done); });
  platform::log::setObserver(nullptr, nullptr);

  std::string all;
  for (const auto& line : capture.lines) all += line + "\n";
  EXPECT_NE(all.find("GET 127.0.0.1:" + std::to_string(server.port()) + "/rank/b2rank answered 500"), std::string::npos)
      << all;
  EXPECT_NE(all.find("POST " + refused.substr(7) + "/user/b2msg failed"), std::string::npos) << all;
  EXPECT_EQ(all.find("SECRET"), std::string::npos) << all;
}

TEST_F(HttpClientTest, AReplyForADestroyedRuntimeIsDropped) {
  server.stall("/third", 0.2);
  bool called = false;
  {
    // A runtime of its own, gone before the reply; the process-wide client lives on.
    platform::Runtime shortLived;
    platform::net::Http().get(server.url() + "/third", [&](const HttpResponse&) { called = true; });
  }
  ASSERT_TRUE(WaitUntil([] { return platform::net::Http().inFlight() == 0; }));
  frames(2);
  EXPECT_FALSE(called);
  EXPECT_EQ(runtime.dispatcher().outstandingWork(), 0u);
  // The client still serves the runtimes that remain.
  EXPECT_EQ(roundTrip([&](auto done) { platform::net::Http().get(server.url() + "/third", done); }).response.status, 404);
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsItsTransfers) {
  server.stall("/slow", 30);
  bool called = false;
  client->get(server.url() + "/slow", [&](const HttpResponse&) { called = true; });
  ASSERT_TRUE(WaitUntil([&] { return server.receivedCount() == 1; }));
  auto started = Clock::now();
  client.reset();
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
  // The abandoned request is no longer outstanding, so the next frame does not wait for it.
  EXPECT_EQ(runtime.dispatcher().outstandingWork(), 0u);
  frames(2);
  EXPECT_FALSE(called);
}

// The program stops its client before it exits, while the client still exists: what is on
// the wire is aborted, and whatever is sent afterwards is dropped without a reply or a wait.
TEST_F(HttpClientTest, AStoppedClientAbortsItsTransfersAndDropsLaterRequests) {
  server.stall("/slow", 30);
  int calls = 0;
  client->get(server.url() + "/slow", [&](const HttpResponse&) { ++calls; });
  ASSERT_TRUE(WaitUntil([&] { return server.receivedCount() == 1; }));
  auto started = Clock::now();
  client->stop();
  client->stop();  // a second stop (the destructor's) changes nothing
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
  client->get(server.url() + "/slow", [&](const HttpResponse&) { ++calls; });
  client->postForm(server.url() + "/slow", {{"a", "1"}}, [&](const HttpResponse&) { ++calls; });
  EXPECT_EQ(client->inFlight(), 0u);
  EXPECT_EQ(runtime.dispatcher().outstandingWork(), 0u);
  frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(server.receivedCount(), 1);
}

// The headless game waits for workers, so its scripted runs get replies at a fixed frame.
class HeadlessGameHttpTest : public testing_support::GameTest {};

TEST_F(HeadlessGameHttpTest, RepliesArriveInTheNextFrame) {
  LoopbackServer server;
  server.onGet("/rank/b2rank", [](const LoopbackServer::Received&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return LoopbackServer::Reply{200, "[]"};
  });
  int calls = 0;
  platform::net::Http().get(server.url() + "/rank/b2rank", [&](const HttpResponse& r) {
    ++calls;
    EXPECT_TRUE(r.ok());
  });
  frames(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
