/*
 * Opens an SDL window with an OpenGL ES context and turns SDL's event queue into the engine's own
 * window events. Create sets everything up or returns null, PollEvents drains the queue into a
 * list the window owns, and SwapBuffers presents the frame. The window and context handles are
 * kept as untyped pointers and cast back where SDL needs them.
 */
#include "platform/backend/sdl2_gles3/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/base/Log.h"

namespace tv {
namespace {

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// The reference stays valid only until the next push, which may reallocate the vector, so fill the
// event in before adding another.
WindowEvent& Push(std::vector<WindowEvent>& events, WindowEventType type) {
  events.emplace_back();
  WindowEvent& e = events.back();
  e.type = type;
  return e;
}

}  // namespace

// Until `self` exists, each failure branch has to undo the earlier steps by hand. After that,
// returning null is enough, because the destructor releases the context, the window and the
// subsystems.
std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError("Window: SDL video init failed: ", SDL_GetError());
    return nullptr;
  }
  // These attributes must be set before SDL_CreateWindow, because SDL chooses the window's pixel
  // format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        config.width, config.height, flags);
  if (!window) {
    LogError("Window: cannot create a ", config.width, "x", config.height, " window: ", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    LogError("Window: cannot create an OpenGL ES 3.0 context: ", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  self->_window = window;
  self->_context = context;

  int profile = 0, major = 0, minor = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  // Can be null when the context is unusable, so each use below checks it. In a string such as
  // "OpenGL ES 3.2", index 10 is the major version digit, which is what the check compares with
  // '3'.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  LogInfo("GL_VERSION: ", version ? version : "(none)", " GL_RENDERER: ", renderer ? renderer : "(none)");
  // The profile attribute reports what was asked; the version string is what we got.
  if (!version || std::strncmp(version, "OpenGL ES ", 10) != 0 || version[10] < '3' ||
      profile != SDL_GL_CONTEXT_PROFILE_ES) {
    LogError("Window: the GL context is not OpenGL ES 3.x (got \"", version ? version : "(none)",
             "\"); the renderer needs ES 3.0");
    return nullptr;
  }
  // Missing vsync is not an error: the window is still returned, and the message appears only if
  // vsync was asked for.
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync) {
    LogInfo("Window: vsync not available, the frame limiter paces frames");
  }
  self->_events.reserve(64);
  // SDL 2 keeps the screen saver off by default, so this call is needed to make the system match
  // the flag's initial false.
  self->SetKeepAwake(false);
  return self;
}

// Runs in reverse order of creation: the context goes before the window it was made for, and SDL's
// subsystems last. SDL counts subsystem users, so others that initialised them keep them.
SdlWindow::~SdlWindow() {
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(Win(_window));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Window size is in window units and drawable size in pixels; on a high-density display the two
// can differ, for example 800x600 against 1600x1200.
DisplayMetrics SdlWindow::Metrics() const {
  DisplayMetrics m;
  SDL_GetWindowSize(Win(_window), &m.windowWidth, &m.windowHeight);
  SDL_GL_GetDrawableSize(Win(_window), &m.drawableWidth, &m.drawableHeight);
  return m;
}

// The returned list is the member itself and is cleared by the next call, so callers must not keep
// references into it.
const std::vector<WindowEvent>& SdlWindow::PollEvents() {
  _events.clear();
  // Measured once before the loop, so all finger events of one call are scaled by the same size,
  // even if a resize sits among them.
  const DisplayMetrics metrics = Metrics();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        Push(_events, WindowEventType::Quit);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: Push(_events, WindowEventType::FocusGained); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: Push(_events, WindowEventType::FocusLost); break;
          case SDL_WINDOWEVENT_MINIMIZED: Push(_events, WindowEventType::Minimized); break;
          case SDL_WINDOWEVENT_RESTORED: Push(_events, WindowEventType::Restored); break;
          // SDL sends this for size changes made by the program as well as by the user, unlike its
          // RESIZED event. The values are window units, not pixels.
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            WindowEvent& e = Push(_events, WindowEventType::Resized);
            e.width = ev.window.data1;
            e.height = ev.window.data2;
            break;
          }
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also synthesises mouse events from touches and marks them with this id. The finger
        // events already report the touch, so letting these through would count one tap twice;
        // motion and wheel apply the same test.
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        {
          WindowEvent& e = Push(_events, ev.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown
                                                                        : WindowEventType::MouseUp);
          e.button = ev.button.button;
          e.x = float(ev.button.x);
          e.y = float(ev.button.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        {
          WindowEvent& e = Push(_events, WindowEventType::MouseMove);
          e.x = float(ev.motion.x);
          e.y = float(ev.motion.y);
          e.dx = float(ev.motion.xrel);
          e.dy = float(ev.motion.yrel);
        }
        break;
      case SDL_MOUSEWHEEL:
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        {
          WindowEvent& e = Push(_events, WindowEventType::MouseWheel);
          // With "natural" scrolling SDL reports reversed values; the sign undoes that, so a given
          // direction means the same on every system.
          const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
          e.dx = flip * ev.wheel.preciseX;
          e.dy = flip * ev.wheel.preciseY;
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const WindowEventType t = ev.type == SDL_FINGERDOWN     ? WindowEventType::FingerDown
                                  : ev.type == SDL_FINGERMOTION ? WindowEventType::FingerMove
                                                                : WindowEventType::FingerUp;
        WindowEvent& e = Push(_events, t);
        e.fingerId = static_cast<std::int64_t>(ev.tfinger.fingerId);
        // SDL gives finger positions and deltas as fractions of the window, while mouse events use
        // window units, so both pairs are converted.
        const PointF p = metrics.NormalisedToWindow(ev.tfinger.x, ev.tfinger.y);
        const PointF d = metrics.NormalisedToWindow(ev.tfinger.dx, ev.tfinger.dy);
        e.x = p.x;
        e.y = p.y;
        e.dx = d.x;
        e.dy = d.y;
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        WindowEvent& e = Push(_events, ev.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp);
        // The name comes from the key code, so it follows the user's keyboard layout and not the
        // physical position; it is empty for a key SDL has no name for.
        e.key = SDL_GetKeyName(ev.key.keysym.sym);
        e.repeat = ev.key.repeat != 0;
        break;
      }
      default:
        break;
    }
  }
  return _events;
}

void SdlWindow::SetKeepAwake(bool keepAwake) {
  _keepAwake = keepAwake;
  if (keepAwake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(Win(_window), title.c_str()); }

// With a swap interval of 1 this call may block until the display refreshes.
void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(Win(_window)); }

// Compares with the exact names SDL returns, so the spelling and case matter.
bool SdlWindow::IsHandheld() const {
  const std::string platform = SDL_GetPlatform();
  return platform == "Android" || platform == "iOS";
}

}  // namespace tv
