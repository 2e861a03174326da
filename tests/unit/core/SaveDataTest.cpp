/*
 * Pins down the JSON text a save record is written as and how such text is read back, including
 * what is repaired and what is refused. Records go through WriteSaveData and ReadSaveData, mostly
 * in a round trip, and the results are compared as exact text, as fields or as parsed JSON. The
 * fixtures share a log capture, because the number of lines logged is part of the expected result.
 * Three outcomes are kept apart: a value mended with a log line, a damaged member that falls back
 * alone, and text that yields an error and no record. Most cases sit in tables that feed one
 * parameterized test body.
 */
#include "core/SaveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace tv {
namespace {

// Compared character for character, so member order, the missing spaces and the ".0" on floats all
// matter. It serves as the expected output of a default record and also as input in the own_output
// case.
const char* const NEW_RECORD =
    R"({"options":{"sound":false,"music":false,"sensitivity":0.0,"soundVolume":0.0,"musicVolume":0.0},)"
    R"("currentLevel":0,"levelsProgress":null,"loggedMoveJoystick":false,"loggedLookJoystick":false,)"
    R"("loggedTutorialPuzzleTap":false,"currentAdsCounterIndex":0,"currentAdsCounter":0,)"
    R"("linesMistakeCounts":[15,13,11,9,7,5],"adsHintCount":5,"adsHintTimer":180,"lastOnlineDataCheck":0,)"
    R"("hintsAvailableTimestamp":0,"hintsAvailable":3,"tutorialStep":0,"firstStart":true})";

// Collects the log lines of one test in _log. GoogleTest builds a new fixture object for each test
// and each table row, so counts start from zero every time.
class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override { log::SetCapture(&_log); }
  // The capture points at a member of this fixture, so it has to be cleared before the object is
  // destroyed, or later log calls would write through a dangling pointer.
  void TearDown() override { log::SetCapture(nullptr); }
  std::vector<std::string> _log;
};

TEST_F(SaveDataTest, NewRecordHasTheDefaultsAndWritesThemInOrder) {
  const SaveData data;
  EXPECT_EQ(data.linesMistakeCounts, (std::vector<std::int32_t>{15, 13, 11, 9, 7, 5}));
  EXPECT_TRUE(data.firstStart);
  EXPECT_FALSE(data.levelsProgress.has_value());
  EXPECT_EQ(WriteSaveData(data), NEW_RECORD);
  // The new record has a sensitivity of 0.0, below the slider's floor, yet writing it logs nothing
  // because firstStart is still true.
  EXPECT_TRUE(_log.empty());
}

TEST_F(SaveDataTest, FirstLevelAfterItsFirstLinesPuzzleWritesTheDocumentedShape) {
  SaveData data;
  data.options = {true, true, 0.5f, 1.0f, 1.0f};
  LevelProgress level;
  level.name = "level0";
  level.initialized = true;
  // The integer key becomes a JSON member name, so {1, 0} is written as "1":0 with the key in
  // quotes.
  level.tovrinsTier = std::map<std::int32_t, std::int32_t>{{1, 0}};
  TierPuzzleArray tier;
  // Only slot 0 is filled. The other three stay empty and must appear as null, so that an entry's
  // position in the array survives.
  tier[0] = PuzzleProgress{std::vector<std::int32_t>{1, 1, 2, 3, 0, 2, 3, 3, 2}};
  level.tierPuzzles = std::map<std::string, TierPuzzleArray>{{TierPuzzleKey(1, 1), tier}};
  level.triggerStates = std::vector<bool>{true};
  level.puzzleBoxesStates = std::vector<bool>{true, false};
  // playerCheckpoint is left alone on purpose: the expected text shows its default of -1 beside
  // this explicit 1.
  level.lastTovrinInteraction = 1;
  data.levelsProgress = std::vector<LevelProgress>{level};
  EXPECT_EQ(WriteSaveData(data),
            R"({"options":{"sound":true,"music":true,"sensitivity":0.5,"soundVolume":1.0,"musicVolume":1.0},)"
            R"("currentLevel":0,"levelsProgress":[{"name":"level0","initialized":true,"tovrinsTier":{"1":0},)"
            R"("tierPuzzles":{"p1t1":[{"matrix":[1,1,2,3,0,2,3,3,2]},null,null,null]},"triggerStates":[true],)"
            R"("puzzleBoxesStates":[true,false],"playerCheckpoint":-1,"lastTovrinInteraction":1}],)"
            R"("loggedMoveJoystick":false,"loggedLookJoystick":false,"loggedTutorialPuzzleTap":false,)"
            R"("currentAdsCounterIndex":0,"currentAdsCounter":0,"linesMistakeCounts":[15,13,11,9,7,5],)"
            R"("adsHintCount":5,"adsHintTimer":180,"lastOnlineDataCheck":0,"hintsAvailableTimestamp":0,)"
            R"("hintsAvailable":3,"tutorialStep":0,"firstStart":true})");
}

