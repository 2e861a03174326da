/*
 * Builds SDL mouse, finger and focus events from plain arguments and queues them for the next
 * event poll. Each function fills one zeroed SDL_Event, stamps it with the current window's id and
 * hands it to the shared push helper. Mouse and finger calls remember their last positions in
 * function statics, so relative motion depends on the order of calls.
 */
#include "platform/backend/sdl2_gles3/SdlEventInjection.h"

#include <SDL.h>

#include <cmath>
#include <map>

namespace tv {
namespace {

// The touch device the injected fingers belong to; any id SDL does not use.
constexpr SDL_TouchID INJECTED_TOUCH = 0x7E57;

// Finds the window through the current GL context; with none current the id is 0.
Uint32 WindowId() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  return window ? SDL_GetWindowID(window) : 0;
}

// SDL returns 0, possibly without an error text, when a filter drops the event, hence the
// substitute reason.
bool Push(SDL_Event& event, std::string& why) {
  if (SDL_PushEvent(&event) == 1) return true;
  why = SDL_GetError();
  if (why.empty()) why = "the event was filtered out";
  return false;
}

struct LastPoint {
  float x = 0, y = 0;
};

}  // namespace

bool PushSdlMouse(InjectedPhase phase, int button, float x, float y, std::string& why) {
  static LastPoint last;
  SDL_Event event{};
  const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
  if (phase == InjectedPhase::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.which = 0;
    event.motion.x = ix;
    event.motion.y = iy;
    // Both ends are rounded before subtracting, so the deltas add up to the integer positions:
    // 10.4 to 11.6 gives 12 - 10 = 2.
    event.motion.xrel = ix - static_cast<int>(std::lround(last.x));
    event.motion.yrel = iy - static_cast<int>(std::lround(last.y));
  } else {
    event.type = phase == InjectedPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.which = 0;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = phase == InjectedPhase::Down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = ix;
    event.button.y = iy;
  }
  last = {x, y};
  return Push(event, why);
}

bool PushSdlFinger(InjectedPhase phase, std::int64_t fingerId, float nx, float ny, std::string& why) {
  static std::map<std::int64_t, LastPoint> last;
  SDL_Event event{};
  event.type = phase == InjectedPhase::Down ? SDL_FINGERDOWN : phase == InjectedPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  event.tfinger.touchId = INJECTED_TOUCH;
  event.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
  event.tfinger.x = nx;
  event.tfinger.y = ny;
  // A Down has no earlier point, so its delta is 0. A Move or Up for an unknown finger measures
  // from (0, 0), the entry the map creates.
  const LastPoint before = phase == InjectedPhase::Down ? LastPoint{nx, ny} : last[fingerId];
  event.tfinger.dx = nx - before.x;
  event.tfinger.dy = ny - before.y;
  event.tfinger.pressure = phase == InjectedPhase::Up ? 0.0f : 1.0f;
  event.tfinger.windowID = WindowId();
  if (phase == InjectedPhase::Up)
    last.erase(fingerId);
  else
    last[fingerId] = {nx, ny};
  return Push(event, why);
}

bool PushSdlFocus(bool gained, std::string& why) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = WindowId();
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return Push(event, why);
}

}  // namespace tv
