/*
 * Checks how downloaded settings text is turned into usable values and when the next download is
 * due. The text is first split into key and value pairs, and separate parsers then read the
 * mistake thresholds and the hint settings out of such values. Bad input never stops the parsing
 * with an error: the unreadable part is left out and one log line is expected for the call,
 * however many parts were bad. The time checks use fixed numbers, except for the one that reads
 * the real clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/RemoteSettingsParse.h"
#include "platform/base/Log.h"

namespace tv {
namespace {

using Map = std::map<std::string, std::string>;

// Redirects the log into a vector owned by the fixture, which is why the capture is removed again
// before the fixture goes away.
class CapturedLog : public ::testing::Test {
 protected:
  void SetUp() override { log::SetCapture(&lines); }
  void TearDown() override { log::SetCapture(nullptr); }
  std::vector<std::string> lines;
};

struct SplitCase {
  std::string name;
  std::string data;
  Map expected;
  // Lines expected for the whole call, not for each malformed entry.
  std::size_t logLines;
};
// Lets GoogleTest show the row's name in failure output. It has to share the namespace of its type
// to be found.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// CapturedLog already brings the Test base, so only the parameter interface is added.
class SplitDataTest : public CapturedLog, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitDataTest, SplitsIntoPairs) {
  const auto& c = GetParam();
  EXPECT_EQ(SplitDataFromRequest(c.data), c.expected);
  EXPECT_EQ(lines.size(), c.logLines);
}

// Semicolons separate entries, and an entry needs exactly one colon. Empty pieces between
// semicolons are skipped silently, but a fully empty text logs a line. Spaces and line breaks are
// kept as part of the key or value, and a repeated key takes its last value.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitDataTest,
    ::testing::Values(SplitCase{"AdsAndHints", "ads:10,8,6;hints:3,120", {{"ads", "10,8,6"}, {"hints", "3,120"}}, 0},
                      SplitCase{"KeysAndValuesNotTrimmed", " ads : 1 ;hints:2", {{" ads ", " 1 "}, {"hints", "2"}}, 0},
                      SplitCase{"ThreePartsIgnoredLaterStillApply", "ads:1:2;hints:3,4", {{"hints", "3,4"}}, 1},
                      SplitCase{"LaterDuplicateWins", "ads:1;ads:2", {{"ads", "2"}}, 0},
                      SplitCase{"EmptyPiecesAreQuiet", ";ads:1;;", {{"ads", "1"}}, 0},
                      SplitCase{"EmptyKeyAndValueKept", ":;ads:", {{"", ""}, {"ads", ""}}, 0},
                      SplitCase{"EntryWithoutColonIgnored", "garbage;hints:1,2", {{"hints", "1,2"}}, 1},
                      SplitCase{"SeveralMalformedOneLine", "a;b;c:d:e", {}, 1},
                      SplitCase{"UnknownKeysKept", "colour:red", {{"colour", "red"}}, 0},
                      SplitCase{"EmptyText", "", {}, 1},
                      SplitCase{"NewlinesAreData", "ads:1\n;x", {{"ads", "1\n"}}, 1}),
    [](const auto& info) { return info.param.name; });

// The text comes from outside, so the log may mention a malformed entry but not repeat it.
TEST_F(CapturedLog, MalformedEntriesAreNotQuotedInTheLog) {
  SplitDataFromRequest("secret-looking-text;ads:1");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find("secret-looking-text"), std::string::npos);
}

struct IntegerCase {
  std::string text;
  // Empty when the text is not a whole number that fits in 32 bits.
  std::optional<std::int32_t> expected;
};
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class SettingsIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(SettingsIntegerTest, Parses) { EXPECT_EQ(ParseSettingsInteger(GetParam().text), GetParam().expected); }

// Whitespace is allowed around the number but not inside it, as " 10 " gives 10 while "1 2" and "-
// 1" fail. One sign may come first and leading zeros are fine. The limits are tested exactly:
// 2147483647 is accepted, and one more gives no value instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(Table, SettingsIntegerTest,
                         ::testing::Values(IntegerCase{"10", 10}, IntegerCase{" 10 ", 10}, IntegerCase{"\t7\r\n", 7},
                                           IntegerCase{"+5", 5}, IntegerCase{"-5", -5}, IntegerCase{"-0", 0},
                                           IntegerCase{"007", 7}, IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                                           IntegerCase{"2147483648", std::nullopt},
                                           IntegerCase{"99999999999999999999999", std::nullopt},
                                           IntegerCase{"", std::nullopt}, IntegerCase{"  ", std::nullopt},
                                           IntegerCase{"a", std::nullopt}, IntegerCase{"1a", std::nullopt},
                                           IntegerCase{"1 2", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                                           IntegerCase{"+", std::nullopt}, IntegerCase{"--1", std::nullopt},
                                           IntegerCase{"+-1", std::nullopt}, IntegerCase{"- 1", std::nullopt},
                                           IntegerCase{"0x10", std::nullopt}));

struct ThresholdCase {
  std::string name;
  std::string value;
  std::vector<std::int32_t> expected;
  std::size_t logLines;
};
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class MistakeThresholdsTest : public CapturedLog, public ::testing::WithParamInterface<ThresholdCase> {};

// An unreadable piece is skipped and the rest move up, so "10,a,6" gives 10 and 6.
TEST_P(MistakeThresholdsTest, KeepsReadableNumbersInOrder) {
  const auto& c = GetParam();
  EXPECT_EQ(ParseMistakeThresholds(c.value), c.expected);
  EXPECT_EQ(lines.size(), c.logLines);
}

// A trailing comma leaves an empty last piece, which counts as unreadable: "4," gives just 4 and
// one log line. The numbers are neither sorted nor checked for falling order.
INSTANTIATE_TEST_SUITE_P(
    Table, MistakeThresholdsTest,
    ::testing::Values(ThresholdCase{"ThreeNumbers", "10,8,6", {10, 8, 6}, 0},
                      ThresholdCase{"LetterInTheMiddleSkipped", "10,a,6", {10, 6}, 1},
                      ThresholdCase{"OnlyALetter", "a", {}, 1},
                      ThresholdCase{"Empty", "", {}, 1},
                      ThresholdCase{"SpacesAround", " 15 , 13 ", {15, 13}, 0},
                      ThresholdCase{"TrailingComma", "4,", {4}, 1},
                      ThresholdCase{"OverflowSkipped", "5,99999999999,3", {5, 3}, 1},
                      ThresholdCase{"OrderKeptNotSorted", "1,9,5", {1, 9, 5}, 0}),
    [](const auto& info) { return info.param.name; });

// Count and timer are separate optionals because the first can be readable when the second is not.
struct HintCase {
  std::string name;
  std::string value;
  std::optional<std::int32_t> count;
  std::optional<std::int32_t> timer;
  std::size_t logLines;
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HintSettingsTest : public CapturedLog, public ::testing::WithParamInterface<HintCase> {};

// The order of the pieces decides what survives: "4,x" keeps the count of 4, but "x,120" gives
// neither value, although 120 is readable.
TEST_P(HintSettingsTest, StopsAtTheFirstFailure) {
  const auto& c = GetParam();
  const HintSettings h = ParseHintSettings(c.value);
  EXPECT_EQ(h.count, c.count);
  EXPECT_EQ(h.timer, c.timer);
  EXPECT_EQ(lines.size(), c.logLines);
}

INSTANTIATE_TEST_SUITE_P(Table, HintSettingsTest,
                         ::testing::Values(HintCase{"Both", "3,120", 3, 120, 0},
                                           HintCase{"CountOnly", "4", 4, std::nullopt, 1},
                                           HintCase{"BadTimerKeepsCount", "4,x", 4, std::nullopt, 1},
                                           HintCase{"BadCountStopsBoth", "x,120", std::nullopt, std::nullopt, 1},
                                           HintCase{"Empty", "", std::nullopt, std::nullopt, 1},
                                           HintCase{"ExtraPiecesIgnored", "1,2,3", 1, 2, 0},
                                           HintCase{"Spaces", " 2 , 30 ", 2, 30, 0}),
                         [](const auto& info) { return info.param.name; });

struct DueCase {
  std::string name;
  std::int64_t last;
  std::int64_t now;
  bool due;
};
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

class DownloadDueTest : public ::testing::TestWithParam<DueCase> {};

// The limit is exclusive: exactly 86400 seconds after the last download it is not yet due, and at
// 86401 it is.
TEST_P(DownloadDueTest, DueOnlyAfterMoreThanADay) {
  EXPECT_EQ(IsRemoteSettingsDownloadDue(GetParam().last, GetParam().now), GetParam().due);
}

// A fixed moment in place of the clock, so the rows give the same result on every run.
constexpr std::int64_t NOW = 1700000000;
constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t I64_MIN = std::numeric_limits<std::int64_t>::min();

// A stored time in the future is not due. The extreme rows guard against overflow: NOW minus the
// smallest 64-bit value does not fit in 64 bits, so a plain subtraction would be undefined, yet
// the answer must still be due.
INSTANTIATE_TEST_SUITE_P(Table, DownloadDueTest,
                         ::testing::Values(DueCase{"NewRecord", 0, NOW, true},
                                           DueCase{"ExactlyADayLater", NOW - 86400, NOW, false},
                                           DueCase{"OneSecondMore", NOW - 86401, NOW, true},
                                           DueCase{"JustDownloaded", NOW, NOW, false},
                                           DueCase{"StoredInTheFuture", NOW + 5, NOW, false},
                                           DueCase{"HugeStoredValue", I64_MAX, NOW, false},
                                           DueCase{"HugeNegativeStoredValue", I64_MIN, NOW, true},
                                           DueCase{"ExtremeBothEnds", I64_MIN, I64_MAX, true}),
                         [](const auto& info) { return info.param.name; });

// Bracketed by the same clock: std::time reads a coarse clock that may trail system_clock by a tick, so at a
// second boundary it could read one second behind.
TEST(UnixTimeNowTest, WholeSecondsOfTheSystemClock) {
  // The cast drops the fraction, giving whole seconds like the function under test.
  const auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  // The three readings must stay in this order. They are usually equal, and the two comparisons
  // also hold when a new second begins between them.
  const std::int64_t before = seconds();
  const std::int64_t now = UnixTimeNow();
  const std::int64_t after = seconds();
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

}  // namespace
}  // namespace tv
