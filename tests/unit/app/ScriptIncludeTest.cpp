// Scenario scripts built from pieces: `include FILE [NAME=VALUE...]` and
// `compare save FILE`, their folder rule and their one-line rejections.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/JsonDiff.h"
#include "app/ScriptDriver.h"
#include "platform/engine/Time.h"

using namespace tv;
namespace fs = std::filesystem;

namespace {

// A scenario folder below the system's temporary folder, removed afterwards.
struct ScenarioTree {
  fs::path root;
  ScenarioTree() {
    root = fs::temp_directory_path() / ("tovrin-include-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // The scenario folder is one level below the root, so tests can put files beside it that a
    // script must not reach.
    fs::create_directories(root / "scenario");
  }
  ~ScenarioTree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Returns the full path, ready for LoadFile; the folders in between are made on the way.
  std::string Write(const std::string& relative, const std::string& text) const {
    const fs::path path = root / "scenario" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }
};

// Runs the loaded script to its end at 0.05 s a frame.
void RunToEnd(ScriptDriver& d, World& world) {
  // Stops after 1000 frames, so a script that never ends shows up as a failed check. The world is
  // not ticked once the driver has finished.
  for (int frames = 0; !d.finished() && frames < 1000; ++frames) {
    d.Step();
    if (!d.finished()) world.Tick(0.05f);
  }
}

// An include is looked up from the folder of the file that holds it: common/wait.script inside
// parts/menu.script means parts/common/wait.script. The steps run as tap A, wait, tap B, wait, and
// the wait piece fails its expectation each time, giving two failures. Tap B still runs after the
// first one.
TEST(ScriptInclude, StepsOfIncludedFilesRunInPlaceAndFailuresNameTheirFile) {
  ScenarioTree t;
  t.Write("parts/menu.script", "tap A\ninclude common/wait.script\n");
  t.Write("parts/common/wait.script", "frames 1\nexpect scene nowhere loaded\n");
  const std::string top = t.Write("top.script", "include parts/menu.script\ntap B\ninclude parts/common/wait.script\nquit\n");
  World world;
  ScriptDriver d(world);
  std::vector<std::string> taps;
  d.RegisterCommand("tap", [&](const ScriptLine& line) -> Result<StepFn> {
    // The word is copied into the step, because the step runs long after the line was parsed.
    return [&taps, name = line.words[1]](ScriptDriver&) {
      taps.push_back(name);
      return StepStatus::Done;
    };
  });
  const Status loaded = d.LoadFile(top);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  RunToEnd(d, world);
  EXPECT_EQ(taps, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(d.failures().size(), 2u) << "the same piece included twice runs twice";
  // The path is given from the scenario folder, not as the include wrote it, so pieces of the same
  // name in different folders can be told apart.
  EXPECT_NE(d.failures()[0].find("script line 2 of parts/common/wait.script: expectation failed"), std::string::npos)
      << d.failures()[0];
}

// The level piece gets ENTRY=2 and OUT=/tmp/x and taps "/tmp/x/a". It includes the inner piece
// with ENTRY=5, which still sees OUT and taps "5-/tmp/x". Back in the level piece ENTRY is 2
// again, hence "e2". The direct include at the end gives both names anew and taps "0-y".
TEST(ScriptInclude, IncludedFilesReadTheNamesTheirIncludeGives) {
  ScenarioTree t;
  // The unknown name in the comment has to be ignored, or the load would fail for a name the
  // include does not give.
  t.Write("parts/level.script",
          "tap ${OUT}/a # ${NOT_READ} in a comment\ninclude inner.script ENTRY=5\ntap e${ENTRY}\n");
  t.Write("parts/inner.script", "tap ${ENTRY}-${OUT}\nexpect scene \"${OUT}\" loaded\n");
  const std::string top =
      t.Write("top.script", "include parts/level.script ENTRY=2 OUT=/tmp/x\ntap ${RUNNER}\ninclude parts/inner.script "
                            "ENTRY=0 OUT=y\nquit\n");
  World world;
  ScriptDriver d(world);
  std::vector<std::string> taps;
  d.RegisterCommand("tap", [&](const ScriptLine& line) -> Result<StepFn> {
    return [&taps, name = line.words[1]](ScriptDriver&) {
      taps.push_back(name);
      return StepStatus::Done;
    };
  });
  const Status loaded = d.LoadFile(top);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  RunToEnd(d, world);
  EXPECT_EQ(taps, (std::vector<std::string>{"/tmp/x/a", "5-/tmp/x", "e2", "${RUNNER}", "0-y"}))
      << "a nested include keeps the names it does not give again; the top script's own are its runner's";
  // The inner piece ran twice, once expecting the scene "/tmp/x" and once "y"; neither is loaded.
  ASSERT_EQ(d.failures().size(), 2u);
  EXPECT_NE(d.failures()[0].find("of parts/inner.script: expectation failed: "), std::string::npos) << d.failures()[0];
  EXPECT_NE(d.failures()[0].find("[expect scene \"/tmp/x\" loaded]"), std::string::npos)
      << "the failure quotes the line as it ran: " << d.failures()[0];
}

struct BadInclude {
  const char* name;
  const char* top;
  // A part of the error text, not the whole of it.
  const char* mentions;
};
class BadIncludes : public ::testing::TestWithParam<BadInclude> {};
// All pieces are written for each case, though a case uses few of them; a piece is read only when
// something includes it, so the broken ones do not disturb the others.
TEST_P(BadIncludes, RejectTheScriptWithOneLine) {
  ScenarioTree t;
  // These three form a loop through a subfolder: a includes b, b includes sub/c, and sub/c goes
  // back to a by the path ../a.script. The loop is found although the path is spelled differently
  // from the first one.
  t.Write("a.script", "frames 1\ninclude b.script\n");
  t.Write("b.script", "include sub/c.script\n");
  t.Write("sub/c.script", "include ../a.script\n");
  t.Write("broken.script", "frames 1\nfly away\n");
  // Cut off in the middle, so the file can be read but not parsed.
  t.Write("record.json", "{\"currentLevel\": ");
  t.Write("unbound.script", "frames 1\nexpect save /levelsProgress/${ENTRY}/name == level1\n");
  t.Write("unclosed.script", "frames ${N\n");
  // Exists and is a valid script, so rejecting it can only come from the folder rule, not from a
  // missing file.
  std::ofstream(t.root / "outside.script") << "frames 1\n";
  std::error_code ec;
  // The link's own path lies inside the scenario folder while its target lies outside, so a check
  // of the path text alone would let it through.
  fs::create_symlink(t.root / "outside.script", t.root / "scenario" / "link.script", ec);
  const std::string top = t.Write("top.script", std::string("frames 1\n") + GetParam().top + "\n");
  World world;
  ScriptDriver d(world);
  const Status loaded = d.LoadFile(top);
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find(GetParam().mentions), std::string::npos) << loaded.error();
  // The error has to stay on one line, even when it comes from a nested piece.
  EXPECT_EQ(loaded.error().find('\n'), std::string::npos) << loaded.error();
}
// Errors inside a piece carry the piece's own name and line, as in broken.script:2, while errors
// in the include itself carry those of the including file, as in top.script:2. For "unbound_name"
// the include gives OUT but the piece reads ENTRY. "binding_unfilled" passes ${ENTRY} on from the
// top script, where no include has given it a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadIncludes,
    ::testing::Values(BadInclude{"missing", "include nope.script", "top.script:2: include nope.script: cannot be read"},
                      BadInclude{"loop", "include a.script", "sub/c.script:1: include ../a.script: the file is already being included"},
                      BadInclude{"itself", "include top.script", "include top.script: the file is already being included"},
                      BadInclude{"parent", "include ../outside.script", "lies outside the scenario folder"},
                      BadInclude{"absolute", "include /etc/hostname", "is not a path inside the scenario folder"},
                      BadInclude{"link_out", "include link.script", "lies outside the scenario folder"},
                      BadInclude{"folder_itself", "include .", "lies outside the scenario folder"},
                      BadInclude{"no_file", "include", "top.script:2: include FILE [NAME=VALUE...]"},
                      BadInclude{"broken_piece", "include broken.script", "broken.script:2: unknown command 'fly'"},
                      BadInclude{"unbound_name", "include unbound.script OUT=x",
                                 "unbound.script:2: ${ENTRY} is not given by the include"},
                      BadInclude{"unclosed_name", "include unclosed.script N=1", "'${N': ${ without its closing }"},
                      BadInclude{"binding_without_value", "include unbound.script ENTRY=",
                                 "top.script:2: include unbound.script: 'ENTRY=' is not NAME=VALUE"},
                      BadInclude{"binding_without_name", "include unbound.script 2", "'2' is not NAME=VALUE"},
                      BadInclude{"binding_bad_name", "include unbound.script 1X=2", "'1X=2' is not NAME=VALUE"},
                      BadInclude{"binding_unfilled", "include unbound.script ENTRY=${ENTRY}",
                                 "'ENTRY=${ENTRY}' names a ${...} nothing fills in"},
                      BadInclude{"compare_missing", "compare save nope.json", "compare save: nope.json cannot be read"},
                      BadInclude{"compare_bad_json", "compare save record.json", "record.json is not valid JSON"},
                      BadInclude{"compare_outside", "compare save ../outside.script", "outside the scenario folder"}),
    [](const auto& info) { return info.param.name; });

TEST(ScriptInclude, ACopiedScriptReadsItsPiecesFromTheScenarioFolderItIsGiven) {
  ScenarioTree t;
  t.Write("parts/end.script", "quit\n");
  // Placed beside the scenario folder, where there is no parts folder, so the include cannot be
  // found from the script's own place.
  std::ofstream(t.root / "copied.script") << "frames 1\ninclude parts/end.script\n";
  World world;
  ScriptDriver d(world);
  // Set before LoadFile, because includes are read while loading.
  d.SetScenarioFolder((t.root / "scenario").string());
  const Status loaded = d.LoadFile((t.root / "copied.script").string());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  RunToEnd(d, world);
  EXPECT_EQ(d.exitCode(), 0);
}

TEST(ScriptCompare, TheWholeRecordAgainstAFileOneLinePerDifference) {
  ScenarioTree t;
  t.Write("expected.json", R"({"currentLevel": 3, "options": {"sound": true, "sensitivity": 0.5},
                               "levelsProgress": [{"name": "level0", "lastTovrinInteraction": 1}]})");
  const std::string top = t.Write("top.script", "compare save expected.json\nquit\n");
  ojson record = ojson::parse(R"({"currentLevel": 3, "options": {"sound": true, "sensitivity": 0.5},
                                  "levelsProgress": [{"name": "level0", "lastTovrinInteraction": 1}]})");
  // The order matters: the second round changes the shared record in place, so the equal round has
  // to come first.
  for (const bool same : {true, false}) {
    World world;
    ScriptDriver d(world);
    // Captures the record by reference, so the driver sees the values as they are when the compare
    // step asks for them.
    d.SetSaveSource([&] { return std::optional<ojson>(record); });
    if (!same) {
      record["currentLevel"] = 2;
      record["levelsProgress"][0]["lastTovrinInteraction"] = -1;
    }
    ASSERT_TRUE(d.LoadFile(top).ok());
    RunToEnd(d, world);
    if (same) {
      EXPECT_EQ(d.exitCode(), 0);
      continue;
    }
    // A single compare line adds one failure per differing place: the level and the interaction
    // value make two.
    ASSERT_EQ(d.failures().size(), 2u);
    EXPECT_NE(d.failures()[0].find("differs from expected.json at /currentLevel: got 2, expected 3"), std::string::npos)
        << d.failures()[0];
    EXPECT_NE(d.failures()[1].find("at /levelsProgress/0/lastTovrinInteraction: got -1, expected 1"), std::string::npos)
        << d.failures()[1];
  }
}

