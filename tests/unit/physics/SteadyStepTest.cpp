// A steady physics step allocates nothing: a level-like room with a player
// standing inside one trigger volume and outside another, a floor, a wall, a
// resting sphere and a box moved every frame inside a third volume (entering
// and leaving make and drop pair records; staying must not).
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsComponentTestUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

namespace tv::test {
namespace {

class SteadyStep : public PhysicsComponentTest {
 protected:
  BoxCollider& MakeBox(const char* name, Vector3 position, Vector3 size, bool trigger) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    if (trigger) go.AddComponent<TriggerRecorder>();
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    box.Refresh();
    return box;
  }
};

TEST_F(SteadyStep, SteadyFramesAllocateNothing) {
  if (!AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
  MakeBox("Wall", {0, 1.5f, 6}, {20, 3, 0.2f}, false);
  MakeBox("Inside", {0, 1, 0}, {3, 2, 3}, true);
  MakeBox("Outside", {6, 1, 0}, {2, 2, 2}, true);
  MakeBox("Passage", {-6, 1, 0}, {2, 2, 2}, true);
  GameObject& ball = world.CreateObject("Ball");
  ball.transform().SetPosition({3, 0.25f, 3});
  ball.AddComponent<SphereCollider>().radius = 0.25f;
  BoxCollider& shuttle = MakeBox("Shuttle", {-6, 1, -0.5f}, {0.5f, 0.5f, 0.5f}, false);
  MakePlayer({0, 0, 0}, 9.81f);

  auto moveShuttle = [&](int frame) {
    // Swings to and fro inside the passage volume every 40 frames.
    const float t = 0.05f * static_cast<float>(frame % 20);
    const float z = (frame % 40) < 20 ? -0.5f + t : 0.5f - t;
    shuttle.transform().SetPosition({-6, 1, z});
  };
  for (int i = 0; i < 80; ++i) {
    moveShuttle(i);
    Tick();
  }
  const std::string warmUp = Events();
  EXPECT_NE(warmUp.find("Inside.enter P"), std::string::npos) << warmUp;
  EXPECT_NE(warmUp.find("Passage.enter Shuttle"), std::string::npos) << warmUp;
  EXPECT_EQ(warmUp.find("Outside"), std::string::npos) << warmUp;
  TriggerJournal().reserve(64);
  {
    AllocationCounter probe;
    std::vector<int>* volatile seen = new std::vector<int>(100);
    delete seen;
    ASSERT_GE(probe.Count(), 1u) << "the counter sees allocations";
  }
  std::size_t allocations = 0;
  {
    AllocationCounter counter;
    for (int i = 80; i < 180; ++i) {
      moveShuttle(i);
      Tick();
    }
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0u);
  const std::string steady = Events();
  EXPECT_EQ(steady.find("Inside.exit P"), std::string::npos) << steady;
  EXPECT_EQ(steady, "");
}

}  // namespace
}  // namespace tv::test
