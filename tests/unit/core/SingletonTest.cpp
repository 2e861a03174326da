/*
 * Exercises the lookup of a singleton component in a World, along with small helpers for ranges,
 * colours and iteration. The singleton tests follow one instance from a failed search through
 * creation and destruction to its successor, checking that no stale answer is kept. Instance()
 * searches when it has nothing to return, while IsNull() reports only what is already known, so
 * the order of the calls matters.
 */
#include <gtest/gtest.h>

#include "core/Functions.h"
#include "core/Singleton.h"

using namespace tv;

namespace {

class Manager : public Singleton<Manager> {
 public:
  int id = 0;
};

TEST(Singleton, SearchesUntilFoundAndAgainAfterDestroy) {
  World world;
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_TRUE(Manager::IsNull());
  GameObject& a = world.CreateObject("level-a");
  a.AddComponent<Manager>().id = 1;
  // The component exists by now, but no Instance() call has found it yet.
  EXPECT_TRUE(Manager::IsNull()) << "IsNull never searches";
  ASSERT_NE(Manager::Instance(), nullptr) << "an empty result is not cached";
  EXPECT_EQ(Manager::Instance()->id, 1);
  EXPECT_FALSE(Manager::IsNull());
  world.Destroy(a);
  // Holds straight after Destroy, before the world has ticked.
  EXPECT_TRUE(Manager::IsNull()) << "marked for destruction counts as destroyed";
  world.Tick(1.0f / 60);
  GameObject& b = world.CreateObject("level-b");
  b.AddComponent<Manager>().id = 2;
  ASSERT_NE(Manager::Instance(), nullptr);
  EXPECT_EQ(Manager::Instance()->id, 2) << "the next level's instance is found";
}

TEST(Singleton, InactiveComponentIsNotFound) {
  World world;
  GameObject& a = world.CreateObject("a");
  a.AddComponent<Manager>();
  // Deactivating the object is enough to hide its component from the search.
  a.SetActive(false);
  EXPECT_EQ(Manager::Instance(), nullptr);
}

// The range bound is exclusive, yet the target itself matches even when the range is 0.
struct RangeCase {
  float f, target, range;
  bool in;
};
class IsInRangeTable : public ::testing::TestWithParam<RangeCase> {};
TEST_P(IsInRangeTable, Matches) {
  const auto& c = GetParam();
  EXPECT_EQ(Functions::IsInRange(c.f, c.target, c.range), c.in);
}
INSTANTIATE_TEST_SUITE_P(Cases, IsInRangeTable,
                         ::testing::Values(RangeCase{1.5f, 1.0f, 1.0f, true},   // half a range above
                                           RangeCase{2.0f, 1.0f, 1.0f, false},  // exactly one range above
                                           RangeCase{0.0f, 1.0f, 1.0f, false},  // exactly one range below
                                           RangeCase{1.0f, 1.0f, 0.0f, true},   // range 0: the target itself
                                           RangeCase{1.0001f, 1.0f, 0.0f, false},
                                           RangeCase{0.0005f, 0.0f, 0.001f, true}));

// Offers just color() and SetColor(), showing that SetColorAlpha works with an unrelated type that
// has these two methods.
struct Tinted {
  Color c{0.2f, 0.4f, 0.6f, 1.0f};
  Color color() const { return c; }
  void SetColor(Color v) { c = v; }
};

TEST(FunctionsTest, SetColorAlphaKeepsRgbAndDoForEachVisitsInOrder) {
  Tinted t;
  Functions::SetColorAlpha(t, 0.25f);
  EXPECT_FLOAT_EQ(t.c.r, 0.2f);
  EXPECT_FLOAT_EQ(t.c.g, 0.4f);
  EXPECT_FLOAT_EQ(t.c.b, 0.6f);
  EXPECT_FLOAT_EQ(t.c.a, 0.25f);
  std::vector<int> seen;
  // Unsorted input, so a visit in sorted order would be noticed.
  Functions::DoForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
  int calls = 0;
  Functions::DoForEach(std::vector<int>{}, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
