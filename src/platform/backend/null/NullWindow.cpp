/*
 * Stands in for a window with stored metrics and two event lists. SetSize and Inject append to the
 * pending list, and PollEvents hands that list over.
 */
#include "platform/backend/null/NullWindow.h"

#include <cmath>

namespace tv {

NullWindow::NullWindow(int width, int height, float pixelScale) {
  _metrics.windowWidth = width;
  _metrics.windowHeight = height;
  // Rounded to the nearest pixel: 1281 at scale 1.5 gives 1922.
  _metrics.drawableWidth = int(std::lround(width * pixelScale));
  _metrics.drawableHeight = int(std::lround(height * pixelScale));
}

void NullWindow::SetSize(int width, int height, float pixelScale) {
  _metrics.windowWidth = width;
  _metrics.windowHeight = height;
  _metrics.drawableWidth = int(std::lround(width * pixelScale));
  _metrics.drawableHeight = int(std::lround(height * pixelScale));
  WindowEvent e;
  e.type = WindowEventType::Resized;
  e.width = width;
  e.height = height;
  _pending.push_back(e);
}

void NullWindow::Inject(const WindowEvent& event) { _pending.push_back(event); }

// The returned list stays unchanged until the next poll, which clears it; events queued meanwhile
// go to _pending.
const std::vector<WindowEvent>& NullWindow::PollEvents() {
  _events.clear();
  _events.swap(_pending);
  return _events;
}

}  // namespace tv
