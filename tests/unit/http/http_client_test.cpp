/*
 * Exercises the HTTP client against a real server on the loopback interface, and the offline
 * client on its own. The fixture starts a fresh LocalServer for each test; Get() hands back a
 * shared request, which the test polls through WaitDone before it reads Result(). Where IsDone()
 * is asserted straight after Get() or Shutdown(), there is no polling, so completion must already
 * have happened by then. The server's hit counter shows whether a request reached a handler, and
 * the flags behind /slow let a test act while an answer is held open.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/curl/CurlHttpClient.h"
#include "platform/http/NullHttpClient.h"

namespace tv {
namespace {

// Limit handed to the client and yardstick for the server's answers: /exact sends 1024 bytes, /big
// 1025 and /big-chunked up to 4096. The expected error texts spell out 1024, so they must change
// along with it.
constexpr std::size_t TEST_BODY_CAP = 1024;

// A plain-HTTP server on 127.0.0.1 with a few fixed answers. /slow holds its
// answer until the test releases it, so a test never depends on a sleep.
class LocalServer {
 public:
  LocalServer() {
    _server.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("hello", "text/plain");
    });
    _server.Get("/error", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    _server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(std::string(TEST_BODY_CAP + 1, 'x'), "text/plain");
    });
    _server.Get("/big-chunked", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      // Chunked: the size is never announced, so only the write callback can stop it.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // The offset counts the bytes already written, so a full answer is 16 chunks of 256 bytes.
        // The fifth chunk brings the total to 1280 and crosses the cap long before the end.
        if (offset >= 4 * TEST_BODY_CAP) {
          sink.done();
          return true;
        }
        const std::string chunk(256, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    _server.Get("/exact", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(std::string(TEST_BODY_CAP, 'z'), "text/plain");
    });
    _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      std::unique_lock<std::mutex> lock(_mutex);
      _slowEntered = true;
      _cv.notify_all();
      // Waiting gives up the mutex, so Release() and WaitForSlowRequest() can take it meanwhile.
      // _released is never reset, so a /slow request that arrives after the release is answered
      // without a pause.
      _cv.wait(lock, [this] { return _released; });
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so the port picked by the system is already stored
    // when a test builds its first URL.
    port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it before any test can end.
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~LocalServer() {
    // A handler still parked in /slow would keep the server's worker from finishing and join()
    // would hang, so the release has to come first.
    Release();
    _server.stop();
    _thread.join();
  }

  void Release() {
    std::lock_guard<std::mutex> lock(_mutex);
    _released = true;
    // The handler and the test wait on the same condition variable for different flags, so all
    // waiters are woken and each checks its own.
    _cv.notify_all();
  }

  // Hang guard only: returns false if no /slow request arrived at all.
  bool WaitForSlowRequest() {
    std::unique_lock<std::mutex> lock(_mutex);
    // The flag stays set once a handler has entered, so a request that arrived before this call is
    // not missed.
    return _cv.wait_for(lock, std::chrono::seconds(30), [this] { return _slowEntered; });
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  int port = 0;
  // Atomic because handlers raise it on server threads while the test reads it. Paths without a
  // handler, such as /missing, are not counted.
  std::atomic<int> hits{0};

 private:
  httplib::Server _server;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _slowEntered = false;
  bool _released = false;
};

// A local port with nothing listening: bound once, then closed.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname() then reads back which one it was, in
  // network byte order.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Hang guard only: polls like the main thread does; false if never done.
bool WaitDone(const HttpRequest& request) {
  // 6000 polls of 5 ms give up after roughly 30 seconds.
  for (int i = 0; i < 6000 && !request.IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return request.IsDone();
}

HttpOptions LoopbackOptions() {
  HttpOptions o;
  o.allowPlainHttpForLoopback = true;
  o.maxBodyBytes = TEST_BODY_CAP;
  return o;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The client comes first: its library set-up must precede the server's threads.
  CurlHttpClient client;
  // Members are destroyed in reverse order, so the server releases /slow and joins its thread
  // while the client still exists.
  LocalServer server;
};

// One request and its expected outcome. The body is compared only when ok is true, and errorPart
// is searched for only when it is false.
struct AnswerCase {
  std::string name;
  std::string path;
  bool ok;
  int status;
  std::string body;
  std::string errorPart;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class HttpAnswerTest : public HttpClientTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HttpAnswerTest, ResultMatchesTheAnswer) {
  const AnswerCase& c = GetParam();
  auto request = client.Get(server.Url(c.path), LoopbackOptions());
  ASSERT_TRUE(WaitDone(*request));
  const HttpResult& r = request->Result();
  EXPECT_EQ(r.ok, c.ok) << r.error;
  // Checked for failures too: an oversized body fails but still reports 200, because the status
  // line arrives before the body.
  EXPECT_EQ(r.status, c.status);
  if (c.ok) {
    EXPECT_EQ(r.body, c.body);
    EXPECT_TRUE(r.error.empty());
  } else {
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HttpAnswerTest,
    ::testing::Values(AnswerCase{"Good", "/ok", true, 200, "hello", ""},
                      AnswerCase{"ServerError", "/error", false, 500, "", "500"},
                      AnswerCase{"NotFound", "/missing", false, 404, "", "404"},
                      AnswerCase{"BodyAtCap", "/exact", true, 200, std::string(TEST_BODY_CAP, 'z'), ""},
                      AnswerCase{"AnnouncedBodyTooLarge", "/big", false, 200, "", "larger than 1024"},
                      AnswerCase{"ChunkedBodyTooLarge", "/big-chunked", false, 200, "", "larger than 1024"}),
    [](const auto& info) { return info.param.name; });

// The table above does not look at the body of a failed result. Here up to 1024 bytes may have
// been received before the cap is crossed, and none of them may show up in the result.
TEST_F(HttpClientTest, OversizedAnswerCarriesNoBody) {
  auto request = client.Get(server.Url("/big-chunked"), LoopbackOptions());
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->Result().ok);
  EXPECT_TRUE(request->Result().body.empty());
}

TEST_F(HttpClientTest, LocalhostNameCountsAsLoopback) {
  auto request = client.Get("http://localhost:" + std::to_string(server.port) + "/ok", LoopbackOptions());
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_TRUE(request->Result().ok) << request->Result().error;
}

TEST_F(HttpClientTest, SlowAnswerBeyondTheTimeoutFails) {
  HttpOptions o = LoopbackOptions();
  o.connectTimeoutMs = 200;
  o.totalTimeoutMs = 200;
  auto request = client.Get(server.Url("/slow"), o);
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->Result().ok);
  // Status 0 stands for no HTTP answer at all, unlike the 500 and 404 cases, which fail with the
  // server's status.
  EXPECT_EQ(request->Result().status, 0);
  EXPECT_FALSE(request->Result().error.empty());
  server.Release();
}

TEST_F(HttpClientTest, ConnectionRefusedFails) {
  auto request = client.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok", LoopbackOptions());
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->Result().ok);
  EXPECT_EQ(request->Result().status, 0);
  EXPECT_FALSE(request->Result().error.empty());
}

TEST_F(HttpClientTest, HttpsToAClosedLocalPortFails) {
  auto request = client.Get("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok");
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->Result().ok);
  EXPECT_FALSE(request->Result().error.empty());
}

TEST_F(HttpClientTest, HttpsToAPlainServerFailsTheHandshake) {
  auto request = client.Get("https://127.0.0.1:" + std::to_string(server.port) + "/ok");
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->Result().ok);
  EXPECT_TRUE(request->Result().body.empty());
}

TEST_F(HttpClientTest, ShutdownDuringASlowRequestAbortsIt) {
  HttpOptions o = LoopbackOptions();
  // Longer than the 30 second guard in WaitForSlowRequest(), so a timeout cannot end the request
  // before Shutdown() does.
  o.connectTimeoutMs = 60000;
  o.totalTimeoutMs = 60000;
  auto request = client.Get(server.Url("/slow"), o);
  ASSERT_TRUE(server.WaitForSlowRequest());
  client.Shutdown();
  // No polling here: Shutdown() must have completed the outstanding request by the time it
  // returns.
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Result().ok);
  EXPECT_NE(request->Result().error.find("aborted"), std::string::npos) << request->Result().error;
  server.Release();
}

TEST_F(HttpClientTest, GetAfterShutdownFailsAtOnce) {
  client.Shutdown();
  auto request = client.Get(server.Url("/ok"), LoopbackOptions());
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Result().ok);
  EXPECT_EQ(server.hits.load(), 0);
}

TEST_F(HttpClientTest, ManyRequestsAllComplete) {
  std::vector<std::shared_ptr<HttpRequest>> requests;
  // All twelve are started before the first wait, so they are outstanding together rather than one
  // after another.
  for (int i = 0; i < 12; ++i) requests.push_back(client.Get(server.Url("/ok"), LoopbackOptions()));
  for (const auto& r : requests) {
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_TRUE(r->Result().ok) << r->Result().error;
  }
  EXPECT_EQ(server.hits.load(), 12);
}

TEST_F(HttpClientTest, ResultBeforeCompletionReadsAsFailure) {
  HttpRequest pending;
  EXPECT_FALSE(pending.IsDone());
  EXPECT_FALSE(pending.Result().ok);
  // The first completion wins: the second call must leave ok and the body "a" as they were.
  pending.Complete(HttpResult{true, 200, "a", ""});
  pending.Complete(HttpResult{false, 500, "b", "second"});
  EXPECT_TRUE(pending.Result().ok);
  EXPECT_EQ(pending.Result().body, "a");
}

struct RefusedCase {
  std::string name;
  std::string url;  // "{port}" becomes the local server's port
  bool allowPlainLoopback;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class HttpRefusedTest : public HttpClientTest, public ::testing::WithParamInterface<RefusedCase> {};

// Refused requests are done the moment Get() returns: no worker ran, so no
// connection was attempted; the local server confirms it saw nothing.
TEST_P(HttpRefusedTest, RefusedWithoutAConnection) {
  const RefusedCase& c = GetParam();
  std::string url = c.url;
  // The 6 is the length of "{port}". URLs without the placeholder are passed on unchanged.
  if (const auto at = url.find("{port}"); at != std::string::npos) url.replace(at, 6, std::to_string(server.port));
  HttpOptions o = LoopbackOptions();
  o.allowPlainHttpForLoopback = c.allowPlainLoopback;
  auto request = client.Get(url, o);
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Result().ok);
  EXPECT_EQ(request->Result().status, 0);
  EXPECT_NE(request->Result().error.find("refused"), std::string::npos) << request->Result().error;
  // Shutting down first means the counter is read after the client has stopped, so a stray late
  // request cannot slip past the check.
  client.Shutdown();
  EXPECT_EQ(server.hits.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, HttpRefusedTest,
    ::testing::Values(RefusedCase{"PlainHttpToARemoteHost", "http://example.com/settings", true},
                      RefusedCase{"PlainHttpToLoopbackWithoutTheTestSetting", "http://127.0.0.1:{port}/ok", false},
                      RefusedCase{"PlainHttpToAnotherLoopbackAddress", "http://127.0.0.2:{port}/ok", true},
                      RefusedCase{"UserInfoDisguisingARemoteHost", "http://127.0.0.1@example.com:{port}/ok", true},
                      RefusedCase{"OtherScheme", "ftp://127.0.0.1:{port}/ok", true},
                      RefusedCase{"FileScheme", "file:///etc/passwd", true},
                      RefusedCase{"NoScheme", "127.0.0.1:{port}/ok", true},
                      RefusedCase{"NotAUrl", "not a url", true},
                      RefusedCase{"Empty", "", true}),
    [](const auto& info) { return info.param.name; });

TEST(NullHttpClientTest, AnswersOfflineAtOnce) {
  NullHttpClient client;
  // The .invalid domain is reserved and never resolves, so the "offline" answer cannot depend on a
  // network.
  auto request = client.Get("https://settings.invalid/x");
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Result().ok);
  EXPECT_EQ(request->Result().error, "offline");
}

}  // namespace
}  // namespace tv
