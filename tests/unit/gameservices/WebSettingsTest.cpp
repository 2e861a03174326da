/*
 * Exercises WebSettings at three depths: its static parser and helpers on a bare SaveData, the due
 * check in a ticking world that is offline, and whole downloads with a curl client against an HTTP
 * server on the loopback address. The world tests fix the clock before the component wakes, then
 * tick frames and look at saveData and the captured log lines. The server tests share one client
 * and one server within a suite, so a test picks the answer before it starts the download and
 * compares hit counts as differences.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ServicesTestSupport.h"
#include "core/WebSettings.h"
#include "platform/backend/curl/CurlHttpClient.h"

namespace tv {
namespace {

using testing::CountLines;
using Table = std::vector<std::int32_t>;
// The thresholds a new SaveData starts with, so a case that must leave them alone expects this
// table back.
const Table DEFAULT_TABLE = {15, 13, 11, 9, 7, 5};
// A fixed time in seconds, so the stored check time and the one-day boundary can be compared
// exactly.
constexpr std::int64_t NOW = 1'700'000'000;

// --- applying one answer -------------------------------------------------------

struct ApplyCase {
  const char* name;
  const char* body;
  std::int32_t indexBefore;
  // Whether ApplySettings reports success. The time of the last check moves only in that case.
  bool applied;
  Table wantTable;
  // The index is pulled back to the last entry when the new table is too short for it: 5 becomes 2
  // with three thresholds, 3 becomes 0 with one, while 1 stays 1 with three.
  std::int32_t wantIndex;
  std::int32_t wantHintCount;
  std::int32_t wantHintTimer;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// Rows that leave the hints alone expect 5 and 180, the values of a new SaveData. An unreadable
// threshold is skipped, so 10,x,6 gives 10 and 6, but an unreadable hint count also stops the
// timer after it from being read. Both still count as applied, because the key was known. An
// answer with no known key is not applied.
const ApplyCase APPLY_CASES[] = {
    {"ThresholdsAndHints", "ads:10,8,6;hints:3,120", 5, true, {10, 8, 6}, 2, 3, 120},
    {"UnreadableMiddleThresholdSkipped", "ads:10,x,6", 0, true, {10, 6}, 0, 5, 180},
    {"OnlyALetterKeepsTheTable", "ads:x", 4, true, DEFAULT_TABLE, 4, 5, 180},
    {"SingleHintNumberSetsTheCount", "hints:4", 0, true, DEFAULT_TABLE, 0, 4, 180},
    {"UnreadableHintCountStopsTheStep", "hints:x,99", 0, true, DEFAULT_TABLE, 0, 5, 180},
    {"UnreadableHintTimerKeepsTheCount", "hints:7,y", 0, true, DEFAULT_TABLE, 0, 7, 180},
    {"ThreePartEntryIgnoredLaterOnesApply", "ads:1:2;hints:2,60", 0, true, DEFAULT_TABLE, 0, 2, 60},
    {"LaterAdsEntryWins", "ads:9,9;ads:4", 3, true, {4}, 0, 5, 180},
    {"SignedAndSpacedNumbers", "ads: +12 , 3 ,7;hints: +0 , 86400", 1, true, {12, 3, 7}, 1, 0, 86400},
    // A number outside its range changes nothing, not even the other key.
    {"NegativeThresholdsAndHints", "ads:-5,-1,0;hints:-1,-100", 2, false, DEFAULT_TABLE, 2, 5, 180},
    {"ZeroThreshold", "ads:10,0,6", 0, false, DEFAULT_TABLE, 0, 5, 180},
    {"NegativeHintTimerKeepsTheThresholds", "ads:10,8;hints:3,-1", 0, false, DEFAULT_TABLE, 0, 5, 180},
    {"HintCountOverTheCap", "hints:101,60", 0, false, DEFAULT_TABLE, 0, 5, 180},
    {"HintTimerOverTheCap", "hints:3,86401", 0, false, DEFAULT_TABLE, 0, 5, 180},
    {"UnknownKeysAreIgnored", "colour:red;ads:8", 0, true, {8}, 0, 5, 180},
    {"KeysAreNotTrimmed", " ads:8;hints :1,2", 0, false, DEFAULT_TABLE, 0, 5, 180},
    {"GarbledPage", "<html><body>Service unavailable</body></html>", 2, false, DEFAULT_TABLE, 2, 5, 180},
    {"OnlySeparators", ";;;:::", 0, false, DEFAULT_TABLE, 0, 5, 180},
};

class ApplySettings : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplySettings, CopiesKnownValuesIntoTheRecord) {
  const ApplyCase& c = GetParam();
  SaveData data;
  data.currentAdsCounterIndex = c.indexBefore;
  // 17 is neither the 0 of a new record nor NOW, so a refused answer that still touched the time
  // would show.
  data.lastOnlineDataCheck = 17;
  // The caps are inclusive: a timer of 86400 is taken and 86401 refuses the whole answer,
  // thresholds included.
  EXPECT_EQ(WebSettings::ApplySettings(data, c.body, NOW, {100, 86400}).ok(), c.applied);
  EXPECT_EQ(data.linesMistakeCounts, c.wantTable);
  EXPECT_EQ(data.currentAdsCounterIndex, c.wantIndex);
  EXPECT_EQ(data.adsHintCount, c.wantHintCount);
  EXPECT_EQ(data.adsHintTimer, c.wantHintTimer);
  EXPECT_EQ(data.lastOnlineDataCheck, c.applied ? NOW : 17);
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, ApplySettings, ::testing::ValuesIn(APPLY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebSettingsStatic, TheHintCapsComeFromTheConfiguration) {
  Config::Global().Set("remote_hint_count_max", "3");
  Config::Global().Set("remote_hint_timer_max", "60");
  const WebSettings::Limits limits = WebSettings::ConfiguredLimits();
  // The limits were read into a struct before this, so the calls below work from that copy and not
  // from the configuration.
  Config::Global().Clear();
  EXPECT_EQ(limits.hintCountMax, 3);
  EXPECT_EQ(limits.hintTimerMax, 60);
  SaveData data;
  // One over the count cap of 3, then one over the timer cap of 60. Both are refused, and exactly
  // 3 and 60 pass further down.
  EXPECT_FALSE(WebSettings::ApplySettings(data, "hints:4,60", NOW, limits).ok());
  EXPECT_FALSE(WebSettings::ApplySettings(data, "hints:3,61", NOW, limits).ok());
  EXPECT_EQ(data.adsHintCount, 5);
  EXPECT_TRUE(WebSettings::ApplySettings(data, "hints:3,60", NOW, limits).ok());
  EXPECT_EQ(data.adsHintCount, 3);
  EXPECT_EQ(data.adsHintTimer, 60);
}

// A slash at the end of the server is not doubled, and an empty server gives an empty URL instead
// of a bare path.
TEST(WebSettingsStatic, UrlJoinsTheConfiguredServerAndThePath) {
  const struct {
    const char* server;
    const char* want;
  } cases[] = {
      {"https://settings.example.test", "https://settings.example.test/tovrin/get_settings.php"},
      {"https://settings.example.test/", "https://settings.example.test/tovrin/get_settings.php"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Config::Global().Set("settings_server", c.server);
    EXPECT_EQ(WebSettings::SettingsUrl(), c.want) << c.server;
  }
  Config::Global().Clear();
}

TEST(WebSettingsStatic, RequestOptionsAreTheProductionLimits) {
  const HttpOptions o = WebSettings::DefaultRequestOptions();
  EXPECT_EQ(o.connectTimeoutMs, 5000);
  EXPECT_EQ(o.totalTimeoutMs, 10000);
  EXPECT_EQ(o.maxBodyBytes, 65536u);
  // Plain HTTP stays off by default even for loopback, which is why StartDownload turns it on for
  // the local server.
  EXPECT_FALSE(o.allowPlainHttpForLoopback);
}

// --- when a download is due ----------------------------------------------------

class WebSettingsTest : public testing::ServicesFixture {
 protected:
  // The clock is set, then `more` runs, both before the object is activated, so the component
  // wakes with its final clock and options. `now` is captured by value and does not move during a
  // test.
  WebSettings& AddWebSettings(std::int64_t now, const std::function<void(WebSettings&)>& more = {}) {
    return AddInactive<WebSettings>("WebSettings", [now, more](WebSettings& w) {
      w.clock = [now] { return now; };
      if (more) more(w);
    });
  }
};

// A download is due when now - last is greater than 86400 seconds. A difference of 86401 starts
// one, exactly 86400 does not, and a record 500 seconds ahead of the clock gives -500 and does not
// either.
struct DueCase {
  const char* name;
  std::int64_t last;
  std::int64_t now;
  bool due;
};
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

const DueCase DUE_CASES[] = {
    {"NewRecordAlwaysDownloads", 0, NOW, true},
    {"ExactlyOneDayLaterDoesNot", NOW - 86400, NOW, false},
    {"OneSecondMoreDoes", NOW - 86401, NOW, true},
    {"JustDownloaded", NOW, NOW, false},
    {"ClockBehindTheRecord", NOW + 500, NOW, false},
};

class WebSettingsDue : public WebSettingsTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(WebSettingsDue, DownloadsOnlyWhenMoreThanADayOld) {
  GameSettings& gs = AddGameSettings();
  gs.saveData.lastOnlineDataCheck = GetParam().last;
  WebSettings& web = AddWebSettings(GetParam().now);
  EXPECT_FALSE(web.downloadStarted()) << "only once it first becomes active";
  // Activation alone starts nothing. The check is made in the first frame after it.
  Frames(1);
  EXPECT_EQ(web.downloadStarted(), GetParam().due);
  // Two more frames let the offline client's failure reach the component, which then logs one line
  // if a download was due.
  Frames(2);
  EXPECT_EQ(gs.saveData.lastOnlineDataCheck, GetParam().last) << "offline: nothing changes";
  EXPECT_EQ(CountLines(lines, "the remote settings were not downloaded"), GetParam().due ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Boundary, WebSettingsDue, ::testing::ValuesIn(DUE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebSettingsTest, NoServerConfiguredChangesNothing) {
  // Replaces the server loaded by SetUp, and must come before the first frame. The new record
  // makes a download due, so the empty server is what stops it.
  Config::Global().Set("settings_server", "");
  GameSettings& gs = AddGameSettings();
  AddWebSettings(NOW);
  Frames(2);
  EXPECT_EQ(gs.saveData.lastOnlineDataCheck, 0);
  EXPECT_EQ(CountLines(lines, "no settings server is configured"), 1u);
}

// With no record to read the last check from, no download is started and a single line says why.
TEST_F(WebSettingsTest, WithoutGameSettingsNothingIsChecked) {
  WebSettings& web = AddWebSettings(NOW);
  Frames(1);
  EXPECT_FALSE(web.downloadStarted());
  EXPECT_EQ(CountLines(lines, "no GameSettings"), 1u);
}

// --- against a real server on 127.0.0.1 ----------------------------------------

// Serves the settings path with the answer the test chose. The slow answer
// is held until the server is released, so no test depends on a sleep.
class SettingsServer {
 public:
  // Slow, ServerError and NotFound carry text that would parse, so applying an answer that should
  // have been dropped would change the record and be seen. Body serves the text last given to
  // SetBody.
  enum class Answer { Good, Garbled, Slow, ServerError, NotFound, Oversized, Empty, Body };

  SettingsServer() {
    // The handler runs on the server's own threads while the test thread sets the answer, so the
    // answer and the hit count are atomic and the body and release flag are guarded by the mutex.
    _server.Get(WebSettings::SETTINGS_PATH, [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      switch (answer) {
        case Answer::Good:
          res.set_content("ads:10,8,6;hints:3,120", "text/plain");
          break;
        case Answer::Garbled:
          res.set_content("\x01\xfe garbage <html>", "text/plain");
          break;
        case Answer::Slow: {
          std::unique_lock<std::mutex> lock(_mutex);
          // The predicate covers both a spurious wake-up and a release that came before the wait
          // began.
          _cv.wait(lock, [this] { return _released; });
          res.set_content("ads:1;hints:1,1", "text/plain");
          break;
        }
        case Answer::ServerError:
          res.status = 500;
          res.set_content("ads:1;hints:1,1", "text/plain");
          break;
        case Answer::NotFound:
          res.status = 404;
          res.set_content("ads:1", "text/plain");
          break;
        case Answer::Oversized:
          // Starts with a valid entry and is 6 bytes longer than MAX_BODY_BYTES, so it must be
          // dropped for its size and not for its content.
          res.set_content("ads:1;" + std::string(WebSettings::MAX_BODY_BYTES, 'x'), "text/plain");
          break;
        case Answer::Empty:
          res.set_content("", "text/plain");
          break;
        case Answer::Body: {
          std::lock_guard<std::mutex> lock(_mutex);
          res.set_content(_body, "text/plain");
          break;
        }
      }
    });
    // The port is bound before the thread starts, so it is known as soon as the constructor
    // returns. The loop below holds the constructor until the server is running.
    port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SettingsServer() {
    // A handler still held in the Slow answer would keep the server's thread from finishing, and
    // the join below would hang, so it is released first.
    Release();
    _server.stop();
    _thread.join();
  }
  void SetBody(std::string body) {
    std::lock_guard<std::mutex> lock(_mutex);
    _body = std::move(body);
    // Also switches the answer, so a caller need not set Answer::Body itself.
    answer = Answer::Body;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Never set back, so after a release this server gives the Slow answer at once.
    _released = true;
    _cv.notify_all();
  }

  std::atomic<Answer> answer{Answer::Good};
  // Grows over the whole suite. Tests note it beforehand and look at the difference.
  std::atomic<int> hits{0};
  int port = 0;

 private:
  httplib::Server _server;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _released = false;
  std::string _body;
};

class WebSettingsServerTest : public WebSettingsTest {
 protected:
  // The curl client first: its process-wide set-up must not race the
  // server's threads.
  static void SetUpTestSuite() {
    client = std::make_shared<CurlHttpClient>();
    server = std::make_unique<SettingsServer>();
  }
  static void TearDownTestSuite() {
    // Stopping the server first lets go of any Slow answer still held, before the client is shut
    // down.
    server.reset();
    client->Shutdown();
    client.reset();
  }
  void SetUp() override {
    // The base set-up loads the configuration file and installs the offline client, so it must run
    // before the two lines that replace the server address and the client.
    WebSettingsTest::SetUp();
    Services::SetHttp(client);
    Config::Global().Set("settings_server", "http://127.0.0.1:" + std::to_string(server->port));
  }

  // Runs the first frame (which starts the download) and then frames until
  // the download has finished (bounded; a frame does not wait for the
  // network, so the test gives the worker time between frames).
  void RunDownload(WebSettings& web) {
    Frames(1);
    // Gives up after 4000 rounds of at least 1 ms, so a download that hangs fails the test instead
    // of blocking it.
    for (int i = 0; i < 4000 && web.IsDownloading(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    ASSERT_FALSE(web.IsDownloading()) << "the download never finished";
  }

  // Only sets the download up. It begins with the next frame, so a test can still act before that.
  WebSettings& StartDownload(long totalTimeoutMs = WebSettings::TOTAL_TIMEOUT_MS) {
    return AddWebSettings(NOW, [totalTimeoutMs](WebSettings& w) {
      w.requestOptions.allowPlainHttpForLoopback = true;
      w.requestOptions.totalTimeoutMs = totalTimeoutMs;
    });
  }

  // Static because the suite's set-up and tear-down are static. googletest runs them once for each
  // suite, so WebSettingsServerTest and WebSettingsFailure get a client and server of their own.
  static inline std::shared_ptr<CurlHttpClient> client;
  static inline std::unique_ptr<SettingsServer> server;
};

TEST_F(WebSettingsServerTest, GoodAnswerIsAppliedOnTheMainThreadAndNotSaved) {
  server->answer = SettingsServer::Answer::Good;
  GameSettings& gs = AddGameSettings();
  gs.saveData.currentAdsCounterIndex = 5;
  // The cast holds because the fixture's store factory makes nothing but MemoryPreferencesStore.
  auto* store = static_cast<MemoryPreferencesStore*>(gs.store());
  // Counted once GameSettings exists, so any flush made while it started is left out of the
  // comparison.
  const std::size_t flushes = store->FlushCount();
  const int hits = server->hits;

  WebSettings& web = StartDownload();
  Frames(1);
  ASSERT_TRUE(web.downloadStarted());
  EXPECT_EQ(gs.saveData.lastOnlineDataCheck, 0) << "the answer is applied in a later frame, never at once";
  RunDownload(web);

  EXPECT_EQ(server->hits - hits, 1);
  EXPECT_EQ(gs.saveData.linesMistakeCounts, (Table{10, 8, 6}));
  EXPECT_EQ(gs.saveData.currentAdsCounterIndex, 2);
  EXPECT_EQ(gs.saveData.adsHintCount, 3);
  EXPECT_EQ(gs.saveData.adsHintTimer, 120);
  EXPECT_EQ(gs.saveData.lastOnlineDataCheck, NOW);
  EXPECT_EQ(store->FlushCount(), flushes) << "the download itself does not save";
}

struct FailureCase {
  const char* name;
  SettingsServer::Answer answer;
  long totalTimeoutMs;
  // Text that must appear in exactly one captured log line.
  const char* line;
  const char* body = nullptr;  // served for Answer::Body
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// A bad status, a timeout and an oversized body fail in the request and share one message, while
// the other rows arrive and are refused for what they hold. Slow gets 300 ms because its answer is
// held until the server goes away. Several rows pair a bad figure with a good value for the other
// key, so an answer applied by half would show.
const FailureCase FAILURE_CASES[] = {
    {"Garbled", SettingsServer::Answer::Garbled, WebSettings::TOTAL_TIMEOUT_MS, "holds no known setting"},
    {"Slow", SettingsServer::Answer::Slow, 300, "were not downloaded"},
    {"ServerError", SettingsServer::Answer::ServerError, WebSettings::TOTAL_TIMEOUT_MS, "were not downloaded"},
    {"NotFound", SettingsServer::Answer::NotFound, WebSettings::TOTAL_TIMEOUT_MS, "were not downloaded"},
    {"Oversized", SettingsServer::Answer::Oversized, WebSettings::TOTAL_TIMEOUT_MS, "were not downloaded"},
    {"Empty", SettingsServer::Answer::Empty, WebSettings::TOTAL_TIMEOUT_MS, "without a body"},
    {"NegativeValues", SettingsServer::Answer::Body, WebSettings::TOTAL_TIMEOUT_MS,
     "holds a mistake threshold below 1; nothing changes until the next start", "ads:-5,-1,0;hints:-1,-100"},
    {"ZeroThreshold", SettingsServer::Answer::Body, WebSettings::TOTAL_TIMEOUT_MS, "mistake threshold below 1",
     "ads:10,0;hints:3,120"},
    {"NegativeHintCount", SettingsServer::Answer::Body, WebSettings::TOTAL_TIMEOUT_MS,
     "hint figure outside 0...100 (count) or 0...86400 (timer)", "ads:10,8;hints:-1,120"},
    {"HintTimerOverTheConfiguredCap", SettingsServer::Answer::Body, WebSettings::TOTAL_TIMEOUT_MS,
     "hint figure outside", "ads:10,8;hints:3,86401"},
};

class WebSettingsFailure : public WebSettingsServerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebSettingsFailure, ChangesNothingAndSaysSoOnce) {
  server->answer = GetParam().answer;
  if (GetParam().body) server->SetBody(GetParam().body);
  GameSettings& gs = AddGameSettings();
  // Index 4 fits the default table of six, so it would move only if a shorter table were applied.
  gs.saveData.currentAdsCounterIndex = 4;
  const SaveData before = gs.saveData;

  WebSettings& web = StartDownload(GetParam().totalTimeoutMs);
  RunDownload(web);

  EXPECT_EQ(gs.saveData.linesMistakeCounts, before.linesMistakeCounts);
  EXPECT_EQ(gs.saveData.currentAdsCounterIndex, 4);
  EXPECT_EQ(gs.saveData.adsHintCount, before.adsHintCount);
  EXPECT_EQ(gs.saveData.adsHintTimer, before.adsHintTimer);
  EXPECT_EQ(gs.saveData.lastOnlineDataCheck, 0) << "retried at the next start";
  EXPECT_EQ(CountLines(lines, GetParam().line), 1u);
  // Counts by the component's prefix, so a second message with a different text would fail too.
  EXPECT_EQ(CountLines(lines, "WebSettings:"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, WebSettingsFailure, ::testing::ValuesIn(FAILURE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebSettingsServerTest, PlainHttpIsRefusedWithoutTheLoopbackTestOption) {
  server->answer = SettingsServer::Answer::Good;
  GameSettings& gs = AddGameSettings();
  const int hits = server->hits;
  // Uses AddWebSettings and not StartDownload, which would allow plain HTTP. The request is
  // refused before it reaches the server, so the hit count stays put.
  WebSettings& web = AddWebSettings(NOW);
  RunDownload(web);
  EXPECT_EQ(server->hits, hits) << "no connection is made";
  EXPECT_EQ(gs.saveData.lastOnlineDataCheck, 0);
  EXPECT_EQ(CountLines(lines, "were not downloaded"), 1u);
}

TEST_F(WebSettingsServerTest, DestroyedWhileWaitingLeavesTheRecordAlone) {
  server->answer = SettingsServer::Answer::Slow;
  GameSettings& gs = AddGameSettings();
  WebSettings& web = StartDownload(300);
  Frames(1);
  world->Destroy(web.gameObject());
  // 400 rounds of at least 1 ms outlast the 300 ms timeout, so the request ends while frames still
  // run and the component is already gone.
  for (int i = 0; i < 400; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  EXPECT_EQ(gs.saveData.lastOnlineDataCheck, 0);
}

}  // namespace
}  // namespace tv
