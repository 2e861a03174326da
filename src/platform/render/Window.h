#pragma once
// The OS window and its GL context, seen by the frame loop and the input layer.
// Threads: main thread only (SDL and GL contexts are bound to it).
// Ownership: the application owns the Window; the RenderDevice created for it
// must be destroyed first.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/DisplayMetrics.h"

namespace tv {

struct WindowConfig {
  int width = 1280;   // window units
  int height = 720;
  std::string title = "Tovrin";
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
};

enum class WindowEventType {
  Quit,
  FocusGained,
  FocusLost,
  Minimized,
  Restored,
  Resized,     // width/height: new window size in window units
  MouseDown,   // button, x, y
  MouseUp,
  MouseMove,   // x, y, dx, dy
  MouseWheel,  // dx, dy: wheel steps (y > 0 away from the user)
  FingerDown,  // fingerId, x, y
  FingerMove,  // fingerId, x, y, dx, dy
  FingerUp,
  KeyDown,     // key: SDL-style key name ("W", "Space", "Escape"), repeat
  KeyUp,
};

// One event, plain data. Positions are window units, origin top-left, y down
// (see DisplayMetrics for pixels). Mouse events synthesised from touches are
// not reported: touches arrive only as Finger events.
struct WindowEvent {
  WindowEventType type = WindowEventType::Quit;
  float x = 0, y = 0;
  float dx = 0, dy = 0;
  int button = 0;              // 1 left, 2 middle, 3 right
  std::int64_t fingerId = 0;
  int width = 0, height = 0;
  bool repeat = false;
  std::string key;
};

class Window {
 public:
  virtual ~Window() = default;

  // Collects the events that arrived since the last call. The returned list
  // stays valid until the next call (its storage is reused every frame).
  virtual const std::vector<WindowEvent>& PollEvents() = 0;

  virtual DisplayMetrics Metrics() const = 0;
  // Keep-awake setting: true disables the screen saver.
  virtual void SetKeepAwake(bool keepAwake) = 0;
  virtual bool KeepAwake() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Presents the back buffer (no-op without a display).
  virtual void SwapBuffers() = 0;
  // False for the headless twin: no GL context exists.
  virtual bool HasGlContext() const = 0;
  // A phone or tablet (defaults differ there, e.g. the render scale).
  virtual bool IsHandheld() const { return false; }
};

}  // namespace tv