// The two-digit case proves that numbers are neither padded nor cut: tovrin 12 with tier 10 gives
// p12t10.
TEST(TierPuzzleKeyTest, IsTovrinThenTierInDecimal) {
  EXPECT_EQ(TierPuzzleKey(1, 1), "p1t1");
  EXPECT_EQ(TierPuzzleKey(3, 1), "p3t1");
  EXPECT_EQ(TierPuzzleKey(12, 10), "p12t10");
}

// Pairs a float with the exact characters it must have in the JSON.
struct FloatCase {
  float value;
  const char* text;
};

// Takes WithParamInterface rather than TestWithParam, because SaveDataTest already derives from
// Test and a second Test base would make the fixture ambiguous.
class FloatFormTest : public SaveDataTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatFormTest, FloatsAreShortestRoundTripTextWithAPoint) {
  SaveData data;
  // firstStart stays true here, so values under the slider's floor, such as 0.001 or 1e-07, are
  // written as they are instead of being raised.
  data.options.sensitivity = GetParam().value;
  const std::string json = WriteSaveData(data);
  // The closing comma makes the match exact. Without it, a search for 0.3 would also accept
  // 0.33333334 or 0.30000001.
  const std::string expected = std::string("\"sensitivity\":") + GetParam().text + ",";
  EXPECT_NE(json.find(expected), std::string::npos) << json;
  const auto back = ReadSaveData(json);
  ASSERT_TRUE(back.ok()) << back.error();
  // Plain equality is intended: the text has to give back the identical float, not a close one.
  EXPECT_EQ(back.value().options.sensitivity, GetParam().value);
}

// The rows cover the point kept on whole values, fractions that would show extra digits if printed
// as a double (0.1f widens to 0.10000000149...), the exponent form, and the smallest positive
// float.
INSTANTIATE_TEST_SUITE_P(Table, FloatFormTest,
                         ::testing::Values(FloatCase{1.0f, "1.0"}, FloatCase{0.5f, "0.5"}, FloatCase{0.1f, "0.1"},
                                           FloatCase{0.0f, "0.0"}, FloatCase{0.3f, "0.3"},
                                           FloatCase{0.001f, "0.001"}, FloatCase{0.75f, "0.75"},
                                           FloatCase{0.33333334f, "0.33333334"}, FloatCase{1e-7f, "1e-07"},
                                           FloatCase{std::numeric_limits<float>::denorm_min(), "1e-45"}));

TEST_F(SaveDataTest, EveryFloatInTheSliderRangeReadsBackBitForBit) {
  // A fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 20000; ++i) {
    SaveData data;
    data.options.soundVolume = unit(random);
    // The next representable float towards 1.0 is the hardest neighbour to tell apart: if too few
    // digits were written, both volumes would read back as the same number. Moving towards 1.0
    // also keeps the value inside the volume range, so no clamping interferes.
    data.options.musicVolume = std::nextafter(data.options.soundVolume, 1.0f);
    const auto back = ReadSaveData(WriteSaveData(data));
    // ASSERT ends the test at the first mismatch, which avoids up to 20000 repeated failures.
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.value().options.soundVolume, data.options.soundVolume);
    ASSERT_EQ(back.value().options.musicVolume, data.options.musicVolume);
  }
}

// JSON has no form for NaN or infinity, so the writer has to replace them: NaN sensitivity becomes
// 0.5, positive infinity becomes the upper volume limit 1.0 and negative infinity the lower limit
// 0.0.
TEST_F(SaveDataTest, NonFiniteOptionsAreWrittenAsValidMendedValues) {
  SaveData data;
  data.options.sensitivity = std::numeric_limits<float>::quiet_NaN();
  data.options.soundVolume = std::numeric_limits<float>::infinity();
  data.options.musicVolume = -std::numeric_limits<float>::infinity();
  const std::string json = WriteSaveData(data);
  EXPECT_NE(json.find(R"("sensitivity":0.5,"soundVolume":1.0,"musicVolume":0.0)"), std::string::npos) << json;
  EXPECT_TRUE(ReadSaveData(json).ok());
  // Three values were replaced, but the options are reported together in a single line.
  EXPECT_EQ(_log.size(), 1u);
}

// The same sensitivity of 0.02 is written twice, and only firstStart differs. It is kept while the
// record is unstarted and raised to 0.1 with one log line once the record has started.
TEST_F(SaveDataTest, AStartedRecordIsWrittenWithItsSensitivityAtLeastTheSliderFloor) {
  SaveData data;
  data.options = Options::FirstStart();
  data.options.sensitivity = 0.02f;
  EXPECT_NE(WriteSaveData(data).find(R"("sensitivity":0.02,)"), std::string::npos) << "not started yet";
  // This has to be checked before the second write, which adds the one line counted at the end.
  EXPECT_TRUE(_log.empty());
  data.firstStart = false;
  EXPECT_NE(WriteSaveData(data).find(R"("sensitivity":0.1,)"), std::string::npos);
  EXPECT_EQ(_log.size(), 1u);
}

