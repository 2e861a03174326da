/*
 * Checks the script language from the smallest piece up: splitting a line into words, comparing
 * values, rejecting bad scripts, then running steps. Loading parses the whole text and reports
 * errors through a Status; running is a loop of Step() and World::Tick() until the driver is
 * finished. The command line parser is covered by a table at the end.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/ScriptDriver.h"
#include "platform/engine/Time.h"

using namespace tv;

namespace {

// Quotes keep spaces and # inside one word and are themselves dropped; an empty pair still yields
// a word, so "log" with "" has two.
TEST(ScriptWords, QuotesCommentsAndSpaces) {
  EXPECT_EQ(ScriptDriver::SplitWords("expect log \"Save All\"  # comment"),
            (std::vector<std::string>{"expect", "log", "Save All"}));
  EXPECT_EQ(ScriptDriver::SplitWords("  tap   Canvas/Menu/Play "), (std::vector<std::string>{"tap", "Canvas/Menu/Play"}));
  EXPECT_EQ(ScriptDriver::SplitWords("log \"a # b\""), (std::vector<std::string>{"log", "a # b"}));
  EXPECT_EQ(ScriptDriver::SplitWords("log \"\""), (std::vector<std::string>{"log", ""}));
}

struct CompareCase {
  const char* a;
  const char* op;
  const char* b;
  bool holds;
};
class CompareTable : public ::testing::TestWithParam<CompareCase> {};
// Both sides go through ParseScriptValue first, so the table shows script text: p1t1 without
// quotes becomes the same string as with them.
TEST_P(CompareTable, Holds) {
  const auto& c = GetParam();
  std::string why;
  EXPECT_EQ(CompareJson(ParseScriptValue(c.a), c.op, ParseScriptValue(c.b), why), c.holds) << why;
}
// Numbers compare by value, so 1 equals 1.0. Ordering does not hold for strings: "a" < "b" is
// false although a sorts first.
INSTANTIATE_TEST_SUITE_P(Cases, CompareTable,
                         ::testing::Values(CompareCase{"1", "==", "1.0", true}, CompareCase{"0.5", "<", "1", true},
                                           CompareCase{"2", "<=", "1", false}, CompareCase{"true", "==", "true", true},
                                           CompareCase{"\"p1t1\"", "==", "p1t1", true},
                                           CompareCase{"null", "==", "null", true}, CompareCase{"[1,2]", "!=", "[1,2]", false},
                                           CompareCase{"\"a\"", "<", "\"b\"", false}));

struct BadScript {
  const char* text;
  const char* mentions;
};
class BadScripts : public ::testing::TestWithParam<BadScript> {};
// Nothing is stepped here: the errors have to appear at load. Lines count from 1, so "fly away"
// after "frames 1" is reported as t.script:2.
TEST_P(BadScripts, RejectedWithLineNumber) {
  World world;
  ScriptDriver d(world);
  const Status loaded = d.LoadText(GetParam().text, "t.script");
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find(GetParam().mentions), std::string::npos) << loaded.error();
}
INSTANTIATE_TEST_SUITE_P(Cases, BadScripts,
                         ::testing::Values(BadScript{"wait\n", "t.script:1"}, BadScript{"frames 1\nfly away\n", "t.script:2: unknown command 'fly'"},
                                           BadScript{"expect active X maybe", "cannot read the expression"},
                                           BadScript{"until scene x gone 3", "t.script:1"},
                                           BadScript{"frames -1", "frames N"}, BadScript{"dump everything f", "dump save"}));

TEST(ScriptDriverRun, WaitsFramesAndSecondsAtFixedStep) {
  World world;
  ScriptDriver d(world);
  const Status loaded = d.LoadText("frames 2\nwait 0.1\nexpect scene nothing loaded\nquit\n", "t");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  int frames = 0;
  // The limit of 100 ends the test with a failure instead of hanging if the script never finishes.
  while (!d.finished() && frames < 100) {
    d.Step();
    // Leaves before the tick, so the step that reaches quit is not counted as a frame.
    if (d.finished()) break;
    world.Tick(0.05f);
    ++frames;
  }
  EXPECT_EQ(frames, 4) << "2 frames, then 0.1 s = 2 frames of 0.05 s";
  EXPECT_EQ(d.exitCode(), 1);
  ASSERT_EQ(d.failures().size(), 1u);
  EXPECT_NE(d.failures()[0].find("script line 3"), std::string::npos);
}

TEST(ScriptDriverRun, RegisteredCommandsExtendTheDriver) {
  World world;
  ScriptDriver d(world);
  int taps = 0;
  // The outer function runs while loading, checks the words and returns the step; the inner one
  // runs later, from Step(). A Failure returned here rejects the script.
  d.RegisterCommand("tap", [&](const ScriptLine& line) -> Result<StepFn> {
    if (line.words.size() != 2) return Failure{"tap NAME"};
    return [&](ScriptDriver&) {
      ++taps;
      return StepStatus::Done;
    };
  });
  const Status loaded = d.LoadText("tap A\ntap B\n", "t");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  d.Step();
  // One Step() runs both lines, because a step that returns Done passes straight on to the next.
  // The end of the script finishes the driver without a quit.
  EXPECT_EQ(taps, 2);
  EXPECT_TRUE(d.finished());
  EXPECT_EQ(d.exitCode(), 0);
  const Status rejected = d.LoadText("tap\n", "t");
  ASSERT_FALSE(rejected.ok());
  EXPECT_NE(rejected.error().find("tap NAME"), std::string::npos) << rejected.error();
}

struct ArgsCase {
  std::vector<std::string> args;
  bool ok;
};
class CommandLineTable : public ::testing::TestWithParam<ArgsCase> {};
TEST_P(CommandLineTable, Parses) {
  std::string error;
  EXPECT_EQ(ParseCommandLine(GetParam().args, error).has_value(), GetParam().ok) << error;
}
// "--shots-only" is accepted together with both "--script" and "--screenshot"; either one missing
// is an error. Numbers are range checked too: a step of 0 and -3 frames are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTable,
    ::testing::Values(ArgsCase{{"--headless", "--script", "s", "--frames", "10", "--dt", "0.0166667"}, true},
                      ArgsCase{{"--frames"}, false}, ArgsCase{{"--frames", "-3"}, false}, ArgsCase{{"--dt", "0"}, false},
                      ArgsCase{{"--size", "720x1280"}, true}, ArgsCase{{"--size", "big"}, false},
                      ArgsCase{{"--fixtures", "--scene", "f.scene.json"}, true},
                      ArgsCase{{"--script", "s", "--script-dir", "d"}, true}, ArgsCase{{"--script-dir"}, false},
                      ArgsCase{{"--script", "s", "--screenshot", "d", "--shots-only"}, true},
                      ArgsCase{{"--script", "s", "--shots-only"}, false}, ArgsCase{{"--shots-only", "--screenshot", "d"}, false},
                      ArgsCase{{"--bogus"}, false}));

}  // namespace
