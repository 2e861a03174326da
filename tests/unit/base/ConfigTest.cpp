/*
 * Checks how configuration text becomes typed values: parsing, precedence between loads and the
 * environment, fallbacks, and what reaches the log. The fixture gives each test a fresh Config, a
 * temporary directory for its files and a capture of the log lines. Values enter through LoadFile,
 * LoadText or Set and are read back through the getters, which parse the stored text on request. A
 * value that does not parse gives the caller's fallback, or an error result from GetHexBytes.
 */
#include "platform/base/Config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    _dir = fs::temp_directory_path() / ("tovrin-config-" + std::to_string(::getpid()));
    fs::create_directories(_dir);
    log::SetCapture(&_log);
  }
  void TearDown() override {
    // The capture points at _log, a member of this fixture, so it has to end before the fixture is
    // destroyed.
    log::SetCapture(nullptr);
    fs::remove_all(_dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (_dir / name).string();
    // Binary mode keeps the byte order mark and the mixed line ends exactly as the test wrote
    // them. The temporary stream closes at the end of the statement, so the file is complete when
    // it is loaded.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  bool LogContains(std::string_view text) const {
    for (const auto& line : _log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path _dir;
  std::vector<std::string> _log;
  Config _config;
};

TEST_F(ConfigTest, ParsesKeyValueLinesCommentsSectionsAndQuotes) {
  // The byte order mark stands before the first comment, so that line is a comment only if the
  // mark is skipped. package_id is looked up without its section name, and its value loses the
  // spaces and the carriage return around it. The url value shows that only the first equals sign
  // splits a line and that a # inside a value starts no comment.
  const auto path = Write("a.conf",
                          "\xEF\xBB\xBF# comment\n"
                          "; another\n"
                          "[store]\n"
                          "  package_id =  example.app  \r\n"
                          "\n"
                          "empty =\n"
                          "quoted = \"  spaced  \"\n"
                          "url = https://x.example/a?b=c#frag\n");
  ASSERT_TRUE(_config.LoadFile(path).ok());
  EXPECT_EQ(_config.GetString("package_id", ""), "example.app");
  // A key that is present but empty counts as set, so the fallback is not used.
  EXPECT_EQ(_config.GetString("empty", "fallback"), "");
  EXPECT_EQ(_config.GetString("quoted", ""), "  spaced  ");
  EXPECT_EQ(_config.GetString("url", ""), "https://x.example/a?b=c#frag");
  EXPECT_EQ(_config.GetString("missing", "fallback"), "fallback");
}

TEST_F(ConfigTest, MalformedFileChangesNothingAndLogsOneLine) {
  _config.Set("package_id", "kept");
  // The first line is valid and the second is not. The old value must survive, so nothing may be
  // applied until the whole file has parsed.
  const auto path = Write("bad.conf", "package_id = replaced\nthis line has no equals sign\n");
  const Status status = _config.LoadFile(path);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find("bad.conf:2"), std::string::npos);
  EXPECT_EQ(_config.GetString("package_id", ""), "kept");
  EXPECT_EQ(_log.size(), 1u);
}

TEST_F(ConfigTest, MissingFileIsAnErrorAndKeepsValues) {
  _config.Set("analytics", "on");
  EXPECT_FALSE(_config.LoadFile((_dir / "nope.conf").string()).ok());
  EXPECT_TRUE(_config.GetBool("analytics", false));
  EXPECT_EQ(_log.size(), 1u);
}

TEST_F(ConfigTest, LaterLoadReplacesKeyByKey) {
  ASSERT_TRUE(_config.LoadText("a = 1\nb = 2\n", "first").ok());
  ASSERT_TRUE(_config.LoadText("b = 3\n", "second").ok());
  EXPECT_EQ(_config.GetInt("a", 0), 1);
  EXPECT_EQ(_config.GetInt("b", 0), 3);
}

// The environment is consulted when a value is read, not when it is loaded: the variable is set
// after Set and wins, and once it is removed the stored value shows again.
TEST_F(ConfigTest, EnvironmentOverridesFileValues) {
  _config.Set("settings_server", "https://file.example");
  EXPECT_EQ(Config::EnvironmentName("settings_server"), "TOVRIN_SETTINGS_SERVER");
  ::setenv("TOVRIN_SETTINGS_SERVER", "https://env.example", 1);
  EXPECT_EQ(_config.GetString("settings_server", ""), "https://env.example");
  ::unsetenv("TOVRIN_SETTINGS_SERVER");
  EXPECT_EQ(_config.GetString("settings_server", ""), "https://file.example");
}

struct TypedCase {
  std::string text;
  int expectedInt;  // with fallback -7
  int expectedBool; // 0, 1, or -1 for "fallback (true) used"
};

class ConfigTypedTest : public ConfigTest, public ::testing::WithParamInterface<TypedCase> {};

// Each text goes through both getters, so a row states what it means as a number and as a switch.
// For example "1" is both 1 and true, while "ON" is true but gives the fallback -7 as a number.
TEST_P(ConfigTypedTest, GettersParseOrFallBack) {
  const auto& c = GetParam();
  _config.Set("k", c.text);
  EXPECT_EQ(_config.GetInt("k", -7), c.expectedInt) << c.text;
  const bool b = _config.GetBool("k", true);
  // The fallback is true, so rows with 1 and with -1 both end in true; only the rows with 0 prove
  // that a word was parsed.
  if (c.expectedBool < 0) EXPECT_TRUE(b) << c.text;
  else EXPECT_EQ(b, c.expectedBool == 1) << c.text;
}

// Spaces around a number and a leading plus are accepted, trailing letters are not. 4294967298 is
// 2^32 + 2, so a parser that cut it to 32 bits would return 2 instead of the fallback. The
// smallest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(Table, ConfigTypedTest,
                         ::testing::Values(TypedCase{"42", 42, -1}, TypedCase{" -3 ", -3, -1},
                                           TypedCase{"+5", 5, -1}, TypedCase{"1", 1, 1},
                                           TypedCase{"0", 0, 0}, TypedCase{"ON", -7, 1},
                                           TypedCase{"off", -7, 0}, TypedCase{"True", -7, 1},
                                           TypedCase{"no", -7, 0}, TypedCase{"12abc", -7, -1},
                                           TypedCase{"", -7, -1},
                                           TypedCase{"99999999999", -7, -1},
                                           // Numbers an int cannot hold, or not whole: the fallback.
                                           TypedCase{"2147483647", 2147483647, -1},
                                           TypedCase{"-2147483648", -2147483647 - 1, -1},
                                           TypedCase{"2147483648", -7, -1}, TypedCase{"-2147483649", -7, -1},
                                           TypedCase{"4294967298", -7, -1}, TypedCase{"2.5", -7, -1},
                                           TypedCase{"1e3", -7, -1}, TypedCase{"0x10", -7, -1}));

