// Physics cost per frame: the world step (trigger overlaps) in a level-sized
// world of 200 static colliders and 20 triggers, the character body's move
// in it, and both together; each against an empty world's step measured in
// the same run. Then the component-level frame of the room fixture (collider
// sync, controller, step, trigger delivery) against the raw move and step of
// the same bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/graphics/RegisterGraphics.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RegisterPhysics.h"

namespace {

using namespace tv;

constexpr float DT = 1.0f / 60.0f;

struct Level {
  PhysicsWorld world;
  CharacterBody* player = nullptr;
  int frame = 0;

  // `solids` colliders on a grid (floor tiles, crates, pillars, ramps),
  // `triggers` plates along the player's loop.
  Level(int solids, int triggers) {
    BodyDesc floor;
    floor.position = {0, -0.5f, 0};
    world.AddBox({40, 0.5f, 40}, floor);
    for (int i = 1; i < solids; ++i) {
      BodyDesc d;
      float x = static_cast<float>(i % 15) * 5.0f - 35.0f;
      float z = static_cast<float>(i / 15) * 5.0f - 35.0f;
      d.position = {x, 0.5f, z};
      d.rotation = Quaternion::AngleAxis(static_cast<float>(i) * 17.0f, Vector3::Up());
      switch (i % 4) {
        case 0: world.AddBox({0.5f, 0.5f, 0.5f}, d); break;
        case 1: world.AddSphere(0.5f, d); break;
        case 2: world.AddCapsule(0.3f, 2.0f, d); break;
        default:
          world.AddStaticMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0.5f, 1}, {-1, 0.5f, 1}}, {0, 1, 2, 0, 2, 3}, d);
      }
    }
    for (int i = 0; i < triggers; ++i) {
      BodyDesc d;
      float angle = static_cast<float>(i) / static_cast<float>(triggers) * 2.0f * PI;
      d.position = {std::cos(angle) * 6.0f, 0.5f, std::sin(angle) * 6.0f};
      d.isTrigger = true;
      world.AddBox({0.8f, 0.5f, 0.8f}, d);
    }
    if (solids > 0) {
      CharacterBodyDesc c;
      c.position = {6, 0.91f, 0};
      c.tag = "Player";
      player = world.AddCharacter(c);
    }
  }

  // Walks a circle of radius 6 (through every plate) in about 7.5 s.
  void MovePlayer() {
    float t = static_cast<float>(frame++) * DT;
    float angle = t * 0.8f;
    player->Move({-std::sin(angle) * 4.8f, 0, std::cos(angle) * 4.8f}, DT);
  }
};

void BM_StepEmptyWorld(benchmark::State& state) {
  Level level(0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(level.world.Step(DT).size());
}

void BM_StepLevel(benchmark::State& state) {
  Level level(200, 20);
  for (auto _ : state) {
    state.PauseTiming();
    level.MovePlayer();
    state.ResumeTiming();
    benchmark::DoNotOptimize(level.world.Step(DT).size());
  }
}

void BM_CharacterMoveInLevel(benchmark::State& state) {
  Level level(200, 20);
  for (auto _ : state) {
    level.MovePlayer();
    benchmark::DoNotOptimize(level.player->Position());
  }
}

void BM_FrameInLevel(benchmark::State& state) {
  Level level(200, 20);
  for (auto _ : state) {
    level.MovePlayer();
    benchmark::DoNotOptimize(level.world.Step(DT).size());
  }
}

// The room fixture loaded through the scene loader, the player walking a
// circle (through the plate, against walls and the ramp).
struct Room {
  World world;
  std::unique_ptr<PhysicsSystem> physics = PhysicsSystem::Install(world);
  FirstPersonController* player = nullptr;
  int frame = 0;

  Room() {
    RegisterGraphicsComponents();
    RegisterPhysicsComponents();
    (void)world.sceneManager().LoadSceneFileNow(
        std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/scenes/physics/room.scene.json", "room", -1);
    player = world.FindFirst<FirstPersonController>();
  }
  Vector2 NextInput() {
    float angle = static_cast<float>(frame++) * DT * 0.8f;
    return {std::sin(angle), std::cos(angle)};
  }
};

void BM_RoomRawMoveAndStep(benchmark::State& state) {
  Room room;
  CharacterBody* body = room.physics->physicsWorld().FindCharacter(room.player->bodyId());
  for (auto _ : state) {
    Vector2 in = room.NextInput();
    body->Move(Vector3{in.x, 0, in.y} * room.player->walkSpeed, DT);
    benchmark::DoNotOptimize(room.physics->physicsWorld().Step(DT).size());
  }
}

void BM_RoomComponentStep(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    room.player->SetMoveInput(room.NextInput());
    room.physics->Step(DT);
    benchmark::DoNotOptimize(room.physics->OverlapCount());
  }
}

BENCHMARK(BM_StepEmptyWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharacterMoveInLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameInLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomRawMoveAndStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomComponentStep)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration (all in microseconds).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  tv::log::SetLevel(tv::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto raw = reporter.times.find("BM_RoomRawMoveAndStep");
  auto comp = reporter.times.find("BM_RoomComponentStep");
  if (raw != reporter.times.end() && comp != reporter.times.end() && raw->second > 0.0)
    std::printf("%-26s %9.2f us/frame  = %7.2f x raw move and step of the same bodies (%.3f us)\n",
                "BM_RoomComponentStep", comp->second, comp->second / raw->second, raw->second);
  auto base = reporter.times.find("BM_StepEmptyWorld");
  if (base == reporter.times.end() || base->second <= 0.0) return 0;
  for (const char* name : {"BM_StepLevel", "BM_CharacterMoveInLevel", "BM_FrameInLevel"}) {
    auto it = reporter.times.find(name);
    if (it == reporter.times.end()) continue;
    std::printf("%-26s %9.2f us/frame  = %7.1f x empty-world step (%.3f us)\n", name, it->second,
                it->second / base->second, base->second);
  }
  return 0;
}
