// The comfort options: their JSON form, mending on read, and their own entry
// in the encrypted store beside (never inside) the save record.
#include <gtest/gtest.h>

#include <limits>

#include "GameSettingsTestSupport.h"
#include "core/ComfortOptions.h"

namespace tv {
namespace {

// The text is compared whole, so the order of the members counts too. A field of view that was not
// chosen is written as null, not as a number.
TEST(ComfortOptionsJson, DefaultsAndEveryValueReadBack) {
  EXPECT_EQ(WriteComfort(ComfortOptions{}),
            R"({"leftHanded":false,"invertLook":false,"fieldOfView":null,"reduceMotion":false,"textScale":1,)"
            R"("symbolsOnLines":false,"forgivingDrawing":false})");
  ComfortOptions o;
  o.leftHanded = o.invertLook = o.reduceMotion = o.symbolsOnLines = o.forgivingDrawing = true;
  o.fieldOfView = 72.5f;
  o.textScale = 1.35f;
  ComfortReadReport report;
  EXPECT_EQ(ReadComfort(WriteComfort(o), &report).value(), o);
  EXPECT_EQ(report.mended, "");
}

// `mended` is the exact report, with several mends joined by "; " and an empty text when nothing
// was changed.
struct MendCase {
  const char* name;
  const char* text;
  ComfortOptions expected;
  const char* mended;
};

// Starts from the defaults and lets f change them, so a case states only what differs. f is a
// plain function pointer, so the lambdas passed here cannot capture anything.
ComfortOptions With(void (*f)(ComfortOptions&)) {
  ComfortOptions o;
  f(o);
  return o;
}

class ComfortMends : public ::testing::TestWithParam<MendCase> {};

// A bad member does not make the read fail: it is mended and reported, and the other members keep
// what the text gave them.
TEST_P(ComfortMends, KeepsTheRestAndNamesWhatWasMended) {
  ComfortReadReport report;
  Result<ComfortOptions> read = ReadComfort(GetParam().text, &report);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), GetParam().expected);
  EXPECT_EQ(report.mended, GetParam().mended);
}

