/*
 * Tests how AdsController counts mistakes, grants rewards and drives the ads service, which the
 * fixture replaces with a recording one. The counting state lives in the save data of
 * GameSettings: a mistake raises the counter, and on reaching the threshold at the current index
 * the counter returns to zero and the index moves on, stopping at the last entry. A case table
 * runs this rule over ordinary and damaged save data, and a longer run checks the whole sequence.
 * The remaining tests cover rewards, initialisation, placements and a world without settings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "services/AdsController.h"

namespace tv {
namespace {

using testing::CountLines;
using Table = std::vector<std::int32_t>;
// Entry i is the number of mistakes needed while the index is i, so the first reset takes 15 and
// the second 13.
const Table DEFAULT_TABLE = {15, 13, 11, 9, 7, 5};

class AdsControllerTest : public testing::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    settings = &AddGameSettings();
    controller = &world->CreateObject("AdsController").AddComponent<AdsController>();
  }
  // The cast is unchecked and relies on the fixture giving GameSettings a MemoryPreferencesStore.
  std::size_t Flushes() const { return static_cast<MemoryPreferencesStore*>(settings->store())->FlushCount(); }

  GameSettings* settings = nullptr;
  AdsController* controller = nullptr;
};

struct MistakeCase {
  const char* name;
  std::int32_t level;
  Table table;
  std::int32_t index;
  std::int32_t counter;
  // Expected after one mistake.
  Table wantTable;
  std::int32_t wantIndex;
  std::int32_t wantCounter;
  // One save for a mistake that only counts, two when it reaches the threshold, none at level 0.
  std::size_t wantSaves;
  // One warning for each damaged field that had to be repaired, so an empty table with a bad index
  // gives two.
  std::size_t wantWarnings;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MistakeCase& c, std::ostream* os) { *os << c.name; }

// Damaged values are repaired before the mistake is counted. Index 9 becomes 5, the last entry,
// where the threshold is 5, so counter 4 rises to 5 and resets. An empty table is replaced by the
// default while a usable index 2 is kept. The largest counter can't be raised without overflow, so
// it must simply count as having reached the threshold: the counter becomes 0 and the index 1.
const MistakeCase MISTAKE_CASES[] = {
    {"LevelZeroCountsNothing", 0, DEFAULT_TABLE, 0, 14, DEFAULT_TABLE, 0, 14, 0, 0},
    {"BelowThresholdCounts", 1, DEFAULT_TABLE, 0, 3, DEFAULT_TABLE, 0, 4, 1, 0},
    {"FromFourteenAtIndexZero", 1, DEFAULT_TABLE, 0, 14, DEFAULT_TABLE, 1, 0, 2, 0},
    {"SecondThreshold", 2, DEFAULT_TABLE, 1, 12, DEFAULT_TABLE, 2, 0, 2, 0},
    {"LastIndexStaysLast", 1, DEFAULT_TABLE, 5, 4, DEFAULT_TABLE, 5, 0, 2, 0},
    {"LastIndexBelowThreshold", 1, DEFAULT_TABLE, 5, 2, DEFAULT_TABLE, 5, 3, 1, 0},
    {"DamagedIndexPastTheEnd", 1, DEFAULT_TABLE, 9, 4, DEFAULT_TABLE, 5, 0, 2, 1},
    {"DamagedNegativeIndex", 1, DEFAULT_TABLE, -3, 0, DEFAULT_TABLE, 0, 1, 1, 1},
    {"DamagedEmptyTable", 1, {}, 2, 0, DEFAULT_TABLE, 2, 1, 1, 1},
    {"DamagedEmptyTableAndIndex", 1, {}, 40, 6, DEFAULT_TABLE, 5, 0, 2, 2},
    {"DamagedNegativeCounter", 1, DEFAULT_TABLE, 0, -7, DEFAULT_TABLE, 0, 1, 1, 1},
    {"DamagedLargestCounterDoesNotWrap", 1, DEFAULT_TABLE, 0, std::numeric_limits<std::int32_t>::max(),
     DEFAULT_TABLE, 1, 0, 2, 0},
    {"ShortRemoteTable", 1, {2}, 0, 1, {2}, 0, 0, 2, 0},
};

class IncreaseMistake : public AdsControllerTest, public ::testing::WithParamInterface<MistakeCase> {};

TEST_P(IncreaseMistake, FollowsTheThresholdTable) {
  const MistakeCase& c = GetParam();
  settings->saveData.currentLevel = c.level;
  settings->saveData.linesMistakeCounts = c.table;
  settings->saveData.currentAdsCounterIndex = c.index;
  settings->saveData.currentAdsCounter = c.counter;
  // Saves are compared as a difference, because set-up may already have flushed the store.
  const std::size_t flushesBefore = Flushes();
  lines.clear();

  controller->IncreaseMistake();

  EXPECT_EQ(settings->saveData.linesMistakeCounts, c.wantTable);
  EXPECT_EQ(settings->saveData.currentAdsCounterIndex, c.wantIndex);
  EXPECT_EQ(settings->saveData.currentAdsCounter, c.wantCounter);
  EXPECT_EQ(Flushes() - flushesBefore, c.wantSaves);
  EXPECT_EQ(CountLines(lines, "AdsController:"), c.wantWarnings);
  EXPECT_TRUE(ads->shown.empty()) << "no video is ever shown";
}

// The case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, IncreaseMistake, ::testing::ValuesIn(MISTAKE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsControllerTest, DefaultTableRunsDownToFiveThenEveryFifthMistake) {
  settings->saveData.currentLevel = 1;
  std::vector<int> mistakesPerReset;
  int sinceReset = 0;
  // The six thresholds add up to 60 mistakes; the two extra fives show that the last threshold
  // repeats, giving eight resets in 70 mistakes.
  for (int i = 0; i < 15 + 13 + 11 + 9 + 7 + 5 + 5 + 5; ++i) {
    controller->IncreaseMistake();
    ++sinceReset;
    if (settings->saveData.currentAdsCounter == 0) {
      mistakesPerReset.push_back(sinceReset);
      sinceReset = 0;
    }
  }
  EXPECT_EQ(mistakesPerReset, (std::vector<int>{15, 13, 11, 9, 7, 5, 5, 5}));
  EXPECT_EQ(settings->saveData.currentAdsCounterIndex, 5);
}

TEST_F(AdsControllerTest, ShowRewardedAdGrantsTheRewardBeforeReturning) {
  for (bool skippable : {false, true}) {
    std::vector<bool> answers;
    // The answer is compared straight after the call with no frame in between, so a reward granted
    // later would fail.
    controller->ShowRewardedAd(skippable, [&answers](bool rewarded) { answers.push_back(rewarded); });
    EXPECT_EQ(answers, std::vector<bool>{true}) << "skippable " << skippable;
    // A request without a callback must be accepted too.
    controller->ShowRewardedAd(skippable, nullptr);
  }
  EXPECT_TRUE(ads->shown.empty());
}

TEST_F(AdsControllerTest, InitializeOnceWithTheConfiguredGameId) {
  Config::Global().Set("ads_game_id", "2718281");
  EXPECT_FALSE(controller->IsRewardedAdsReady(false));
  controller->Initialize();
  controller->Initialize();
  EXPECT_EQ(ads->initializeCount, 1);
  EXPECT_EQ(ads->gameId, "2718281");
}

TEST_F(AdsControllerTest, WithoutAGameIdTheServiceStaysUninitialised) {
  Config::Global().Set("ads_game_id", "");
  controller->Initialize();
  EXPECT_EQ(ads->initializeCount, 0);
  EXPECT_FALSE(controller->IsRewardedAdsReady(false));
  EXPECT_EQ(CountLines(lines, "ads_game_id is not configured"), 1u);
}

TEST_F(AdsControllerTest, ReadinessAsksThePlacementOfTheRequest) {
  controller->Initialize();
  EXPECT_TRUE(controller->IsRewardedAdsReady(true));
  EXPECT_TRUE(controller->IsRewardedAdsReady(false));
  EXPECT_EQ(ads->asked, (std::vector<std::string>{"video", "rewardedVideo"}));
}

TEST_F(AdsControllerTest, WithoutGameSettingsAMistakeIsOnlyLogged) {
  // The settings pointer must not be used after this; a frame runs so that the object is gone
  // before the mistake is made.
  world->Destroy(settings->gameObject());
  Frames(1);
  lines.clear();
  controller->IncreaseMistake();
  EXPECT_EQ(CountLines(lines, "no GameSettings"), 1u);
}

}  // namespace
}  // namespace tv
