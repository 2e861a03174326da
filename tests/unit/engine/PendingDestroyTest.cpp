// Pending destruction: from Destroy() to the end of the frame an object still
// exists and what it already runs goes on, but it starts nothing new (see the
// contract in Component.h).
#include <gtest/gtest.h>

#include "EngineTestUtil.h"

using namespace tv;

namespace {

class Fader : public Component {
 public:
  int* steps = nullptr;  // outlives the component
  Sequence IE_Fade() {
    for (;;) {
      ++*steps;
      co_await NextFrame{};
    }
  }
};

struct DoomCase {
  const char* name;
  bool destroyComponent;  // Destroy(component) rather than Destroy(object)
};

class PendingDestruction : public ::testing::TestWithParam<DoomCase> {
 protected:
  void Doom() {
    if (GetParam().destroyComponent)
      world.Destroy(*fader);
    else
      world.Destroy(*object);
  }
  void SetUp() override { fader->steps = &steps; }
  World world;
  GameObject* object = &world.CreateObject("Panel");
  Fader* fader = &object->AddComponent<Fader>();
  int steps = 0;
};

TEST_P(PendingDestruction, NewSequencesAreRefusedSilently) {
  Doom();
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  const SequenceId id = fader->StartSequence(fader->IE_Fade());
  log::SetCapture(nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(steps, 0) << "a refused sequence does not run at all";
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

TEST_P(PendingDestruction, RunningSequencesGoOnToTheEndOfTheFrame) {
  fader->StartSequence(fader->IE_Fade());
  ASSERT_EQ(steps, 1);
  Doom();
  EXPECT_EQ(world.FindObject("Panel"), object) << "still found until the end of the frame";
  Ref<Fader> ref(fader);
  EXPECT_NE(ref.Get(), nullptr) << "handles still resolve";
  test::Frames(world, 1);
  EXPECT_EQ(steps, 2) << "the running sequence took its step in the doomed frame";
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
  test::Frames(world, 2);
  EXPECT_EQ(steps, 2);
}

INSTANTIATE_TEST_SUITE_P(Rule, PendingDestruction,
                         ::testing::Values(DoomCase{"Object", false}, DoomCase{"Component", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
