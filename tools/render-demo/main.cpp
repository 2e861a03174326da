// render-demo: opens a window (or runs headless), draws the demo scene and
// optionally writes and compares a screenshot.
//   render-demo [--headless] [--frames N] [--screenshot FILE] [--compare GOLDEN]
//               [--aperture A] [--broken-lit-shader]
// Exit codes: 0 fine, 1 bad arguments or no window, 2 screenshot or compare failed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "platform/backend/null/NullRenderDevice.h"
#include "platform/backend/null/NullWindow.h"
#include "platform/backend/sdl2_gles3/GlesRenderDevice.h"
#include "platform/backend/sdl2_gles3/SdlWindow.h"
#include "platform/base/Log.h"
#include "platform/render/FrameLimiter.h"
#include "platform/render/ImageCompare.h"

namespace {

struct Args {
  bool headless = false;
  int frames = 0;  // 0 = until the window closes
  // An empty path means that the step was not requested; the same goes for compare.
  std::string screenshot;
  std::string compare;
  float aperture = 0.6f;
  bool brokenShader = false;
};

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it. At the end of argv it returns false, so the
    // option's branch fails and the chain falls through to the error: a trailing "--frames" is
    // reported as incomplete.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") a.headless = true;
    else if (arg == "--broken-lit-shader") a.brokenShader = true;
    else if (arg == "--frames" && value(v)) a.frames = std::atoi(v.c_str());
    else if (arg == "--aperture" && value(v)) a.aperture = float(std::atof(v.c_str()));
    else if (arg == "--screenshot" && value(a.screenshot)) {}
    else if (arg == "--compare" && value(a.compare)) {}
    else {
      std::fprintf(stderr, "render-demo: unknown or incomplete argument %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

// Runs the scene on the null window and device, using only the frame count and aperture from the
// arguments. Time stays at its default of 0.
int RunHeadless(const Args& a) {
  tv::NullWindow window;
  tv::NullRenderDevice device(window.Metrics().drawableWidth, window.Metrics().drawableHeight);
  tv::DemoScene scene(device);
  // At least one frame has to be drawn for the statistics below to describe something.
  const int frames = a.frames > 0 ? a.frames : 1;
  for (int f = 0; f < frames; ++f) scene.Draw(a.aperture);
  const tv::FrameStats& s = device.LastFrameStats();
  tv::LogInfo("render-demo headless: ", frames, " frames, ", s.drawCalls, " draw calls, ", s.triangles,
              " triangles, ", s.culled, " culled");
  // More than one draw call is the proof that the scene was really submitted.
  return s.drawCalls > 1 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!Parse(argc, argv, a)) return 1;
  if (a.headless) return RunHeadless(a);

  // Window, device and scene are created in this order because each needs the one before. As
  // locals they are destroyed in reverse, so the scene's reference to the device stays valid.
  std::unique_ptr<tv::SdlWindow> window = tv::SdlWindow::Create(tv::WindowConfig{});
  if (!window) return 1;
  tv::GlesDeviceOptions options;
  // Replaces only the Lit fragment shader, to force the fallback that is verified after the loop.
  if (a.brokenShader) options.fragmentOverride[std::size_t(tv::ShaderKind::Lit)] = "this is not a shader";
  std::unique_ptr<tv::GlesRenderDevice> device = tv::GlesRenderDevice::Create(*window, options);
  if (!device) return 1;
  window->SetKeepAwake(true);

  tv::DemoScene scene(*device);
  tv::FrameLimiter limiter(60.0);
  tv::Image shot;
  bool running = true;
  // Counting from 1 makes "--frames 3" end with frame 3. A quit event only clears running, so the
  // current frame is still drawn and shown before the loop ends.
  for (int frame = 1; running; ++frame) {
    for (const tv::WindowEvent& e : window->PollEvents()) {
      if (e.type == tv::WindowEventType::Quit) running = false;
      if (e.type == tv::WindowEventType::KeyDown && e.key == "Escape") running = false;
    }
    // A fixed frame count freezes time at 0, so the screenshot doesn't depend on how many frames
    // were drawn. Otherwise frame 120 means 2 seconds.
    scene.Draw(a.aperture, a.frames > 0 ? 0.0f : float(frame) / 60.0f);
    const bool last = a.frames > 0 && frame >= a.frames;
    // Pixels are read before the swap, since the back buffer's content is undefined afterwards.
    // This is the only place that fills shot, so the magenta count and the compare below need both
    // --frames and --screenshot.
    if (last && !a.screenshot.empty() && !device->ReadPixels(shot)) return 2;
    window->SwapBuffers();
    if (last) break;
    limiter.WaitForNextFrame();
  }
  const tv::FrameStats& s = device->LastFrameStats();
  tv::LogInfo("render-demo: ", s.drawCalls, " draw calls, ", s.triangles, " triangles, ", s.culled, " culled");

  if (a.brokenShader) {
    // The broken shader must have fallen back to flat magenta, visible on screen.
    int magenta = 0;
    // Steps through four bytes per pixel. The thresholds allow a small deviation from pure
    // magenta: (250, 5, 250) counts, (230, 0, 255) does not.
    for (std::size_t p = 0; p + 3 < shot.rgba.size(); p += 4) {
      if (shot.rgba[p] > 240 && shot.rgba[p + 1] < 15 && shot.rgba[p + 2] > 240) ++magenta;
    }
    tv::LogInfo("render-demo: fallback shader in use: ", device->UsingFallbackShader() ? "yes" : "no", ", ",
                magenta, " magenta pixels");
    // The device's own flag is not enough: the magenta must also cover at least 1000 pixels.
    if (!device->UsingFallbackShader() || magenta < 1000) return 2;
  }
  if (!a.screenshot.empty()) {
    // Written before the compare, so a mismatch still leaves the picture on disk to look at.
    if (!tv::WritePng(a.screenshot, shot.width, shot.height, shot.rgba)) return 2;
    tv::LogInfo("render-demo: wrote ", a.screenshot, " (", shot.width, "x", shot.height, ")");
  }
  if (!a.compare.empty()) {
    const tv::Result<tv::Image> golden = tv::LoadImageFile(a.compare);
    if (!golden) {
      tv::LogError("render-demo: cannot read golden image ", a.compare, ": ", golden.error());
      return 2;
    }
    const tv::ImageCompareResult r = tv::CompareImages(shot, golden.value(), 12, 0.01);
    tv::LogInfo("render-demo: compare with ", a.compare, ": bad fraction ", r.badFraction, ", max channel diff ",
                r.maxChannelDiff, ", mean diff ", r.meanAbsDiff, r.reason.empty() ? "" : ", ", r.reason);
    if (!r.match) return 2;
  }
  return 0;
}