TEST_F(SaveDataTest, LevelNameThatIsNotUtf8IsWrittenAsReadableText) {
  SaveData data;
  LevelProgress level;
  // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
  // of "el" would become part of it.
  level.name = "lev\xff" "el";
  data.levelsProgress = std::vector<LevelProgress>{level};
  const auto back = ReadSaveData(WriteSaveData(data));
  ASSERT_TRUE(back.ok()) << back.error();
  // The bytes ef bf bd are the UTF-8 form of U+FFFD, the replacement character, which stands in
  // for the single invalid byte while the letters around it survive.
  EXPECT_EQ(back.value().levelsProgress->front().name, "lev\xef\xbf\xbd" "el");
}

// One case of reading: the text, what must hold afterwards, and how many
// mend lines it logs.
struct ReadCase {
  // Becomes part of the GoogleTest test name, so it has to be unique in the table and use only
  // letters, digits and underscores.
  const char* name;
  std::string text;
  // Runs on the record that was read. It may write the record again, and anything logged by that
  // write counts towards mendLines.
  std::function<void(const SaveData&)> check;
  // Zero by default, so rows that need no mending simply leave it out.
  std::size_t mendLines = 0;
};

class ReadSaveDataTest : public SaveDataTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSaveDataTest, ReadsTheTextAsTheRecord) {
  const auto& c = GetParam();
  const auto result = ReadSaveData(c.text);
  // Must be an ASSERT, since the lines below use the value and there is none after an error.
  ASSERT_TRUE(result.ok()) << result.error();
  c.check(result.value());
  // Counted after the check and before the rewrite below. The first captured line is shown on
  // failure, guarded because front() on an empty vector is undefined.
  EXPECT_EQ(_log.size(), c.mendLines) << (_log.empty() ? "" : _log.front());
  // What was read is written back in the record's own form and reads the same.
  const std::string once = WriteSaveData(result.value());
  // The first rewrite may differ from the input, for instance by dropping unknown members, but
  // from then on the text must be stable: reading it and writing it again gives the same
  // characters.
  const auto again = ReadSaveData(once);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(WriteSaveData(again.value()), once);
}

// Returns a reference into the given record, so the record must outlive it. With no levels, or
// more than one, it records a failure and hands back an empty level so that a reference can still
// be returned.
const LevelProgress& OnlyLevel(const SaveData& d) {
  // Static, because the function returns a reference to it that has to stay valid after the call.
  static const LevelProgress none;
  if (!d.levelsProgress || d.levelsProgress->size() != 1) {
    ADD_FAILURE() << "expected exactly one level";
    return none;
  }
  return d.levelsProgress->front();
}

// Builds a record holding one level named level1. The comma is added only when there are members,
// so "playerCheckpoint":7 gives {"levelsProgress":[{"name":"level1","playerCheckpoint":7}]}, and
// empty text leaves just the name.
std::string WithLevel(const std::string& levelMembers) {
  return R"({"levelsProgress":[{"name":"level1")" + (levelMembers.empty() ? "" : "," + levelMembers) + "}]}";
}

