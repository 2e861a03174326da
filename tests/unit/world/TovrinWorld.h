#pragma once
// The puzzle-frame test world with the world pieces' fixture: the menu with
// every clip the pieces play and an Analytics whose service records what it
// sends, and a level with a two-tier Tovrin, a plate, a door, a gate, an
// ambience volume and an analytics volume.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AnalyticsService.h"
#include "services/Analytics.h"
#include "unit/puzzles/FrameTestUtil.h"
#include "world/Door.h"
#include "world/EnvironmentTrigger.h"
#include "world/Gate.h"
#include "world/OnTriggerAnalyticsLogEvent.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"

namespace tv::worldtest {

using frametest::DT;

// Answers its readiness check at once, on the caller's thread.
class RecordingAnalytics final : public AnalyticsService {
 public:
  void CheckReadiness(ReadinessCallback callback) override { callback(true, "available"); }
  void SendEvent(std::string_view name) override { sent.emplace_back(name); }
  void Shutdown() override {}
  std::vector<std::string> sent;
};

class TovrinWorld : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Services::SetAnalytics(analytics);
  }
  void TearDown() override {
    Services::SetAnalytics(nullptr);
    FrameTest::TearDown();
  }

  // Menu and level as a level load leaves them, the player bound.
  void LoadWorld() {
    const std::string scenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/world";
    const Result<SceneHandle> loaded =
        LoadMenuAndLevelFiles(scenes + "/tovrin_menu.scene.json", scenes + "/tovrin_level.scene.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    level = loaded.value();
    Tick();
    tovrin = Find<Tovrin>("Tovrin");
    plate = Find<Trigger>("Plate");
    door = Find<Door>("Door");
    gate = Find<Gate>("Gate");
    ASSERT_NE(tovrin, nullptr);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(gate, nullptr);
  }

  FixturePuzzle* Tier1() const { return Find<FixturePuzzle>("Tovrin/T1"); }
  FixturePuzzle* Tier2() const { return Find<FixturePuzzle>("Tovrin/T2"); }
  float ModelZ() const { return tovrin->model->transform().localPosition().z; }
  bool ControlsOn() const { return PlayerController::Instance()->requestedControls().value_or(false); }

  // Steps the player out of every volume and back in at `where`.
  void StepOn(Vector3 where) {
    WalkTo({20, 0, -20});
    Tick();
    WalkTo(where);
    Tick();
  }

  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  Tovrin* tovrin = nullptr;
  Trigger* plate = nullptr;
  Door* door = nullptr;
  Gate* gate = nullptr;
};

}  // namespace tv::worldtest
