/*
 * Checks when the local ad service reports a placement as ready and how it answers a request to
 * show one. A table covers combinations of initialisation, configured readiness and placement
 * name. The remaining tests cover repeated and refused initialisation, readiness switched at run
 * time, and the result callback. Initialize has to come first: until it succeeds no placement is
 * ready.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/services/LocalAdService.h"

namespace tv {
namespace {

struct ReadinessCase {
  std::string name;
  bool initialize;
  bool readyWhenInitialized;
  std::string placement;
  bool expectReady;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes a failing case print its name.
void PrintTo(const ReadinessCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.name); }

class AdReadinessTest : public ::testing::TestWithParam<ReadinessCase> {};

TEST_P(AdReadinessTest, ReadinessFollowsInitialisationAndConfiguration) {
  const auto& c = GetParam();
  LocalAdService ads(c.readyWhenInitialized);
  if (c.initialize) ads.Initialize("1234567", true);
  EXPECT_EQ(ads.IsReady(c.placement), c.expectReady);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdReadinessTest,
    ::testing::Values(ReadinessCase{"VideoBeforeInit", false, true, "video", false},
                      ReadinessCase{"RewardedBeforeInit", false, true, "rewardedVideo", false},
                      ReadinessCase{"VideoAfterInit", true, true, "video", true},
                      ReadinessCase{"RewardedAfterInit", true, true, "rewardedVideo", true},
                      ReadinessCase{"VideoConfiguredNotReady", true, false, "video", false},
                      ReadinessCase{"RewardedConfiguredNotReady", true, false, "rewardedVideo", false},
                      ReadinessCase{"UnknownPlacement", true, true, "banner", false},
                      ReadinessCase{"PlacementCaseMatters", true, true, "RewardedVideo", false},
                      ReadinessCase{"EmptyPlacement", true, true, "", false}),
    [](const auto& info) { return info.param.name; });

TEST(AdServiceTest, InitializeOnlyOnce) {
  LocalAdService ads;
  EXPECT_FALSE(ads.IsInitialized());
  ads.Initialize("111", true);
  ads.Initialize("222", false);
  EXPECT_TRUE(ads.IsInitialized());
  // The second call changes nothing: the first id and the first test mode both stay.
  EXPECT_EQ(ads.InitializeCount(), 1);
  EXPECT_EQ(ads.GameId(), "111");
  EXPECT_TRUE(ads.TestMode());
}

TEST(AdServiceTest, MalformedGameIdLeavesAdsOff) {
  // Each id breaks the digits-only form differently: empty, a letter, a leading space, a sign.
  for (const std::string id : {"", "12a4", " 123", "-5"}) {
    LocalAdService ads;
    ads.Initialize(id, false);
    EXPECT_FALSE(ads.IsInitialized()) << id;
    EXPECT_FALSE(ads.IsReady("rewardedVideo")) << id;
  }
}

TEST(AdServiceTest, ReadinessCanChangeAtRunTime) {
  LocalAdService ads;
  ads.Initialize("1", false);
  ads.SetReady(false);
  EXPECT_FALSE(ads.IsReady("video"));
  ads.SetReady(true);
  EXPECT_TRUE(ads.IsReady("video"));
}

TEST(AdServiceTest, ShowAnswersBeforeItReturns) {
  LocalAdService ads;
  ads.Initialize("1", false);
  std::optional<AdShowResult> result;
  ads.Show("rewardedVideo", [&result](AdShowResult r) { result = r; });
  // Checked straight after Show with no waiting, so the callback must have run inside the call.
  // The reset below keeps the first answer from passing for the second.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, AdShowResult::Finished);
  result.reset();
  ads.Show("banner", [&result](AdShowResult r) { result = r; });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, AdShowResult::Failed);
  // An empty callback is allowed; the result is then simply not reported.
  EXPECT_NO_THROW(ads.Show("video", nullptr));
}

}  // namespace
}  // namespace tv
