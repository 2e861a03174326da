#pragma once
// The window and render device of a run: the SDL2 window with its GLES3
// device, or — headless, or when no window/GL context can be had — the null
// twins of the same size. The device must be destroyed before the window.
#include <memory>

#include "platform/render/RenderDevice.h"
#include "platform/render/Window.h"

namespace tv {

struct Display {
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderDevice> device;
  bool gl = false;  // false: the null twins
};

// With `headless` false, a failure to open a window or context logs one line
// and falls back to the null twins.
Display OpenDisplay(const WindowConfig& config, bool headless);

}  // namespace tv