// A number out of range moves to the nearest limit, while a value of the wrong kind leaves the
// default, so reduceMotion 1 does not count as true. 1e300 is reported as it was written, although
// no float can hold it.
INSTANTIATE_TEST_SUITE_P(
    Table, ComfortMends,
    ::testing::Values(
        MendCase{"Empty", "{}", ComfortOptions{}, ""},
        MendCase{"UnknownMembersIgnored", R"({"future":3,"invertLook":true})",
                 With([](ComfortOptions& o) { o.invertLook = true; }), ""},
        MendCase{"TextScaleClamped", R"({"textScale":3})", With([](ComfortOptions& o) { o.textScale = 1.5f; }),
                 "textScale 3 clamped to 1.5"},
        MendCase{"FieldOfViewClampedBelow", R"({"fieldOfView":10})",
                 With([](ComfortOptions& o) { o.fieldOfView = 50.0f; }), "fieldOfView 10 clamped to 50"},
        MendCase{"FieldOfViewNotANumberKeepsTheScenes", R"({"fieldOfView":"wide"})", ComfortOptions{},
                 "fieldOfView is no number"},
        MendCase{"PastWhatAFloatHolds", R"({"textScale":1e300,"leftHanded":true})",
                 With([](ComfortOptions& o) { o.leftHanded = true; o.textScale = 1.5f; }),
                 "textScale 1e+300 clamped to 1.5"},
        MendCase{"WrongKindsKeepTheirDefaults", R"({"invertLook":"yes","reduceMotion":1,"textScale":1.2})",
                 With([](ComfortOptions& o) { o.textScale = 1.2f; }),
                 "invertLook is no true or false; reduceMotion is no true or false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComfortOptionsJson, TextThatIsNoObjectFails) {
  // JSON has no NaN or infinity: such text fails whole ("NaN", 1e999 too).
  for (const char* text : {"", "not json", "[1]", "null", "3", R"({"textScale":NaN})", R"({"textScale":1e999})"}) EXPECT_FALSE(ReadComfort(text).ok()) << text;
}

class ComfortStore : public test::GameSettingsTest {
 protected:
  // Writes a properly encrypted entry, so that only its clear text is at fault. It has to run
  // before Create, which reads the options, and the flush hands the entry over to the store that
  // Create opens.
  void PutComfort(const std::string& clear) const {
    PreferencesStore store(Dir());
    ASSERT_TRUE(store.Set(StoreKey(ComfortOptions::STORE_KEY), Encrypted(clear)).ok());
    ASSERT_TRUE(store.Flush().ok());
  }
};

// Without an entry the defaults apply, nothing is logged, and no entry is written for them.
TEST_F(ComfortStore, MissingIsSilentAndChangesNothing) {
  World world;
  GameSettings& gs = Create(world);
  EXPECT_EQ(gs.comfort, ComfortOptions{});
  EXPECT_EQ(CountContaining("Comfort"), 0);
  EXPECT_EQ(StoredEntries().size(), 1u) << "only the record";
}

// The entry decrypts, but its JSON is cut short, so the failure comes from parsing.
TEST_F(ComfortStore, DamagedEntryGivesTheDefaultsAndOneLine) {
  PutComfort("{\"leftHanded\":tru");
  World world;
  GameSettings& gs = Create(world);
  EXPECT_EQ(gs.comfort, ComfortOptions{});
  EXPECT_EQ(CountContaining("Comfort options: the stored entry is damaged (not JSON); the defaults are used"), 1);
  EXPECT_EQ(CountContaining("Comfort"), 1);
}

// Here decryption itself fails, one step earlier than with cut JSON, and the outcome for the
// player is the same.
TEST_F(ComfortStore, UndecryptableEntryGivesTheDefaultsAndOneLine) {
  PreferencesStore store(Dir());
  ASSERT_TRUE(store.Set(StoreKey(ComfortOptions::STORE_KEY), "not a cipher text").ok());
  ASSERT_TRUE(store.Flush().ok());
  World world;
  GameSettings& gs = Create(world);
  EXPECT_EQ(gs.comfort, ComfortOptions{});
  EXPECT_EQ(CountContaining("Comfort"), 1);
}

// Both mends share one log line. fieldOfView is named first although the text gives textScale
// first.
TEST_F(ComfortStore, OutOfRangeValuesAreClampedWithOneLine) {
  PutComfort(R"({"textScale":0.2,"fieldOfView":140,"invertLook":true})");
  World world;
  GameSettings& gs = Create(world);
  EXPECT_FLOAT_EQ(gs.comfort.textScale, 1.0f);
  EXPECT_EQ(gs.comfort.fieldOfView, 90.0f);
  EXPECT_TRUE(gs.comfort.invertLook);
  EXPECT_EQ(CountContaining("Comfort options: fieldOfView 140 clamped to 90; textScale 0.2 clamped to 1"), 1);
  EXPECT_EQ(CountContaining("Comfort"), 1);
}

TEST_F(ComfortStore, SavedOptionsSurviveARestartBesideAnUnchangedRecord) {
  ComfortOptions chosen;
  chosen.leftHanded = chosen.reduceMotion = true;
  chosen.fieldOfView = 80.0f;
  std::string record;
  {
    // This world ends with the block, so the Create after it can learn the options only from the
    // store.
    World world;
    GameSettings& gs = Create(world);
    record = StoredRecord().dump();
    int raised = 0;
    // Counts a call only if it brings the new options, so 1 means a single notice with the right
    // values.
    gs.OnComfortChanged.Subscribe(nullptr, [&](const ComfortOptions& o) { raised += o == chosen; });
    // SetComfort changes the options in memory and tells the subscribers; only SaveComfort writes
    // them. The entry count is checked between the two calls to show this.
    gs.SetComfort(chosen);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(StoredEntries().size(), 1u) << "SetComfort writes nothing";
    ASSERT_TRUE(gs.SaveComfort());
  }
  EXPECT_EQ(StoredEntries().size(), 2u);
  const nlohmann::json stored = StoredRecord();
  EXPECT_EQ(stored.dump(), record) << "the record is not touched";
  EXPECT_FALSE(stored.contains("comfort"));
  World world;
  GameSettings& gs = Create(world);
  EXPECT_EQ(gs.comfort, chosen);
  EXPECT_EQ(CountContaining("Comfort"), 0);
}

// Text from a script is mended as a stored entry is, but text that is no object is handled
// differently: a damaged entry falls back to the defaults, while here the current options stay.
TEST_F(ComfortStore, TextFromAScriptIsReadAsTheEntryIsAndBadTextChangesNothing) {
  World world;
  GameSettings& gs = Create(world);
  gs.SetComfortFromText(R"({"reduceMotion":true,"textScale":2})");
  EXPECT_TRUE(gs.comfort.reduceMotion);
  EXPECT_FLOAT_EQ(gs.comfort.textScale, 1.5f);
  EXPECT_EQ(CountContaining("SetComfortFromText: textScale 2 clamped to 1.5"), 1);
  // These options already differ from the defaults, so the comparison below would also notice a
  // reset to the defaults.
  const ComfortOptions before = gs.comfort;
  gs.SetComfortFromText("[true]");
  EXPECT_EQ(gs.comfort, before);
  EXPECT_EQ(CountContaining("SetComfortFromText: '[true]' is not a JSON object; the options stay"), 1);
  EXPECT_EQ(StoredEntries().size(), 1u) << "nothing written";
}

}  // namespace
}  // namespace tv
