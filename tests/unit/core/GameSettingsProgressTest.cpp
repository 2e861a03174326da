// GameSettings progress operations and options.
#include <gtest/gtest.h>

#include "GameSettingsTestSupport.h"

using namespace tv;
using namespace tv::test;

namespace {

// Runs each progress test against one GameSettings that writes to an in-memory store, so a save
// shows up as a step in Flushes(). The component is created in SetUp, which already costs one
// flush for the first start; tests therefore take the count beforehand and compare differences, or
// include that first flush in the total. BoxState and OptionButtons reuse the same set-up for
// their tables of cases.
class GameSettingsProgress : public GameSettingsTest {
 protected:
  void SetUp() override {
    // The order matters: the base SetUp clears the store factory, so the memory store has to be
    // installed after it, and Create comes last because `memory` stays null until the factory has
    // run.
    GameSettingsTest::SetUp();
    UseMemoryStore();
    gs = &Create(_world);
  }
  std::size_t Flushes() const { return memory->FlushCount(); }

  World _world;
  GameSettings* gs = nullptr;
};

TEST_F(GameSettingsProgress, GetLevelProgressAppendsOnceAndStartsOverAfterAReset) {
  LevelProgress& level0 = gs->GetLevelProgress("level0");
  EXPECT_EQ(level0.name, "level0");
  EXPECT_EQ(gs->saveData.levelsProgress->size(), 1u);
  EXPECT_EQ(&gs->GetLevelProgress("level0"), &level0) << "the same entry again";
  // Appending may move the entries, so the `level0` reference is not used from here on.
  gs->GetLevelProgress("level1");
  EXPECT_EQ(gs->saveData.levelsProgress->size(), 2u);
  EXPECT_EQ(gs->saveData.levelsProgress->back().name, "level1");
  EXPECT_EQ(gs->GetLevelProgress("Level0").name, "Level0") << "names compare exactly";
  EXPECT_EQ(gs->saveData.levelsProgress->size(), 3u);

  // With the list gone, the lookup has to make a new one. It then holds only "level1"; the three
  // earlier entries do not come back.
  gs->saveData.levelsProgress.reset();
  gs->GetLevelProgress("level1");
  ASSERT_TRUE(gs->saveData.levelsProgress);
  EXPECT_EQ(gs->saveData.levelsProgress->size(), 1u);
}

TEST_F(GameSettingsProgress, SavePuzzleLinesKeepsTheTierArrayOfFour) {
  std::vector<std::int32_t> grid{1, 1, 2, 2};
  gs->SavePuzzleLines("level0", 1, 2, 3, grid);
  grid[0] = 9;
  // The key joins the second and third arguments, 1 and 2, into "p1t2"; the fourth, 3, picks the
  // slot in the tier's array.
  const auto& tier = gs->GetLevelProgress("level0").tierPuzzles->at("p1t2");
  EXPECT_FALSE(tier[0]);
  EXPECT_FALSE(tier[1]);
  EXPECT_FALSE(tier[2]);
  ASSERT_TRUE(tier[3]);
  EXPECT_EQ(tier[3]->matrix, (std::vector<std::int32_t>{1, 1, 2, 2})) << "a copy of the grid is kept";

  // A second save into the same tier fills slot 0 and must leave slot 3 from the first save alone.
  gs->SavePuzzleLines("level0", 1, 2, 0, {3, 3});
  const auto& again = gs->GetLevelProgress("level0").tierPuzzles->at("p1t2");
  EXPECT_EQ(again[0]->matrix, (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(again[3]->matrix, (std::vector<std::int32_t>{1, 1, 2, 2}));
  EXPECT_EQ(Flushes(), 3u) << "first start and both saves";
}

TEST_F(GameSettingsProgress, SavePuzzleLinesWithAnIndexOutsideTheTierIsIgnored) {
  // -1 and 4 are the nearest values outside the four slots 0 to 3. The log is not cleared between
  // rounds, but the index in the message keeps each count at one.
  for (int index : {-1, 4, 100}) {
    const std::size_t before = Flushes();
    gs->SavePuzzleLines("level0", 1, 1, index, {1});
    EXPECT_EQ(Flushes(), before) << index;
    EXPECT_EQ(CountContaining("warning: SavePuzzleLines: puzzle index " + std::to_string(index) + " of p1t1"), 1);
  }
  EXPECT_FALSE(gs->saveData.levelsProgress) << "no entry was made for it";
}

// `before` and `after` are the whole list around the call, with nullopt for no list at all;
// `saved` tells whether one flush is expected, and an empty `logged` skips the log check.
struct BoxCase {
  const char* name;
  std::optional<std::vector<bool>> before;
  int index;
  std::optional<std::vector<bool>> after;
  bool saved;
  const char* logged;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }


// GameSettingsProgress is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BoxState : public GameSettingsProgress, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxState, SetsTheEntryOrMendsTheIndex) {
  const BoxCase& c = GetParam();
  // Assigned directly, which saves nothing, so the flush counted below can only come from
  // SavePuzzleBoxState.
  gs->GetLevelProgress("level0").puzzleBoxesStates = c.before;
  const std::size_t flushes = Flushes();
  gs->SavePuzzleBoxState("level0", c.index, true);
  EXPECT_EQ(gs->GetLevelProgress("level0").puzzleBoxesStates, c.after);
  EXPECT_EQ(Flushes(), flushes + (c.saved ? 1 : 0));
  if (*c.logged) {
    EXPECT_EQ(CountContaining(c.logged), 1);
  }
}

// PastTheEnd: two stored states and index 4 give five states, with 2 and 3 filled with false and 4
// set to true. A null list counts as zero stored states, so index 0 is already past its end and
// yields a list of one.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxState,
    ::testing::Values(
        BoxCase{"InRange", std::vector<bool>{false, false}, 1, std::vector<bool>{false, true}, true, ""},
        BoxCase{"Negative", std::vector<bool>{false, false}, -1, std::vector<bool>{false, false}, false,
                "warning: SavePuzzleBoxState: box index -1 in level0 is negative; not saved"},
        BoxCase{"PastTheEnd", std::vector<bool>{false, false}, 4, std::vector<bool>{false, false, false, false, true},
                true, "warning: SavePuzzleBoxState: box index 4 in level0 is past the 2 stored states"},
        BoxCase{"NullList", std::nullopt, 0, std::vector<bool>{true}, true, "is past the 0 stored states"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSettingsProgress, TovrinInteractionAndCompleteLevelSave) {
  const std::size_t flushes = Flushes();
  gs->SaveTovrinInteraction("level1", 2);
  EXPECT_EQ(gs->GetLevelProgress("level1").lastTovrinInteraction, 2);
  gs->CompleteLevel();
  EXPECT_EQ(gs->saveData.currentLevel, 1);
  EXPECT_EQ(Flushes(), flushes + 2);
}

TEST_F(GameSettingsProgress, SetLevelProgressSavesAndWritesBackACopy) {
  LevelProgress& entry = gs->GetLevelProgress("level0");
  entry.initialized = true;
  const std::size_t flushes = Flushes();
  // The argument is the stored entry itself, so the call must cope with source and target being
  // the same object.
  gs->SetLevelProgress(entry, "level0");
  EXPECT_EQ(Flushes(), flushes + 1);
  EXPECT_TRUE(gs->GetLevelProgress("level0").initialized);

  LevelProgress copy = gs->GetLevelProgress("level0");
  copy.lastTovrinInteraction = 3;
  gs->SetLevelProgress(copy, "level0");
  EXPECT_EQ(gs->GetLevelProgress("level0").lastTovrinInteraction, 3);
  EXPECT_EQ(gs->saveData.levelsProgress->size(), 1u);
}

TEST_F(GameSettingsProgress, SetLevelProgressWithAnotherLevelsEntryCopiesItBeforeTheArrayGrows) {
  gs->GetLevelProgress("level0").lastTovrinInteraction = 2;
  gs->GetLevelProgress("level0").triggerStates = std::vector<bool>(64, true);
  // Asks for no spare capacity, so that adding "level1" is likely to reallocate the array while
  // the argument still refers to the "level0" entry in the old block. Without a copy taken first,
  // the name, number and 64 flags would be read from freed memory.
  gs->saveData.levelsProgress->shrink_to_fit();
  gs->SetLevelProgress(gs->GetLevelProgress("level0"), "level1");
  ASSERT_EQ(gs->saveData.levelsProgress->size(), 2u);
  const LevelProgress& level1 = gs->GetLevelProgress("level1");
  // The name comes from the second argument, not from the copied entry.
  EXPECT_EQ(level1.name, "level1");
  EXPECT_EQ(level1.lastTovrinInteraction, 2);
  EXPECT_EQ(level1.triggerStates, std::vector<bool>(64, true));
  EXPECT_EQ(gs->GetLevelProgress("level0").name, "level0") << "the source entry is left as it was";
}

struct VolumeCase {
  float volume;
  bool on;
};

class OptionButtons : public GameSettingsProgress, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(OptionButtons, FlagFollowsTheVolumeAndTheEventCarriesIt) {
  std::vector<float> sounds, musics;
  gs->OnSoundChanged.Subscribe(nullptr, [&](float v) { sounds.push_back(v); });
  gs->OnMusicChanged.Subscribe(nullptr, [&](float v) { musics.push_back(v); });
  const std::size_t flushes = Flushes();
  gs->saveData.options.soundVolume = GetParam().volume;
  // The flag starts as the opposite of the expected value, so a button handler that leaves it
  // untouched fails in each case.
  gs->saveData.options.sound = !GetParam().on;
  gs->OnSoundsButton();
  EXPECT_EQ(gs->saveData.options.sound, GetParam().on);
  gs->saveData.options.musicVolume = GetParam().volume;
  gs->saveData.options.music = !GetParam().on;
  gs->OnMusicButton();
  EXPECT_EQ(gs->saveData.options.music, GetParam().on);
  // One element means the event fired exactly once, and the volume arrives unchanged even where
  // the flag turns off.
  EXPECT_EQ(sounds, std::vector<float>{GetParam().volume});
  EXPECT_EQ(musics, std::vector<float>{GetParam().volume});
  EXPECT_EQ(Flushes(), flushes) << "the settings screen saves when it is left";
}

// The two middle cases pin the limit: 0.001 still counts as off, 0.0011 as on.
INSTANTIATE_TEST_SUITE_P(Table, OptionButtons,
                         ::testing::Values(VolumeCase{0.0f, false}, VolumeCase{0.001f, false},
                                           VolumeCase{0.0011f, true}, VolumeCase{1.0f, true}));

}  // namespace
