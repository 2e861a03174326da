// Frame cost of a small lit scene (stone boxes, fog, depth of field, a line, a
// text panel) against the floor: a frame on the same window that clears and
// shades every pixel once with a lit, fogged, textured shader, in the same
// run. Under a display (Xvfb) every frame ends with a glFinish after the swap;
// without one it falls back to the null device (recording and culling cost
// only) and there is no floor.
// Reported: time per frame, draw calls, and ratio_vs_floor on the scene run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/backend/sdl2_gles3/Display.h"
#include "platform/backend/sdl2_gles3/GlesFloorFrame.h"

#include "platform/render/Font.h"
#include "platform/render/MeshGen.h"
#include "platform/render/TextLayout.h"

namespace {

// One window and device for every benchmark of the run.
tv::Display& Shared() {
  static tv::Display s = tv::OpenDisplay(tv::WindowConfig{}, false);
  return s;
}

class Scene {
 public:
  explicit Scene(tv::RenderDevice& d) : _d(d) {
    _block = d.CreateMesh(tv::MakeBevelledBox({1, 1, 1}, 0.08f, 2));
    _ground = d.CreateMesh(tv::MakePlane(60, 60, 4, 4));
  }
  void Draw() {
    const int w = _d.DrawableWidth(), h = _d.DrawableHeight();
    _d.BeginFrame({0.7f, 0.76f, 0.82f, 1});
    tv::CameraParams cam;
    cam.view = tv::Matrix4::LookAtView({-3, 2.6f, -7.5f}, tv::Vector3{0, 1, 0});
    cam.projection = tv::Matrix4::Perspective(55, float(w) / float(h), 0.1f, 200);
    _d.SetCamera(cam);
    _d.SetFog({true, {0.7f, 0.76f, 0.82f, 1}, 6, 34});
    _d.SetDepthOfField({0.6f, 7, 3, 5});
    tv::MaterialParams stone;
    stone.color = {0.66f, 0.62f, 0.55f, 1};
    _d.DrawMesh(_ground, stone, tv::Matrix4::Identity());
    for (int i = 0; i < 12; ++i) {
      _d.DrawMesh(_block, stone, tv::Matrix4::Translate({float(i % 4) * 1.6f - 2.4f, 0.5f, float(i / 4) * 2.0f}));
    }
    _d.DrawLine({-2, 0.1f, 0}, {2, 2, 1}, 0.06f, {1, 0.8f, 0.3f, 1});
    tv::TextSettings s;
    s.size = 64;
    s.rectWidth = 300;
    s.rectHeight = 100;
    tv::LayoutText(_font, "Tovrin", s, _text);
    tv::UIDrawParams p;
    p.shader = tv::ShaderKind::Text;
    p.texture = _font.SyncTexture(_d);
    _d.DrawUI(_text.vertices, p);
    _d.EndFrame();
  }

 private:
  tv::RenderDevice& _d;
  tv::MeshId _block = 0, _ground = 0;
  tv::Font _font;
  tv::TextLayout _text;
};

double g_floorSeconds = 0;

double TimeFrames(benchmark::State& state, bool floorFrame) {
  tv::Display& s = Shared();
  static Scene scene(*s.device);
  static std::unique_ptr<tv::GlesFloorFrame> floor = s.gl ? tv::GlesFloorFrame::Create(*s.window) : nullptr;
  if (floorFrame && !floor) {
    state.SkipWithError("no display: no floor to measure against");
    return 0;
  }
  double total = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (floorFrame) floor->Draw();
    else scene.Draw();
    if (s.gl) {
      s.window->SwapBuffers();
      s.device->Finish();
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["draw_calls"] = s.device->LastFrameStats().drawCalls;
  state.counters["gl"] = s.gl ? 1 : 0;
  return frames ? total / double(frames) : 0.0;
}

void BM_FloorFrame(benchmark::State& state) { g_floorSeconds = TimeFrames(state, true); }

void BM_DemoFrame(benchmark::State& state) {
  const double demo = TimeFrames(state, false);
  if (g_floorSeconds > 0) state.counters["ratio_vs_floor"] = demo / g_floorSeconds;
}

BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