TEST_F(ConfigTest, ANumberAnIntCannotHoldLogsOneLineWithTheRange) {
  std::vector<std::string> lines;
  // Replaces the fixture's capture with a list of its own; TearDown may clear the capture a second
  // time without effect.
  log::SetCapture(&lines);
  _config.Set("remote_hint_count_max", "4294967298");
  EXPECT_EQ(_config.GetInt("remote_hint_count_max", 100), 100);
  log::SetCapture(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Config: remote_hint_count_max is not a whole number in -2147483648...2147483647; "
                          "using the default"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[0].find("4294967298"), std::string::npos) << "values are never logged";
}

TEST_F(ConfigTest, BadValuesLogTheKeyNameButNeverTheValue) {
  // The text is no number, no switch word and no hex, so all three getters have to refuse it and
  // each has a chance to reveal it.
  _config.Set("aes_key", "secretsecret");
  EXPECT_EQ(_config.GetInt("aes_key", 1), 1);
  EXPECT_TRUE(_config.GetBool("aes_key", true));
  const auto bytes = _config.GetHexBytes("aes_key", 32);
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find("aes_key"), std::string::npos);
  EXPECT_EQ(bytes.error().find("secret"), std::string::npos);
  // Without this the loop below would pass on an empty log and prove nothing.
  ASSERT_FALSE(_log.empty());
  for (const auto& line : _log) {
    EXPECT_NE(line.find("aes_key"), std::string::npos);
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
}

TEST_F(ConfigTest, HexBytesDecodeOnlyExactLengthHex) {
  // Eight digits make four bytes, and upper and lower case may be mixed. Asking for three bytes
  // fails instead of cutting the value short, and so does a single digit outside hex.
  _config.Set("iv", "00ff10Aa");
  const auto bytes = _config.GetHexBytes("iv", 4);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.value(), (std::vector<std::uint8_t>{0x00, 0xff, 0x10, 0xaa}));
  EXPECT_FALSE(_config.GetHexBytes("iv", 3).ok());
  _config.Set("iv", "00ff10Ag");
  EXPECT_FALSE(_config.GetHexBytes("iv", 4).ok());
  EXPECT_FALSE(_config.GetHexBytes("absent", 4).ok());
}

TEST_F(ConfigTest, ShippedDefaultsHoldEveryKeyInItsForm) {
  const std::string path = Config::DefaultPath();
  ASSERT_TRUE(fs::exists(path)) << path;
  ASSERT_TRUE(_config.LoadFile(path).ok());
  EXPECT_TRUE(_config.GetHexBytes("aes_key", 32).ok());
  EXPECT_TRUE(_config.GetHexBytes("aes_iv", 16).ok());
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(_config.GetString("settings_server", "").rfind("https://", 0), 0u);
  for (const char* key : {"ads_game_id", "package_id", "store_link_form", "analytics"})
    EXPECT_TRUE(_config.Find(key).has_value()) << key;
  // Find shows only that the key exists; a result other than the fallback -1 shows that its value
  // is also a whole number.
  EXPECT_NE(_config.GetInt("ads_game_id", -1), -1);
}

TEST(ConfigGlobalTest, IsOneInstance) { EXPECT_EQ(&Config::Global(), &Config::Global()); }

}  // namespace
}  // namespace tv