struct DiffCase {
  const char* name;
  const char* got;
  const char* expected;
  // Expected output in order; an empty list means the two values count as equal.
  std::vector<std::string> lines;
};
class JsonDiffTable : public ::testing::TestWithParam<DiffCase> {};
TEST_P(JsonDiffTable, NamesEachPlace) {
  const auto& c = GetParam();
  // The first argument is what was got, the second what was expected; swapping them would turn
  // "missing" into "not expected".
  EXPECT_EQ(JsonDifferences(ojson::parse(c.got), ojson::parse(c.expected)), c.lines);
}
// Members in a different order count as a difference even with equal values. For arrays the length
// is reported first and then the shared positions: [1,2,3] against [1,5] gives the length and
// index 1, but no line for index 2. The big integers differ by 1 beyond what a double can tell
// apart, so they have to be compared as integers. In paths a slash within a name is written ~1, as
// in JSON Pointer.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonDiffTable,
    ::testing::Values(
        DiffCase{"equal_numbers_by_value", R"({"v":1.0,"w":[0.5]})", R"({"v":1,"w":[0.5]})", {}},
        DiffCase{"nested", R"({"a":{"b":[1,{"c":false}]}})", R"({"a":{"b":[1,{"c":true}]}})",
                 {"/a/b/1/c: got false, expected true"}},
        DiffCase{"missing_and_extra", R"({"a":1,"z":2})", R"({"a":1,"b":null})",
                 {"/b: missing, expected null", "/z: not expected, got 2"}},
        DiffCase{"member_order", R"({"b":1,"a":2})", R"({"a":2,"b":1})",
                 {"/: members in the order [b,a], expected [a,b]"}},
        DiffCase{"array_length", R"([1,2,3])", R"([1,5])", {"/: 3 elements, expected 2", "/1: got 2, expected 5"}},
        DiffCase{"kind", R"({"p":null})", R"({"p":[true]})", {"/p: got null, expected [true]"}},
        DiffCase{"big_integers_exactly", R"({"t":1767225600000000001})", R"({"t":1767225600000000000})",
                 {"/t: got 1767225600000000001, expected 1767225600000000000"}},
        DiffCase{"signs", R"({"i":-1,"j":0})", R"({"i":1,"j":0})", {"/i: got -1, expected 1"}},
        DiffCase{"escaped_names", R"({"a/b":1})", R"({"a/b":2})", {"/a~1b: got 1, expected 2"}}),
    [](const auto& info) { return info.param.name; });

TEST(JsonDiff, ALongListEndsWithHowManyWereLeftOut) {
  ojson got = ojson::array(), want = ojson::array();
  for (int i = 0; i < 30; ++i) {
    got.push_back(i);
    // One higher at each index, so all 30 places differ while the lengths match and add no line.
    want.push_back(i + 1);
  }
  const auto lines = JsonDifferences(got, want, 5);
  // The limit of 5 counts differences, not lines: five are listed and a sixth line gives the
  // remaining 30 - 5 = 25.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "/0: got 0, expected 1");
  EXPECT_EQ(lines[5], "... and 25 more differences");
}

}  // namespace