// Each row gives a name, the JSON text, a check and, where something is mended, the number of log
// lines. The table has to stay above the instantiation that reads it, because globals with dynamic
// initialization in one source file are set up in order of definition.
const std::vector<ReadCase> READ_CASES = {
    {"empty_object", "{}", [](const SaveData& d) { EXPECT_EQ(WriteSaveData(d), NEW_RECORD); }},
    {"own_output", NEW_RECORD, [](const SaveData& d) { EXPECT_EQ(WriteSaveData(d), NEW_RECORD); }},
    {"absent_thresholds_keep_defaults", R"({"currentLevel":2})",
     [](const SaveData& d) {
       EXPECT_EQ(d.currentLevel, 2);
       // Only an absent member keeps the six defaults. In the next two rows a present array
       // replaces the whole list, even when it is empty, so entries are never merged.
       EXPECT_EQ(d.linesMistakeCounts, (std::vector<std::int32_t>{15, 13, 11, 9, 7, 5}));
     }},
    {"present_thresholds_replace_whole", R"({"linesMistakeCounts":[4,2]})",
     [](const SaveData& d) { EXPECT_EQ(d.linesMistakeCounts, (std::vector<std::int32_t>{4, 2})); }},
    {"empty_thresholds_stay_empty", R"({"linesMistakeCounts":[]})",
     [](const SaveData& d) { EXPECT_TRUE(d.linesMistakeCounts.empty()); }},
    {"unknown_members_ignored_and_dropped", R"({"oldField":{"deep":[1,2,1e300]},"tutorialStep":3,"x":null})",
     [](const SaveData& d) {
       EXPECT_EQ(d.tutorialStep, 3);
       EXPECT_EQ(WriteSaveData(d).find("oldField"), std::string::npos);
     }},
    {"explicit_null_levels", R"({"levelsProgress":null})",
     [](const SaveData& d) { EXPECT_FALSE(d.levelsProgress.has_value()); }},
    {"empty_levels_array", R"({"levelsProgress":[]})",
     [](const SaveData& d) {
       // An empty array and null are different states: the first gives a present but empty list,
       // the second no list at all.
       ASSERT_TRUE(d.levelsProgress.has_value());
       EXPECT_TRUE(d.levelsProgress->empty());
     }},
    {"tier_keys_read_back_as_integers", WithLevel(R"("tovrinsTier":{"1":0,"2":0,"3":0,"10":4})"),
     [](const SaveData& d) {
       const auto& tiers = *OnlyLevel(d).tovrinsTier;
       // Integer keys sort 1, 2, 3, 10, and the text checked next relies on that order. Sorted as
       // strings, 10 would come straight after 1.
       EXPECT_EQ(tiers, (std::map<std::int32_t, std::int32_t>{{1, 0}, {2, 0}, {3, 0}, {10, 4}}));
       EXPECT_NE(WriteSaveData(d).find(R"("tovrinsTier":{"1":0,"2":0,"3":0,"10":4})"), std::string::npos);
     }},
    {"tier_array_keeps_its_nulls", WithLevel(R"("tierPuzzles":{"p1t1":[null,null,{"matrix":[1,2,2,1]},null]})"),
     [](const SaveData& d) {
       const auto& tier = OnlyLevel(d).tierPuzzles->at("p1t1");
       // Converts each optional to bool: the slots around index 2 must be empty, so the one puzzle
       // has not moved to the front.
       EXPECT_FALSE(tier[0] || tier[1] || tier[3]);
       ASSERT_TRUE(tier[2] && tier[2]->matrix);
       EXPECT_EQ(*tier[2]->matrix, (std::vector<std::int32_t>{1, 2, 2, 1}));
       EXPECT_NE(WriteSaveData(d).find(R"("p1t1":[null,null,{"matrix":[1,2,2,1]},null])"), std::string::npos);
     }},
    {"entry_with_null_matrix_is_not_a_null_entry", WithLevel(R"("tierPuzzles":{"p2t2":[{"matrix":null},null,null,null]})"),
     [](const SaveData& d) {
       const auto& tier = OnlyLevel(d).tierPuzzles->at("p2t2");
       // An entry without a matrix is still an entry. Treating the two nulls alike would turn
       // {"matrix":null} into null on the next write.
       ASSERT_TRUE(tier[0].has_value());
       EXPECT_FALSE(tier[0]->matrix.has_value());
     }},
    {"checkpoints_and_lists", WithLevel(R"("triggerStates":[true,false],"puzzleBoxesStates":null,"playerCheckpoint":7,"lastTovrinInteraction":-1)"),
     [](const SaveData& d) {
       const auto& l = OnlyLevel(d);
       EXPECT_EQ(*l.triggerStates, (std::vector<bool>{true, false}));
       // Null for an optional list is an accepted value, so this row expects no log line.
       EXPECT_FALSE(l.puzzleBoxesStates.has_value());
       EXPECT_EQ(l.playerCheckpoint, 7);
       EXPECT_EQ(l.lastTovrinInteraction, -1);
     }},
    {"absent_level_members_keep_defaults", WithLevel(""),
     [](const SaveData& d) {
       const auto& l = OnlyLevel(d);
       EXPECT_EQ(l.name, "level1");
       EXPECT_FALSE(l.initialized || l.tovrinsTier || l.tierPuzzles);
       EXPECT_EQ(l.lastTovrinInteraction, -1);
     }},
    {"whole_number_written_as_float_reads_as_integer", R"({"currentLevel":2.0,"tutorialStep":1e1})",
     [](const SaveData& d) {
       // Both numbers have a float form in JSON but no fractional part, so 2.0 reads as 2 and 1e1
       // as 10 without a log line.
       EXPECT_EQ(d.currentLevel, 2);
       EXPECT_EQ(d.tutorialStep, 10);
     }},
    {"integer_for_a_float", R"({"options":{"sensitivity":1,"soundVolume":0}})",
     [](const SaveData& d) {
       EXPECT_EQ(d.options.sensitivity, 1.0f);
       EXPECT_EQ(d.options.soundVolume, 0.0f);
     }},
    {"64_bit_times", R"({"lastOnlineDataCheck":1718000000123,"hintsAvailableTimestamp":-5})",
     [](const SaveData& d) {
       // The value is far above the 32-bit limit of 2147483647, so it would be damaged if it
       // passed through a 32-bit integer. The negative timestamp beside it is kept unchanged.
       EXPECT_EQ(d.lastOnlineDataCheck, 1718000000123);
       EXPECT_EQ(d.hintsAvailableTimestamp, -5);
     }},
    {"non_ascii_level_name", WithLevel("").replace(WithLevel("").find("level1"), 6, "Stufe Ü 石"),
     [](const SaveData& d) { EXPECT_EQ(OnlyLevel(d).name, "Stufe Ü 石"); }},
    // Mended on load, one log line each.
    {"null_options", R"({"options":null})",
     [](const SaveData& d) {
       // Null options turn into the first-start options, with music on and full volume, and not
       // into the silent zeros of a new record.
       EXPECT_TRUE(d.options.music);
       EXPECT_EQ(d.options.soundVolume, 1.0f);
     }, 1},
    {"null_level_entries_dropped", R"({"levelsProgress":[null,{"name":"a"},null]})",
     [](const SaveData& d) { EXPECT_EQ(OnlyLevel(d).name, "a"); }, 2},
    {"null_level_name", R"({"levelsProgress":[{"name":null}]})",
     [](const SaveData& d) { EXPECT_EQ(OnlyLevel(d).name, ""); }, 1},
    {"short_tier_array_padded", WithLevel(R"("tierPuzzles":{"p1t1":[{"matrix":[1]}]})"),
     [](const SaveData& d) {
       // The single stored entry keeps index 0 and three empty ones are added, since a tier always
       // has four slots.
       const auto& tier = OnlyLevel(d).tierPuzzles->at("p1t1");
       EXPECT_TRUE(tier[0].has_value());
       EXPECT_FALSE(tier[1] || tier[2] || tier[3]);
       EXPECT_NE(WriteSaveData(d).find(R"("p1t1":[{"matrix":[1]},null,null,null])"), std::string::npos);
     }, 1},
    {"long_tier_array_cut", WithLevel(R"("tierPuzzles":{"p1t1":[null,null,null,{"matrix":[4]},{"matrix":[5]},"x"]})"),
     [](const SaveData& d) {
       // The first four of six elements are kept. The surplus is cut without being examined one by
       // one, so the text element "x" brings no line of its own.
       const auto& tier = OnlyLevel(d).tierPuzzles->at("p1t1");
       ASSERT_TRUE(tier[3] && tier[3]->matrix);
       EXPECT_EQ(*tier[3]->matrix, std::vector<std::int32_t>{4});
     }, 1},
    {"null_tier_array", WithLevel(R"("tierPuzzles":{"p1t2":null})"),
     [](const SaveData& d) {
       // The key is kept with four empty slots, which is why at() finds it.
       const auto& tier = OnlyLevel(d).tierPuzzles->at("p1t2");
       EXPECT_FALSE(tier[0] || tier[1] || tier[2] || tier[3]);
     }, 1},
    {"volumes_clamped", R"({"options":{"soundVolume":1.5,"musicVolume":-0.25,"sensitivity":0.5}})",
     [](const SaveData& d) {
       // 1.5 comes down to 1.0 and -0.25 goes up to 0.0, with one line for both. The valid
       // sensitivity in the same object is untouched.
       EXPECT_EQ(d.options.soundVolume, 1.0f);
       EXPECT_EQ(d.options.musicVolume, 0.0f);
       EXPECT_EQ(d.options.sensitivity, 0.5f);
     }, 1},
    {"sensitivity_clamped_to_the_slider", R"({"options":{"sensitivity":7.5}})",
     [](const SaveData& d) { EXPECT_EQ(d.options.sensitivity, Options::SENSITIVITY_MAX); }, 1},
    // A started record plays with its sensitivity: below the slider's floor
    // the look pad would barely turn. Before the first start the options are
    // placeholders (a new record's 0.0 is kept, see own_output).
    {"first_start_false_is_read", R"({"firstStart":false})",
     [](const SaveData& d) {
       EXPECT_FALSE(d.firstStart);
       // The text holds no options, so sensitivity starts from its default of 0.0, and the started
       // record then has it raised to the slider's floor.
       EXPECT_EQ(d.options.sensitivity, Options::SENSITIVITY_MIN);
     }, 1},
    {"started_sensitivity_raised_to_the_slider", R"({"options":{"sensitivity":0.05},"firstStart":false})",
     [](const SaveData& d) { EXPECT_EQ(d.options.sensitivity, Options::SENSITIVITY_MIN); }, 1},
    {"unstarted_sensitivity_below_the_slider_kept", R"({"options":{"sensitivity":0.05}})",
     [](const SaveData& d) { EXPECT_EQ(d.options.sensitivity, 0.05f); }},
    {"beyond_float_range_clamped", R"({"options":{"soundVolume":1e39,"musicVolume":-1e39}})",
     [](const SaveData& d) {
       // 1e39 is a valid JSON number but exceeds the largest float, about 3.4e38. It is clamped by
       // its sign to a volume limit and not treated as damage.
       EXPECT_EQ(d.options.soundVolume, 1.0f);
       EXPECT_EQ(d.options.musicVolume, 0.0f);
     }, 1},
    {"null_thresholds", R"({"linesMistakeCounts":null})",
     [](const SaveData& d) { EXPECT_EQ(d.linesMistakeCounts.size(), 6u); }, 1},
    {"threshold_index_past_the_end", R"({"linesMistakeCounts":[3,2],"currentAdsCounterIndex":9})",
     [](const SaveData& d) { EXPECT_EQ(d.currentAdsCounterIndex, 1); }, 1},
    {"negative_threshold_index", R"({"currentAdsCounterIndex":-3})",
     [](const SaveData& d) { EXPECT_EQ(d.currentAdsCounterIndex, 0); }, 1},
};

