#pragma once
// SDL2 window with an OpenGL ES 3.0 context (depth 24, stencil 8).
// Create() logs GL_VERSION / GL_RENDERER once and returns null with one error
// line when SDL, the window or a suitable context cannot be had; the caller
// then falls back to the headless twin or exits.
// Main thread only. SDL is initialised (video + events) by Create() and shut
// down by the destructor.
#include <memory>

#include "platform/render/Window.h"

namespace tv {

class SdlWindow final : public Window {
 public:
  static std::unique_ptr<SdlWindow> Create(const WindowConfig& config);
  ~SdlWindow() override;

  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  const std::vector<WindowEvent>& PollEvents() override;
  DisplayMetrics Metrics() const override;
  void SetKeepAwake(bool keepAwake) override;
  bool KeepAwake() const override { return _keepAwake; }
  void SetTitle(const std::string& title) override;
  void SwapBuffers() override;
  bool HasGlContext() const override { return true; }
  bool IsHandheld() const override;

 private:
  SdlWindow() = default;
  void* _window = nullptr;   // SDL_Window*
  void* _context = nullptr;  // SDL_GLContext
  bool _keepAwake = false;
  std::vector<WindowEvent> _events;
};

}  // namespace tv
