// Frame cost of the buttons and slots puzzles while they animate, against the
// same level idle in the same run: the stones fixture level
// (tests/fixtures/levels/stones) beside the fixture menu, one puzzle entered
// (the pan over), headless (no GL device; physics, UI routing, the null
// audio device and the components run as in the game).
//  - BM_ButtonsIdle / BM_ButtonsAnimating: every stone moving in every
//    measured frame (a stone that settled is pressed again between frames).
//  - BM_SlotsIdle / BM_SlotsDragging: one finger dragging a wheel 8 px up per
//    frame through the event system (a click every 10 frames).
// Counters: cpu_us per frame (main thread), allocs_per_frame (operator new
// calls during World::Tick after warm-up; 0 is the goal) and, on the active
// runs, ratio_vs_idle (cpu time against the idle run of the same level).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "app/FixtureRegistration.h"
#include "app/Registration.h"
#include "core/GameSettings.h"
#include "platform/audio/Audio.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/LocalAdService.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UISystem.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleSlots.h"
#include "services/Services.h"
#include "support/AllocationCounter.h"
#include "world/PlayerController.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int WARM_UP_FRAMES = 60;
const std::string kMenu = TOVRIN_SOURCE_DIR "/tests/fixtures/scenes/puzzles/stones_menu.scene.json";
const std::string kLevel = TOVRIN_SOURCE_DIR "/tests/fixtures/levels/stones/scenes/stones.scene.json";

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The fixture menu and the stones level, the puzzle `name` entered.
struct Level {
  tv::World world;
  std::unique_ptr<tv::PhysicsSystem> physics;
  std::unique_ptr<tv::UISystem> ui;
  std::shared_ptr<tv::LocalAdService> ads = std::make_shared<tv::LocalAdService>(false);
  tv::PuzzleBase* puzzle = nullptr;

  explicit Level(const std::string& name) {
    // The fixture menu's first-launch start finds no level in a bare world; its lines are noise here.
    tv::log::SetLevel(tv::LogLevel::Off);
    (void)tv::Config::Global().LoadFile(tv::Config::DefaultPath());
    tv::RegisterAllComponents();
    tv::RegisterFixtureComponents();
    tv::Random::Global().InitState(1);
    tv::GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<tv::MemoryPreferencesStore>(); });
    tv::Audio::Install(nullptr);
    tv::Services::SetAds(ads);
    tv::Input::Reset();
    tv::Screen::SetSize(1280, 720);
    tv::Input::SetScreenSize(1280, 720);
    physics = tv::PhysicsSystem::Install(world);
    ui = std::make_unique<tv::UISystem>(world);
    world.sceneManager().SetAssetsRoot(TOVRIN_SOURCE_DIR "/assets");
    if (!world.sceneManager().LoadSceneFileNow(kMenu, "menu", -1)) return;
    const tv::Result<tv::SceneHandle> level = world.sceneManager().LoadSceneFileNow(kLevel, "stones", -1);
    if (!level) return;
    world.SetActiveScene(level.value());
    tv::PlayerController::Instance()->Init();
    tv::PlayerController::Instance()->SetControlsState(true, true);
    world.Tick(DT);
    tv::GameObject* object = world.FindObject(name, true);
    tv::Transform* front = object ? object->transform().Find("Front") : nullptr;
    puzzle = object ? object->GetComponent<tv::PuzzleBase>() : nullptr;
    if (!puzzle || !front) return;
    world.FindFirst<tv::FirstPersonController>(true)->Warp(front->position(), 0.0f);
    for (int i = 0; i < 120 && !puzzle->isActive; ++i) world.Tick(DT);
    if (!puzzle->isActive) puzzle = nullptr;
  }
  ~Level() {
    ui.reset();
    physics.reset();
    tv::Services::SetAds(nullptr);
    tv::Audio::Shutdown();
    tv::GameSettings::SetStoreFactory({});
    tv::Input::Reset();
  }
};

struct FrameCost {
  double cpuSeconds = 0;
};
double g_idleButtons = 0, g_idleSlots = 0;

