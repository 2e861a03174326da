// Frame cost of the GUI's screens, drawn: the shipped menu scene (its GUI,
// render and UI systems, silent audio) on one window, with the settings
// screen open against the same menu with it closed; the shipped Level 0
// entered from that menu, at its start view, paused against playing; and the
// shipped end screen (FutureLevels over the menu) against the empty frame
// (the window cleared and presented, nothing else) on the same window.
// Under a display (Xvfb: xvfb-run -a -s "-screen 0 1280x720x24") every frame
// ends with a glFinish after the swap, inside the timing; without one the
// null device records the draws (culling and recording cost only) and the
// end screen has no empty frame to be measured against.
// Rounds of 60 frames alternate between the two states of a pair in the
// same run, so the load of the machine falls on both alike; the counters
// are the medians' ratio (open / closed, end screen / empty frame), the
// milliseconds per frame of each state and the draw calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/audio/Audio.h"
#include "platform/backend/sdl2_gles3/Display.h"
#include "platform/backend/sdl2_gles3/GlesFloorFrame.h"
#include "platform/base/Config.h"
#include "platform/base/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/UISystem.h"

using namespace tv;

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int ROUND_FRAMES = 60;
constexpr int ROUNDS = 11;
// Long enough for the panel's open and close effects to end.
constexpr int SETTLE_FRAMES = 45;

// One window and device for every benchmark of the run.
Display& SharedDisplay() {
  static Display d = [] {
    WindowConfig config;
    config.vsync = false;
    return OpenDisplay(config, false);
  }();
  return d;
}

struct Game {
  std::vector<std::string> logLines;
  Display& display = SharedDisplay();
  World world;
  std::unique_ptr<PhysicsSystem> physics = PhysicsSystem::Install(world);
  std::unique_ptr<RenderSystem> render;
  std::unique_ptr<UISystem> ui;

  Game() {
    (void)Config::Global().LoadFile(Config::DefaultPath());
    RegisterAllComponents();
    GameSettings::SetStoreFactory([](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); });
    Audio::Install(nullptr);
    RenderDevice& device = *display.device;
    Screen::SetSize(device.DrawableWidth(), device.DrawableHeight());
    Input::Reset();
    Input::SetScreenSize(device.DrawableWidth(), device.DrawableHeight());
    render = RenderSystem::Install(world, device);
    ui = std::make_unique<UISystem>(world, &device);
    log::SetCapture(&logLines);
    // The generated clips are not looked for here: the effects play as silence, one warning each.
    log::SetLevel(LogLevel::Error);
    SceneManager& scenes = world.sceneManager();
    scenes.SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
    scenes.SetBuildList({{"mainmenu", "scenes/mainmenu.scene.json"},
                         {"level0", "scenes/level0.scene.json"},
                         {"FutureLevels", "scenes/FutureLevels.scene.json"}});
    (void)scenes.LoadSceneNow(0);
    GameSettings::Instance()->saveData.firstStart = false;
    Frames(90);
  }
  ~Game() {
    log::SetCapture(nullptr);
    log::SetLevel(LogLevel::Info);
    ui.reset();
    render.reset();
    Audio::Shutdown();
    GameSettings::SetStoreFactory({});
  }
  void Frame() {
    world.Tick(DT);
    if (display.gl) {
      display.window->SwapBuffers();
      display.device->Finish();
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
    logLines.clear();
  }
  bool EnterLevel(int level = 0) {
    GameSettings::Instance()->LoadLevel(level);
    for (int i = 0; i < 300 && (!GameGUI::Instance()->IsLevelLoaded() || GameSettings::Instance()->IsLoadingLevel()); ++i)
      Frames(1);
    Frames(120);  // the loading screen and the fade clear
    return GameGUI::Instance()->IsLevelLoaded();
  }
  // Milliseconds per frame over one round.
  double Round() {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ROUND_FRAMES; ++i) Frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    logLines.clear();
    return ms / ROUND_FRAMES;
  }
  int DrawCalls() const { return display.device->LastFrameStats().drawCalls; }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Alternates rounds with the panel closed and open; `open` and `close` switch it.
