/*
 * Opens the real window and its GL device as a pair, or else builds the null pair; a window is
 * never kept without its device.
 */
#include "platform/backend/sdl2_gles3/Display.h"

#include "platform/backend/null/NullRenderDevice.h"
#include "platform/backend/null/NullWindow.h"
#include "platform/backend/sdl2_gles3/GlesRenderDevice.h"
#include "platform/backend/sdl2_gles3/SdlWindow.h"
#include "platform/base/Log.h"

namespace tv {

Display OpenDisplay(const WindowConfig& config, bool headless) {
  Display d;
  if (!headless) {
    if (auto window = SdlWindow::Create(config)) {
      // If this fails, the window is destroyed on leaving the block, before the null twins are
      // made.
      if (auto device = GlesRenderDevice::Create(*window)) {
        d.device = std::move(device);
        d.window = std::move(window);
        d.gl = true;
        return d;
      }
    }
    LogWarning("no window or GL context could be opened; running headless");
  }
  // The scale stays at its default of 1, so window and drawable sizes match.
  d.window = std::make_unique<NullWindow>(config.width, config.height);
  d.device = std::make_unique<NullRenderDevice>(config.width, config.height);
  return d;
}

}  // namespace tv