// Runs the measured frames; `between` runs before each one, outside the counts.
template <typename Between>
FrameCost Measure(benchmark::State& state, Level& level, Between between) {
  for (int i = 0; i < WARM_UP_FRAMES; ++i) {
    between();
    level.world.Tick(DT);
  }
  double cpu = 0;
  std::int64_t frames = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    between();
    const double c0 = ThreadCpuSeconds();
    {
      tv::test::AllocationCounter counter;
      level.world.Tick(DT);
      allocations += counter.Count();
    }
    cpu += ThreadCpuSeconds() - c0;
    ++frames;
  }
  if (frames == 0) return {};
  state.counters["cpu_us"] = cpu / double(frames) * 1e6;
  if (tv::test::AllocationCounter::Available())
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  return {cpu / double(frames)};
}

// One more stone that is never pressed (and no stone of its own) keeps the
// code unmet, so the stones can move for ever without solving the puzzle.
tv::PuzzleButtons* Buttons(benchmark::State& state, Level& level) {
  auto* buttons = dynamic_cast<tv::PuzzleButtons*>(level.puzzle);
  if (!buttons) {
    state.SkipWithError("the buttons puzzle cannot be entered");
    return nullptr;
  }
  buttons->code.resize(buttons->buttons.size());
  buttons->code.push_back(true);
  buttons->buttons.emplace_back();
  return buttons;
}

void BM_ButtonsIdle(benchmark::State& state) {
  Level level("Buttons");
  if (!Buttons(state, level)) return;
  g_idleButtons = Measure(state, level, [] {}).cpuSeconds;
}
BENCHMARK(BM_ButtonsIdle)->Unit(benchmark::kMicrosecond);

void BM_ButtonsAnimating(benchmark::State& state) {
  Level level("Buttons");
  tv::PuzzleButtons* buttons = Buttons(state, level);
  if (!buttons) return;
  const FrameCost cost = Measure(state, level, [buttons] {
    for (const tv::StoneButton& stone : buttons->buttons)
      if (stone.myTransform && !stone.isAnimating) buttons->StoneButtonPressed(stone.id);
  });
  if (g_idleButtons > 0) state.counters["ratio_vs_idle"] = cost.cpuSeconds / g_idleButtons;
}
BENCHMARK(BM_ButtonsAnimating)->Unit(benchmark::kMicrosecond);

tv::PuzzleSlots* Slots(benchmark::State& state, Level& level) {
  auto* slots = dynamic_cast<tv::PuzzleSlots*>(level.puzzle);
  if (!slots) state.SkipWithError("the slots puzzle cannot be entered");
  return slots;
}

void BM_SlotsIdle(benchmark::State& state) {
  Level level("Slots");
  if (!Slots(state, level)) return;
  g_idleSlots = Measure(state, level, [] {}).cpuSeconds;
}
BENCHMARK(BM_SlotsIdle)->Unit(benchmark::kMicrosecond);

void BM_SlotsDragging(benchmark::State& state) {
  Level level("Slots");
  tv::PuzzleSlots* slots = Slots(state, level);
  if (!slots) return;
  tv::Vector2 at;
  tv::GameObject* touch = slots->slots[1].myTouch.Get();
  if (!touch || !tv::EventSystem::Current()->LocalToScreenPoint(touch->transform(), tv::Vector2{0, 0}, at)) {
    state.SkipWithError("the wheel's touch area is not on screen");
    return;
  }
  tv::Input::InjectTouch(0, tv::TouchPhase::Began, at);
  level.world.Tick(DT);
  // Up and down in turn, so the finger stays over the screen.
  std::int64_t frame = 0;
  const FrameCost cost = Measure(state, level, [&at, &frame] {
    at.y += (frame++ / 30) % 2 == 0 ? 8.0f : -8.0f;
    tv::Input::InjectTouch(0, tv::TouchPhase::Moved, at);
  });
  if (slots->draggingSlot != 1) state.SkipWithError("the drag did not hold the wheel");
  if (g_idleSlots > 0) state.counters["ratio_vs_idle"] = cost.cpuSeconds / g_idleSlots;
}
BENCHMARK(BM_SlotsDragging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
