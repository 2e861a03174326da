// The fixture level script: saves a solve as a level does, replays the saved
// record at start, and skips what its scene data leaves out with a line.
#include <string>

#include "unit/puzzles/FrameTestUtil.h"
#include "world/FixtureFrameLevel.h"

namespace tv {
namespace {

using frametest::FrameTest;

class FixtureLevelTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ComponentRegistry::Get().Register<FixtureFrameLevel>();
  }
  // Fields are filled in before the first Tick, after which the tests look for the level's
  // start-up work. A puzzle's position in `tier` is its index in the saved record.
  FixtureFrameLevel& AddLevel(std::vector<Ref<FixturePuzzle>> tier, bool withBox) {
    GameObject& o = world.CreateObject("Level");
    auto& level = o.AddComponent<FixtureFrameLevel>();
    level.tierPuzzles = std::move(tier);
    if (withBox) level.box = box;
    return level;
  }
  GameSettings& Settings() { return *GameSettings::Instance(); }
};

TEST_F(FixtureLevelTest, ASolveIsSavedAsTierPuzzleIAndTheCheckpoint) {
  LoadBoth();
  // The empty first entry puts the puzzle at index 1. The record must keep that gap, with slot 0
  // unset and slot 1 filled, rather than move the puzzle down.
  AddLevel({Ref<FixturePuzzle>(), Ref<FixturePuzzle>(puzzle)}, true);
  Tick();
  Enter();
  puzzle->Solve();
  Seconds(2.2f);
  const LevelProgress& p = Settings().GetLevelProgress(FixtureFrameLevel::LEVEL_ID);
  ASSERT_TRUE(p.tierPuzzles.has_value());
  const auto& tier = p.tierPuzzles->at(TierPuzzleKey(1, 1));
  EXPECT_FALSE(tier[0].has_value());
  ASSERT_TRUE(tier[1].has_value());
  EXPECT_EQ(tier[1]->matrix, puzzle->gridMatrix);
  EXPECT_EQ(p.lastTovrinInteraction, 1);
}

TEST_F(FixtureLevelTest, SavedGridsAreReplayedWithoutSoundOrLook) {
  LoadBoth();
  // Saved before the level exists, so the first Tick finds a record to replay.
  Settings().SavePuzzleLines(FixtureFrameLevel::LEVEL_ID, 1, 1, 1, {1, 2});
  // Sounds are compared with this count, since loading may already have played some.
  const size_t heard = Heard().size();
  FixtureFrameLevel& level = AddLevel({Ref<FixturePuzzle>(), Ref<FixturePuzzle>(puzzle)}, true);
  Tick();
  EXPECT_EQ(level.restoredPuzzles, 1);
  EXPECT_TRUE(puzzle->isCompleted);
  EXPECT_EQ(box->puzzlesCompleted, 1);
  Seconds(3);
  EXPECT_EQ(Heard().size(), heard);
  EXPECT_FALSE(PuzzleCamera()->enabled());
}

TEST_F(FixtureLevelTest, EmptyEntriesAndAMissingBoxAreSkippedWithALine) {
  LoadBoth();
  Settings().SavePuzzleLines(FixtureFrameLevel::LEVEL_ID, 1, 1, 0, {1});
  FixtureFrameLevel& level = AddLevel({Ref<FixturePuzzle>()}, false);
  Tick();
  EXPECT_EQ(LinesContaining("FixtureFrameLevel.tierPuzzles[0] is empty; skipped"), 1);
  EXPECT_EQ(LinesContaining("FixtureFrameLevel.box is empty"), 1);
  // The saved record counts as restored although its entry is empty. The box stays at 0 because
  // this level was given no reference to it.
  EXPECT_EQ(level.restoredPuzzles, 1);
  EXPECT_EQ(box->puzzlesCompleted, 0);
}

}  // namespace
}  // namespace tv
