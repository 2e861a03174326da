#pragma once
// Input: the per-frame state of touches, mouse and keyboard, filled from the
// window's events (or injected by tests and the headless script driver).
//
// Coordinates: every position and delta is in screen pixels of the drawable,
// origin bottom-left, y up (the UI convention). Window events arrive in window
// units, origin top-left, y down; Feed() converts them with the DisplayMetrics
// given (x_px = x * drawable/window, y_px = drawableHeight - y * drawable/window),
// see DisplayMetrics::WindowToScreenPixelsYUp. Injected positions are already
// screen pixels.
//
// Frames: Feed()/Inject*() only queue events. Update(frame) applies the queue
// once per frame (a second call for the same frame does nothing), after
// advancing last frame's state: Began/Moved become Stationary, Ended/Canceled
// touches disappear, deltas and key edges reset. Install() registers Update in
// the World's Input phase, so game code sees a consistent state for the whole
// frame. A finger that goes down and up between two frames is still seen as
// Began for one frame and Ended the next: events after a finger's Began or
// Ended wait in the queue until the next frame.
//
// Mouse: while mouseAsTouch is set (the default; turn it off on a device with
// a touch screen) the left button acts as a touch with fingerId MOUSE_POINTER_ID
// (-1). Touch ids from the window are kept as they come (non-negative).
//
// State is process-wide (one window); main thread only. Reset() clears it
// (tests). Nothing here allocates once the touch and key tables have grown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/World.h"
#include "platform/math/Vector.h"
#include "platform/render/DisplayMetrics.h"
#include "platform/render/Window.h"

namespace tv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  std::int64_t fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       // screen pixels, y up
  Vector2 deltaPosition;  // since last frame (zero on Began)
  Vector2 startPosition;  // where it began
};

class Input {
 public:
  static constexpr std::int64_t MOUSE_POINTER_ID = -1;

  // --- feeding ---------------------------------------------------------------
  // Queues the window's events; positions converted with `metrics` (which also
  // sets the screen size). Resized events update the screen size.
  static void Feed(const std::vector<WindowEvent>& events, const DisplayMetrics& metrics);
  // Screen pixels, y up. Stationary is accepted and means "no change".
  static void InjectTouch(std::int64_t fingerId, TouchPhase phase, Vector2 screenPos);
  static void InjectKey(std::string_view key, bool down);
  static void InjectMouseMove(Vector2 screenPos);
  static void InjectMouseButton(int button, bool down, Vector2 screenPos);  // 1 left, 2 middle, 3 right
  // On-screen controls (move joystick, look pad) publish their axes here;
  // the value stays until set again.
  static void SetVirtualAxis(std::string_view name, float value);

  // Applies the queued events for `frame` (Time::frameCount); idempotent per frame.
  static void Update(std::int64_t frame);
  // Registers Update in the Input phase of `world`; returns the system id.
  static World::SystemId Install(World& world);
  static void Reset();

  // --- screen ------------------------------------------------------------------
  // The drawable size in pixels, shared with cameras (platform/graphics/Screen.h).
  static void SetScreenSize(int widthPx, int heightPx);
  static int screenWidth();
  static int screenHeight();
  // Window units (y down) -> screen pixels (y up).
  static Vector2 WindowToScreen(float x, float y, const DisplayMetrics& metrics);

  // --- touches ------------------------------------------------------------------
  static int touchCount() { return static_cast<int>(_touches.size()); }
  // Index 0..touchCount()-1, in the order the fingers went down; a copy.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches() { return _touches; }
  // nullptr when that finger is not down this frame.
  static const Touch* FindTouch(std::int64_t fingerId);

  // --- mouse ---------------------------------------------------------------------
  static bool mousePresent() { return _mousePresent; }
  static void SetMousePresent(bool present) { _mousePresent = present; }
  static Vector2 mousePosition() { return _mousePosition; }
  static Vector2 mouseDelta() { return _mouseDelta; }
  static float mouseScrollDelta() { return _scroll; }
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static inline bool mouseAsTouch = true;

  // --- keys (names as the window reports them: "W", "Space", "Escape") -----------
  static bool GetKey(std::string_view name);      // held
  static bool GetKeyDown(std::string_view name);  // went down this frame
  static bool GetKeyUp(std::string_view name);    // went up this frame
  static bool anyKey();

  // --- axes --------------------------------------------------------------------
  // "Horizontal" (A/D, Left/Right: -1..1), "Vertical" (S/W, Down/Up),
  // "Mouse X"/"Mouse Y" (mouse delta this frame in pixels x 0.1),
  // "Mouse ScrollWheel"; plus any virtual axis of that name (added).
  static float GetAxis(std::string_view name);

 private:
  enum class RawKind { Touch, Key, MouseMove, MouseButton, Wheel };
  struct Raw {
    RawKind kind = RawKind::Touch;
    std::int64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 pos;
    bool down = false;
    int button = 0;
    float wheel = 0;
    std::string key;
  };
  struct KeyState {
    std::string name;
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct Axis {
    std::string name;
    float value = 0;
  };

  static void Queue(Raw raw);
  static bool ApplyTouch(const Raw& raw);  // false: wait for the next frame
  static void ApplyKey(const Raw& raw);
  static KeyState* FindKey(std::string_view name);
  static Touch* FindMutableTouch(std::int64_t id);

  static inline std::vector<Raw> _queue, _carry;
  static inline std::vector<Touch> _touches;
  static inline std::vector<std::int64_t> _changedThisFrame;  // ids that began or ended this frame
  static inline std::vector<std::int64_t> _deferredIds;       // ids whose later events wait a frame
  static inline std::vector<KeyState> _keys;
  static inline std::vector<Axis> _axes;
  static inline std::int64_t _lastFrame = -1;
  static inline bool _mousePresent = false;
  static inline Vector2 _mousePosition, _mouseDelta;
  static inline float _scroll = 0;
  static inline bool _buttons[4] = {}, _buttonsDown[4] = {}, _buttonsUp[4] = {};
};

}  // namespace tv
