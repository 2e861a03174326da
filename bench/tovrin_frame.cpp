// Frame cost of the world pieces, each against a baseline measured in the
// same run, in rounds of alternating phases (the ratio is the median of the
// rounds):
//  - a frame while the Tovrin rises and the plate moves, against the same
//    level idle (no rise, plate untouched);
//  - the player walking through 200 ambience and analytics volumes, against
//    the same walk with the volumes switched off, and against the same walk
//    with only their components switched off (colliders kept).
// Scenes: the world pieces' unit-test fixture (menu and level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SceneLoader.h"
#include "platform/physics/FirstPersonController.h"
#include "support/GameWorld.h"
#include "world/EnvironmentTrigger.h"
#include "world/OnTriggerAnalyticsLogEvent.h"
#include "world/Tovrin.h"
#include "world/Trigger.h"

using namespace tv;

namespace {

using testsupport::DT;
constexpr int VOLUMES = 200;
constexpr int ROUNDS = 5;
constexpr int PHASE_FRAMES = 60;
const std::string kScenes = std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/world";

struct Level : testsupport::GameWorld {
  Tovrin* tovrin = nullptr;
  Trigger* plate = nullptr;
  FirstPersonController* body = nullptr;
  std::vector<GameObject*> volumes;
  float walked = 0;

  Level() : GameWorld(testsupport::FixtureSceneOptions()) {
    (void)LoadMenuAndLevelFiles(kScenes + "/tovrin_menu.scene.json", kScenes + "/tovrin_level.scene.json");
    tovrin = world.FindObject("Tovrin")->GetComponent<Tovrin>();
    plate = world.FindObject("Plate")->GetComponent<Trigger>();
    body = world.FindFirst<FirstPersonController>(true);
    // 100 ambience and 100 analytics volumes in two rows along the walk.
    GameObject* ambience = world.FindObject("Ambience");
    GameObject* stairs = world.FindObject("Stairs");
    for (int i = 0; i < VOLUMES; ++i) {
      GameObject* copy = Instantiate(i % 2 == 0 ? *ambience : *stairs, nullptr);
      copy->transform().SetPosition({i % 2 == 0 ? -29.0f : -28.0f, 0, -25.0f + float(i / 2) * 0.5f});
      volumes.push_back(copy);
    }
    ambience->SetActive(false);
    stairs->SetActive(false);
    Tick(2);
  }
  // The body walks back and forth through both rows at 6 m/s.
  void Walk() {
    walked += DT * 6.0f;
    const float along = std::fmod(walked, 100.0f);
    const float z = -25.0f + (along < 50.0f ? along : 100.0f - along);
    body->Warp({-28.5f, 0, z}, 0.0f);
  }
};

double RisePhase(Level& s, bool on) {
  if (on) {
    s.tovrin->delay = 0;
    s.tovrin->unlockDuration = 1000.0f;  // still rising at the end of the phase
    s.tovrin->StartSequence(s.tovrin->IE_Unlock(1));
    s.plate->isTriggered = true;
    s.plate->triggerDelay = -1.0f;
    s.plate->timer = 0.0f;
  }
  s.Tick(20);  // past the dust's wait
  const auto start = std::chrono::steady_clock::now();
  s.Tick(PHASE_FRAMES);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.tovrin->StopAllSequences();
  s.plate->isTriggered = false;
  return seconds;
}

double WalkPhase(Level& s, bool on) {
  for (GameObject* v : s.volumes) v->SetActive(on);
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < PHASE_FRAMES; ++f) {
    s.Walk();
    s.Tick();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same walk with the volumes' colliders in both phases: what the two
// components add on top of the physics of 200 trigger volumes.
double ComponentsPhase(Level& s, bool on) {
  for (GameObject* v : s.volumes) {
    v->SetActive(true);
    if (auto* a = v->GetComponent<EnvironmentTrigger>()) a->SetEnabled(on);
    if (auto* a = v->GetComponent<OnTriggerAnalyticsLogEvent>()) a->SetEnabled(on);
  }
  return WalkPhase(s, true);
}

template <typename Phase> void RunRatio(benchmark::State& state, Phase phase) {
  Level level;
  std::vector<double> ratios;
  double onTotal = 0, offTotal = 0;
  for (auto _ : state) {
    ratios.clear();
    for (int r = 0; r < ROUNDS; ++r) {
      const double on = phase(level, true);
      const double off = phase(level, false);
      onTotal += on;
      offTotal += off;
      ratios.push_back(on / off);
    }
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio_vs_baseline"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
  const double frames = double(state.iterations()) * ROUNDS * PHASE_FRAMES;
  state.counters["us_per_frame_on"] = onTotal / frames * 1e6;
  state.counters["us_per_frame_off"] = offTotal / frames * 1e6;
}

void BM_RiseAndPlateVsIdle(benchmark::State& state) { RunRatio(state, RisePhase); }
void BM_Walk200VolumesVsNone(benchmark::State& state) { RunRatio(state, WalkPhase); }
void BM_Walk200VolumesComponentsVsCollidersOnly(benchmark::State& state) { RunRatio(state, ComponentsPhase); }
BENCHMARK(BM_RiseAndPlateVsIdle)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk200VolumesVsNone)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk200VolumesComponentsVsCollidersOnly)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
