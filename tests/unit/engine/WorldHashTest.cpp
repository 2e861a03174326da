// The world hash sees every object's name, active flag and transform, and
// nothing else (equal worlds hash equal, in any World).
#include <gtest/gtest.h>

#include <functional>

#include "EngineTestUtil.h"
#include "platform/engine/WorldHash.h"

using namespace tv;

namespace {

// Builds a fresh World on each call, so comparing two results also shows that the hash does not
// depend on which World or which addresses were used. A null change gives the baseline.
std::uint64_t HashOf(const std::function<void(GameObject& root, GameObject& child)>& change) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& child = world.CreateObject("Child", &root.transform());
  child.transform().SetLocalPosition({1, 2, 3});
  if (change) change(root, child);
  return HashWorldState(world);
}

struct HashCase {
  const char* name;
  std::function<void(GameObject&, GameObject&)> change;
};

class WorldHash : public ::testing::TestWithParam<HashCase> {};

TEST_P(WorldHash, ChangesWithTheState) { EXPECT_NE(HashOf(GetParam().change), HashOf(nullptr)); }

// The position case moves z by only 0.0001, still a different float from 3. In the parent case the
// root was never moved, so the child keeps the same position with or without it and the link
// itself must make the difference.
INSTANTIATE_TEST_SUITE_P(
    Changes, WorldHash,
    ::testing::Values(HashCase{"Position", [](GameObject&, GameObject& c) { c.transform().SetLocalPosition({1, 2, 3.0001f}); }},
                      HashCase{"Rotation", [](GameObject& r, GameObject&) { r.transform().SetLocalEulerAngles({0, 1, 0}); }},
                      HashCase{"Scale", [](GameObject&, GameObject& c) { c.transform().SetLocalScale({1, 1, 2}); }},
                      HashCase{"Name", [](GameObject&, GameObject& c) { c.name = "Other"; }},
                      HashCase{"Active", [](GameObject&, GameObject& c) { c.SetActive(false); }},
                      HashCase{"Parent", [](GameObject&, GameObject& c) { c.transform().SetParent(nullptr, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldHashRuns, EqualWorldsHashEqual) {
  EXPECT_EQ(HashOf(nullptr), HashOf(nullptr));
  // A component is added and the hash must stay at the baseline, the opposite of the cases above.
  EXPECT_EQ(HashOf([](GameObject&, GameObject& c) { c.AddComponent<test::Recorder>(); }), HashOf(nullptr))
      << "components are not part of the hash";
}

}  // namespace