void OpenAgainstClosed(benchmark::State& state, Game& game, const std::function<void()>& open,
                       const std::function<void()>& close, const std::function<bool()>& isOpen) {
  std::vector<double> closed, opened;
  int closedDraws = 0, openDraws = 0;
  for (auto _ : state) {
    closed.clear();
    opened.clear();
    for (int r = 0; r < ROUNDS; ++r) {
      closed.push_back(game.Round());
      closedDraws = game.DrawCalls();
      open();
      game.Frames(SETTLE_FRAMES);
      if (!isOpen()) {
        state.SkipWithError("the panel did not open");
        return;
      }
      opened.push_back(game.Round());
      openDraws = game.DrawCalls();
      close();
      game.Frames(SETTLE_FRAMES);
    }
  }
  const double c = Median(closed), o = Median(opened);
  state.counters["ms_per_frame_closed"] = c;
  state.counters["ms_per_frame_open"] = o;
  state.counters["ratio_open_vs_closed"] = c > 0 ? o / c : 0;
  state.counters["draw_calls_closed"] = closedDraws;
  state.counters["draw_calls_open"] = openDraws;
  state.counters["gl"] = game.display.gl ? 1 : 0;
}

void BM_MenuWithTheSettingsScreenOpenAgainstClosed(benchmark::State& state) {
  Game game;
  GameGUI* gui = GameGUI::Instance();
  OpenAgainstClosed(
      state, game, [gui] { gui->OnSettingsButton(); }, [gui] { gui->OnContinueButton(); },
      [gui] { return gui->settingsOpen(); });
}
BENCHMARK(BM_MenuWithTheSettingsScreenOpenAgainstClosed)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelPausedAgainstPlaying(benchmark::State& state) {
  Game game;
  if (!game.EnterLevel()) {
    state.SkipWithError("the level did not load");
    return;
  }
  GameGUI* gui = GameGUI::Instance();
  OpenAgainstClosed(
      state, game, [gui] { gui->OnPauseButton(); }, [gui] { gui->OnContinueButton(); },
      [gui] { return gui->isPaused; });
}
BENCHMARK(BM_LevelPausedAgainstPlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EndScreenAgainstTheEmptyFrame(benchmark::State& state) {
  Game game;
  if (!game.display.gl) {
    state.SkipWithError("no display: no empty frame to measure against");
    return;
  }
  static std::unique_ptr<GlesFloorFrame> floor = GlesFloorFrame::Create(*game.display.window);
  GameSettings::Instance()->LoadLevel(1);
  for (int i = 0; i < 300 && (GameSettings::Instance()->IsLoadingLevel() ||
                              !game.world.sceneManager().GetSceneByName("FutureLevels").IsLoaded());
       ++i)
    game.Frames(1);
  game.Frames(120);
  if (!floor || !game.world.sceneManager().GetSceneByName("FutureLevels").IsLoaded()) {
    state.SkipWithError("the end screen did not load");
    return;
  }
  auto emptyRound = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ROUND_FRAMES; ++i) {
      floor->DrawEmpty();
      game.display.window->SwapBuffers();
      GlesFloorFrame::Finish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / ROUND_FRAMES;
  };
  std::vector<double> empty, screen;
  for (auto _ : state) {
    for (int r = 0; r < ROUNDS; ++r) {
      empty.push_back(emptyRound());
      screen.push_back(game.Round());
    }
  }
  const double e = Median(empty), s = Median(screen);
  state.counters["ms_per_frame_empty"] = e;
  state.counters["ms_per_frame_end_screen"] = s;
  state.counters["ratio_end_screen_vs_empty"] = e > 0 ? s / e : 0;
  state.counters["draw_calls_end_screen"] = game.DrawCalls();
}
BENCHMARK(BM_EndScreenAgainstTheEmptyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