// The last two rows keep the threshold index inside its list: 9 with two thresholds becomes 1, the
// last valid index, and -3 becomes 0. The lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(Table, ReadSaveDataTest, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A text from which no record can be made, with a piece of the message it must produce.
struct ErrorCase {
  const char* name;
  std::string text;
  const char* path;  // the error names it
};

class UnreadableSaveDataTest : public SaveDataTest, public ::testing::WithParamInterface<ErrorCase> {};

// Damage at the root gives an error and no record, unlike a damaged member, which only falls back
// to its default.
TEST_P(UnreadableSaveDataTest, WrongTextIsAnErrorNamingWhere) {
  const auto result = ReadSaveData(GetParam().text);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find(GetParam().path), std::string::npos) << result.error();
}

// Text that does not parse is reported as not JSON, while valid JSON of another type is named by
// that type. The number 1e400 belongs to the first group because it is too large for a double and
// the parser rejects it.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableSaveDataTest,
    ::testing::Values(ErrorCase{"empty", "", "not JSON"}, ErrorCase{"truncated", R"({"currentLevel":1)", "not JSON"},
                      ErrorCase{"garbage", "\x01\x02 encrypted?", "not JSON"},
                      ErrorCase{"trailing_text", "{} {}", "not JSON"},
                      ErrorCase{"nan_literal", R"({"options":{"sensitivity":NaN}})", "not JSON"},
                      ErrorCase{"root_null", "null", "the text is null, not an object"},
                      ErrorCase{"root_array", "[1,2,3]", "the text is array, not an object"},
                      ErrorCase{"root_text", R"("savedata")", "the text is string, not an object"},
                      ErrorCase{"root_number", "1e400", "not JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// One damaged member of a record full of progress: the member keeps its
// default (or the entry is dropped), everything else reads as before, with
// exactly one log line naming the member.
struct DamageCase {
  const char* name;
  const char* pointer;  // where the damage is put
  const char* bad;      // JSON text put there
  const char* expected;  // JSON text found afterwards; nullptr: the member is gone
  const char* expectedAt;  // where `expected` is found, when not at `pointer`
  const char* line;  // the log line holds this
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. Failures then show the row's name instead of raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const char* const PROGRESS_RECORD =
    R"({"options":{"sound":true,"music":false,"sensitivity":0.25,"soundVolume":0.5,"musicVolume":0.75},)"
    R"("currentLevel":2,"levelsProgress":[{"name":"level0","initialized":true,"tovrinsTier":{"1":0},)"
    R"("tierPuzzles":{"p1t1":[{"matrix":[1,1,2,2]},null,null,null]},"triggerStates":[true,true],)"
    R"("puzzleBoxesStates":[true,false],"playerCheckpoint":-1,"lastTovrinInteraction":1},)"
    R"({"name":"level1","initialized":true,"tovrinsTier":{"1":0,"2":0},"tierPuzzles":{},"triggerStates":[false],)"
    R"("puzzleBoxesStates":[false,false],"playerCheckpoint":-1,"lastTovrinInteraction":-1}],)"
    R"("loggedMoveJoystick":false,"loggedLookJoystick":true,"loggedTutorialPuzzleTap":true,)"
    R"("currentAdsCounterIndex":1,"currentAdsCounter":4,"linesMistakeCounts":[10,8,6],)"
    R"("adsHintCount":5,"adsHintTimer":180,"lastOnlineDataCheck":1718000000,"hintsAvailableTimestamp":0,)"
    R"("hintsAvailable":3,"tutorialStep":3,"firstStart":false})";

// Wrong types and numbers just outside the target range make up most rows. The matrix cell
// 4294967298 is 2 to the power 32 plus 2, so a careless narrowing to 32 bits would give a
// believable 2 instead of an error. Where a list element or map entry has no usable default, it is
// removed and the expected text is nullptr.
const DamageCase DAMAGE_CASES[] = {
    {"text_for_int", "/currentLevel", R"("3")", "0", nullptr, "currentLevel: expected a whole number in -2147483648...2147483647, found a text; using the default 0"},
    {"huge_for_int", "/currentLevel", "1e20", "0", nullptr, "found 1e+20"},
    {"fraction_for_int", "/currentLevel", "2.5", "0", nullptr, "found 2.5"},
    {"null_for_int", "/currentLevel", "null", "0", nullptr, "found null"},
    {"int32_overflow", "/tutorialStep", "3000000000", "0", nullptr, "found 3000000000"},
    {"int32_underflow", "/currentAdsCounter", "-2147483649", "0", nullptr, "using the default 0"},
    {"huge_float_for_int64", "/lastOnlineDataCheck", "1e19", "0", nullptr, "-9223372036854775808...9223372036854775807"},
    {"int64_overflow", "/lastOnlineDataCheck", "9223372036854775808", "0", nullptr, "found 9223372036854775808"},
    {"text_for_bool", "/loggedTutorialPuzzleTap", R"("true")", "false", nullptr, "expected true or false"},
    {"number_for_bool", "/loggedLookJoystick", "1", "false", nullptr, "found 1"},
    {"text_for_option_flag", "/options/music", R"("yes")", "true", nullptr, "options.music"},
    {"text_for_volume", "/options/musicVolume", R"("1")", "1.0", nullptr, "options.musicVolume: expected a number"},
    {"options_array", "/options", "[]",
     R"({"sound":true,"music":true,"sensitivity":0.5,"soundVolume":1.0,"musicVolume":1.0})", nullptr, "first-start"},
    {"levels_object", "/levelsProgress", "{}", "null", nullptr, "levelsProgress: expected an array or null"},
    {"level_number", "/levelsProgress/0", "5", nullptr, nullptr, "levelsProgress[0]: expected an object or null, found 5; dropped"},
    {"name_number", "/levelsProgress/1/name", "5", R"("")", nullptr, "levelsProgress[1].name"},
    {"initialized_text", "/levelsProgress/0/initialized", R"("no")", "false", nullptr, "levelsProgress[0].initialized"},
    {"tier_value_text", "/levelsProgress/1/tovrinsTier/2", R"("0")", nullptr, nullptr, "tovrinsTier.2"},
    {"tier_key_not_integer", "/levelsProgress/1/tovrinsTier/one", "0", nullptr, nullptr, "a member name is not"},
    {"tier_key_overflow", "/levelsProgress/1/tovrinsTier/99999999999", "0", nullptr, nullptr, "dropped"},
    {"tiers_array", "/levelsProgress/0/tovrinsTier", "[1]", "null", nullptr, "levelsProgress[0].tovrinsTier"},
    {"puzzles_number", "/levelsProgress/0/tierPuzzles", "7", "null", nullptr, "levelsProgress[0].tierPuzzles"},
    {"tier_array_text", "/levelsProgress/0/tierPuzzles/p1t1", R"("x")", nullptr, nullptr, "tierPuzzles.p1t1: expected an array or null"},
    {"puzzle_entry_number", "/levelsProgress/0/tierPuzzles/p1t1/0", "5", "null", nullptr, "tierPuzzles.p1t1[0]"},
    {"matrix_text", "/levelsProgress/0/tierPuzzles/p1t1/0/matrix", R"("grid")", "null", nullptr, "matrix: expected"},
    {"matrix_text_cell", "/levelsProgress/0/tierPuzzles/p1t1/0/matrix/1", R"("2")", "null",
     "/levelsProgress/0/tierPuzzles/p1t1/0/matrix", "matrix[1]"},
    {"matrix_huge_cell", "/levelsProgress/0/tierPuzzles/p1t1/0/matrix/3", "4294967298", "null",
     "/levelsProgress/0/tierPuzzles/p1t1/0/matrix", "found 4294967298"},
    {"trigger_number", "/levelsProgress/0/triggerStates/0", "1", "false", nullptr, "triggerStates[0]: expected true or false"},
    {"boxes_text", "/levelsProgress/0/puzzleBoxesStates", R"("yes")", "null", nullptr, "puzzleBoxesStates"},
    {"checkpoint_huge", "/levelsProgress/0/lastTovrinInteraction", "1e300", "-1", nullptr, "found 1e+300"},
    {"thresholds_text", "/linesMistakeCounts", R"("15")", "[15,13,11,9,7,5]", nullptr, "default thresholds"},
    {"threshold_text", "/linesMistakeCounts/1", R"("8")", nullptr, nullptr, "linesMistakeCounts[1]"},
};

class DamagedSaveDataTest : public SaveDataTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveDataTest, OneBadMemberLosesOnlyThatMember) {
  const DamageCase& c = GetParam();
  using nlohmann::json;
  json text = json::parse(PROGRESS_RECORD);
  // On a mutable value, indexing by pointer creates an object member that does not exist yet. That
  // is how the tier key rows add a bad key such as "one" beside the good ones.
  text[json::json_pointer(c.pointer)] = json::parse(c.bad);

  json expected = json::parse(PROGRESS_RECORD);
  // The two places differ for matrix cells: one bad cell makes the whole matrix null, so the
  // damage goes to matrix/1 but the result is looked for at matrix.
  const json::json_pointer at(c.expectedAt ? c.expectedAt : c.pointer);
  if (c.expected) {
    expected[at] = json::parse(c.expected);
  } else if (expected.contains(at)) {
    // Removal goes through the container that holds the element. A bad key that was only added to
    // the damaged copy is not in the expected record, so nothing is removed for it.
    json& parent = expected[at.parent_pointer()];
    // Arrays erase by number and objects by key, while the last part of a pointer is always text.
    // For /levelsProgress/0 the "0" is converted to an index, and level1 moves up to the front.
    if (parent.is_array())
      parent.erase(static_cast<std::size_t>(std::stoul(at.back())));
    else
      parent.erase(at.back());
  }

  SaveReadReport report;
  // dump() writes the members sorted by key, so this also shows that reading does not depend on
  // the record's own member order.
  const auto result = ReadSaveData(text.dump(), &report);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(report.lost, 1);
  // Parsed values are compared because member order does not count there, and the expected side
  // has lost the original order.
  EXPECT_EQ(json::parse(WriteSaveData(result.value())), expected);
  ASSERT_EQ(_log.size(), 1u);
  EXPECT_NE(_log[0].find("warning: Save record: "), std::string::npos) << _log[0];
  EXPECT_NE(_log[0].find(c.line), std::string::npos) << _log[0];
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSaveDataTest, ::testing::ValuesIn(DAMAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Save texts may hold private content, so a log line may say what kind of value was found but not
// repeat it. Both a text in place of a number and a text inside an array are tried.
TEST_F(SaveDataTest, DamageLinesNeverQuoteTheRecordsTexts) {
  SaveReadReport report;
  const auto result =
      ReadSaveData(R"({"currentLevel":"secret-ish","levelsProgress":[{"name":["secret-ish"]}],"tutorialStep":1})", &report);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(report.lost, 2);
  // Comes after both damaged members in the text and must still be read.
  EXPECT_EQ(result.value().tutorialStep, 1);
  for (const auto& line : _log) EXPECT_EQ(line.find("secret-ish"), std::string::npos) << line;
}

// Builds a large record: 2 levels with 3 tovrins, 2 tiers, 4 entries and 25 cells each, 1200 cells
// in all.
SaveData LateGameRecord() {
  SaveData data;
  data.options = {true, false, 0.35f, 0.8f, 0.0f};
  data.currentLevel = 2;
  data.lastOnlineDataCheck = 1718000000;
  std::vector<LevelProgress> levels(2);
  levels[0].name = "level0";
  levels[1].name = "level1";
  // Runs on across every grid and is never reset. As 25 leaves a remainder of 1 when divided by 6,
  // the first grid starts with 0 and the next with 1, so neighbouring grids differ and a swap
  // would show.
  int cell = 0;
  for (auto& level : levels) {
    level.initialized = true;
    // Both maps are optional and start out absent, so they have to be created before the loop
    // dereferences them.
    level.tovrinsTier.emplace();
    level.tierPuzzles.emplace();
    for (int tovrin = 1; tovrin <= 3; ++tovrin) {
      (*level.tovrinsTier)[tovrin] = 0;
      for (int tier = 1; tier <= 2; ++tier) {
        TierPuzzleArray entries;
        for (auto& e : entries) {
          std::vector<std::int32_t> grid(25);
          for (auto& g : grid) g = (cell++ % 6);
          e = PuzzleProgress{grid};
        }
        (*level.tierPuzzles)[TierPuzzleKey(tovrin, tier)] = entries;
      }
    }
    level.triggerStates = std::vector<bool>{true, true};
    level.puzzleBoxesStates = std::vector<bool>{true, false};
    level.lastTovrinInteraction = 2;
  }
  data.levelsProgress = levels;
  return data;
}

TEST_F(SaveDataTest, LateGameRecordRoundTrips) {
  const SaveData data = LateGameRecord();
  const std::string text = WriteSaveData(data);
  const auto back = ReadSaveData(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(WriteSaveData(back.value()), text);
  // Looks at the last entry of the last key in the second level, the place most likely to be lost
  // if nested data were cut short.
  EXPECT_EQ(back.value().levelsProgress->at(1).tierPuzzles->at("p3t2")[3]->matrix->size(), 25u);
  EXPECT_EQ(back.value().options.sensitivity, 0.35f);
  // No name in this record contains a space or line break, so finding one would mean the writer
  // had added formatting.
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_TRUE(_log.empty());
}

}  // namespace
}  // namespace tv
