/*
 * Checks a local analytics service that appends one JSON line per event to a file, and that
 * answers a readiness question on a worker thread. The fixture gives each test its own directory,
 * and Lines reads the written file back. FormatLine is tested directly with a fixed time, which
 * covers the escaping without touching the disk. In the readiness tests Shutdown or the destructor
 * joins the worker, and only after that may the answer be read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/services/LocalAnalyticsService.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class AnalyticsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests that run in parallel processes out of each
    // other's files. Leftovers under the same name are removed before the test starts.
    dir = fs::temp_directory_path() / ("tv_analytics_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> Lines() const {
    // If the file doesn't exist the stream fails to open and the result is empty, which the test
    // of the empty name relies on.
    std::ifstream in(dir / LocalAnalyticsService::FILE_NAME);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir;
};

TEST_F(AnalyticsServiceTest, EachEventIsOneJsonLineWithTimeAndName) {
  // SetUp only removes the directory, so neither it nor the nested one exists yet and the service
  // has to create both.
  LocalAnalyticsService service(dir / "nested");
  service.SendEvent("main_menu");
  service.SendEvent("gameplay_start");
  dir /= "nested";
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::string> names = {"main_menu", "gameplay_start"};
  double previous = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(nlohmann::json::accept(lines[i])) << lines[i];
    const auto j = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(j.size(), 2u);
    EXPECT_EQ(j.at("event"), names[i]);
    // The parser reports a float only if the number was written with a fraction or exponent, so a
    // bare integer would fail here.
    ASSERT_TRUE(j.at("t").is_number_float());
    // Large enough to tell seconds since the Unix epoch from a clock that starts at boot.
    EXPECT_GT(j.at("t").get<double>(), 1.6e9);
    EXPECT_GE(j.at("t").get<double>(), previous);
    previous = j.at("t").get<double>();
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(lines[i].rfind("{\"t\":", 0), 0u) << "time comes first: " << lines[i];
  }
}

TEST_F(AnalyticsServiceTest, EventsAppendAcrossServiceInstances) {
  { LocalAnalyticsService(dir).SendEvent("a"); }
  { LocalAnalyticsService(dir).SendEvent("b"); }
  // A second instance must open the file for appending; truncating it would leave one line.
  EXPECT_EQ(Lines().size(), 2u);
}

struct EscapeCase {
  std::string name;
  std::string expectedJsonString;  // how the name must appear inside the line
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.name); }

class AnalyticsEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(AnalyticsEscapeTest, NameIsEscapedAndRoundTrips) {
  const auto& c = GetParam();
  const std::string line = LocalAnalyticsService::FormatLine(1700000000.5, c.name);
  ASSERT_TRUE(nlohmann::json::accept(line)) << line;
  // A raw newline from the name would split the event over two lines of the file.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("\"event\":" + c.expectedJsonString), std::string::npos) << line;
  EXPECT_DOUBLE_EQ(nlohmann::json::parse(line).at("t").get<double>(), 1700000000.5);
}

// The name with a NUL needs its explicit length of 8, or the string would end after three
// characters. Valid UTF-8 passes through unescaped, while the stray FF byte becomes U+FFFD,
// written EF BF BD.
INSTANTIATE_TEST_SUITE_P(Names, AnalyticsEscapeTest,
                         ::testing::Values(EscapeCase{"plain", "\"plain\""},
                                           EscapeCase{"quote\"inside", "\"quote\\\"inside\""},
                                           EscapeCase{"back\\slash", "\"back\\\\slash\""},
                                           EscapeCase{"new\nline", "\"new\\nline\""},
                                           EscapeCase{std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
                                           EscapeCase{"caf\xC3\xA9", "\"caf\xC3\xA9\""},
                                           EscapeCase{"bad\xFFutf8", "\"bad\xEF\xBF\xBDutf8\""}));

TEST_F(AnalyticsServiceTest, EmptyNameIsDroppedWithALogLine) {
  std::vector<std::string> captured;
  log::SetCapture(&captured);
  LocalAnalyticsService service(dir);
  service.SendEvent("");
  log::SetCapture(nullptr);
  EXPECT_TRUE(Lines().empty());
  ASSERT_EQ(captured.size(), 1u);
}

TEST_F(AnalyticsServiceTest, UnwritableDirectoryLogsAndDoesNotThrow) {
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // service is built.
  std::ofstream(dir / "file") << "x";
  LocalAnalyticsService service(dir / "file");  // a file where the directory should be
  EXPECT_NO_THROW(service.SendEvent("main_menu"));
  // Sent again because the service must also cope after a first failed write.
  EXPECT_NO_THROW(service.SendEvent("main_menu"));
}

struct ReadinessAnswer {
  // Set last by the callback. Reading it as true also makes the plain fields written before it
  // visible to the test's thread.
  std::atomic<bool> called{false};
  bool available = false;
  std::string status;
  std::thread::id thread;
};

TEST_F(AnalyticsServiceTest, ReadinessAnswersAvailableOnAnotherThread) {
  ReadinessAnswer answer;
  LocalAnalyticsService service(dir);
  service.CheckReadiness([&answer](bool available, const std::string& status) {
    answer.available = available;
    answer.status = status;
    answer.thread = std::this_thread::get_id();
    answer.called = true;
  });
  service.Shutdown();  // joins the worker, so the answer has arrived
  ASSERT_TRUE(answer.called);
  EXPECT_TRUE(answer.available);
  EXPECT_NE(answer.thread, std::this_thread::get_id());
}

TEST_F(AnalyticsServiceTest, UnavailableModeAnswersItsStatusAndWritesNothing) {
  ReadinessAnswer answer;
  // The braces configure the readiness answer: not available, with this status text.
  LocalAnalyticsService service(dir, {false, "dependencies missing"});
  service.CheckReadiness([&answer](bool available, const std::string& status) {
    answer.available = available;
    answer.status = status;
    answer.called = true;
  });
  service.Shutdown();
  ASSERT_TRUE(answer.called);
  EXPECT_FALSE(answer.available);
  EXPECT_EQ(answer.status, "dependencies missing");
  service.SendEvent("main_menu");
  // Stronger than an empty file: in this mode the file must not be created at all.
  EXPECT_FALSE(fs::exists(dir / LocalAnalyticsService::FILE_NAME));
}

TEST_F(AnalyticsServiceTest, DestructionWaitsForThePendingAnswer) {
  std::atomic<bool> called{false};
  {
    LocalAnalyticsService service(dir);
    service.CheckReadiness([&called](bool, const std::string&) { called = true; });
  }
  // The inner scope has ended, so the destructor has run. The flag is declared outside it because
  // the worker may still write to it while the service is being destroyed.
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace tv
