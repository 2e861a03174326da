#pragma once
// Window-less twin for --headless runs and tests: a settable size, no GL
// context, no events of its own. Tests may queue events with Inject().
#include "platform/render/Window.h"

namespace tv {

class NullWindow final : public Window {
 public:
  explicit NullWindow(int width = 1280, int height = 720, float pixelScale = 1.0f);

  // Changes the size; the next PollEvents() reports a Resized event.
  void SetSize(int width, int height, float pixelScale = 1.0f);
  // Queues an event for the next PollEvents().
  void Inject(const WindowEvent& event);

  const std::vector<WindowEvent>& PollEvents() override;
  DisplayMetrics Metrics() const override { return _metrics; }
  void SetKeepAwake(bool keepAwake) override { _keepAwake = keepAwake; }
  bool KeepAwake() const override { return _keepAwake; }
  void SetTitle(const std::string& title) override { _title = title; }
  const std::string& Title() const { return _title; }
  void SwapBuffers() override { ++_swaps; }
  int Swaps() const { return _swaps; }
  bool HasGlContext() const override { return false; }

 private:
  DisplayMetrics _metrics;
  bool _keepAwake = false;
  std::string _title = "Tovrin";
  int _swaps = 0;
  std::vector<WindowEvent> _pending;
  std::vector<WindowEvent> _events;
};

}  // namespace tv
