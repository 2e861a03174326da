/*
 * Queues raw events from the window or from the Inject calls and replays them in Update, which
 * builds the touch, key and mouse state that the getters read for that frame. Queued input is
 * therefore invisible until the next Update, while the screen size and virtual axes change at
 * once. A finger can begin or end only once per frame; an event that would be a second change
 * stays in the queue for the next frame, with the later events of that pointer behind it. The
 * state is shared by all callers, and Reset puts it back to its starting values.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/graphics/Screen.h"

namespace tv {

namespace {
bool Contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

Vector2 Input::WindowToScreen(float x, float y, const DisplayMetrics& metrics) {
  PointF p = metrics.WindowToScreenPixelsYUp(PointF{x, y});
  return {p.x, p.y};
}

void Input::SetScreenSize(int widthPx, int heightPx) {
  // A size that is not positive on both sides is ignored and the previous one stays, whereas
  // Screen::SetSize alone would raise it to 1.
  if (widthPx > 0 && heightPx > 0) Screen::SetSize(widthPx, heightPx);
}
int Input::screenWidth() { return Screen::width(); }
int Input::screenHeight() { return Screen::height(); }

void Input::Queue(Raw raw) { _queue.push_back(std::move(raw)); }

void Input::Feed(const std::vector<WindowEvent>& events, const DisplayMetrics& metrics) {
  // Each side falls back to the window size if the drawable size is not known to be positive.
  SetScreenSize(metrics.drawableWidth > 0 ? metrics.drawableWidth : metrics.windowWidth,
                metrics.drawableHeight > 0 ? metrics.drawableHeight : metrics.windowHeight);
  for (const WindowEvent& e : events) {
    Raw r;
    switch (e.type) {
      case WindowEventType::MouseMove:
        r.kind = RawKind::MouseMove;
        r.pos = WindowToScreen(e.x, e.y, metrics);
        Queue(std::move(r));
        break;
      case WindowEventType::MouseDown:
      case WindowEventType::MouseUp:
        r.kind = RawKind::MouseButton;
        r.button = e.button;
        r.down = e.type == WindowEventType::MouseDown;
        r.pos = WindowToScreen(e.x, e.y, metrics);
        Queue(std::move(r));
        break;
      case WindowEventType::MouseWheel:
        r.kind = RawKind::Wheel;
        r.wheel = e.dy;
        Queue(std::move(r));
        break;
      case WindowEventType::FingerDown:
      case WindowEventType::FingerMove:
      case WindowEventType::FingerUp:
        r.kind = RawKind::Touch;
        r.id = e.fingerId;
        r.phase = e.type == WindowEventType::FingerDown ? TouchPhase::Began
                  : e.type == WindowEventType::FingerMove ? TouchPhase::Moved
                                                          : TouchPhase::Ended;
        r.pos = WindowToScreen(e.x, e.y, metrics);
        Queue(std::move(r));
        break;
      case WindowEventType::KeyDown:
      case WindowEventType::KeyUp:
        if (e.repeat) break;
        r.kind = RawKind::Key;
        r.key = e.key;
        r.down = e.type == WindowEventType::KeyDown;
        Queue(std::move(r));
        break;
      case WindowEventType::FocusLost:
        // A finger or key held while the app loses focus never reports its
        // release: cancel them so nothing stays pressed on return.
        for (const Touch& t : _touches) {
          Raw c;
          c.kind = RawKind::Touch;
          c.id = t.fingerId;
          c.phase = TouchPhase::Canceled;
          c.pos = t.position;
          Queue(std::move(c));
        }
        for (const KeyState& k : _keys)
          if (k.held) {
            Raw c;
            c.kind = RawKind::Key;
            c.key = k.name;
            c.down = false;
            Queue(std::move(c));
          }
        break;
      default:
        break;
    }
  }
}

// Takes a position already in screen pixels, so unlike Feed it converts nothing. From the queue
// on, the touch is handled just like one from the window.
void Input::InjectTouch(std::int64_t fingerId, TouchPhase phase, Vector2 screenPos) {
  Raw r;
  r.kind = RawKind::Touch;
  r.id = fingerId;
  r.phase = phase;
  r.pos = screenPos;
  Queue(std::move(r));
}

void Input::InjectKey(std::string_view key, bool down) {
  Raw r;
  r.kind = RawKind::Key;
  r.key = std::string(key);
  r.down = down;
  Queue(std::move(r));
}

void Input::InjectMouseMove(Vector2 screenPos) {
  Raw r;
  r.kind = RawKind::MouseMove;
  r.pos = screenPos;
  Queue(std::move(r));
}

void Input::InjectMouseButton(int button, bool down, Vector2 screenPos) {
  Raw r;
  r.kind = RawKind::MouseButton;
  r.button = button;
  r.down = down;
  r.pos = screenPos;
  Queue(std::move(r));
}

// Works at once, without the queue, and the value holds until it is set again or Reset clears it.
// NaN and infinity become 0 so that they cannot spread through GetAxis.
void Input::SetVirtualAxis(std::string_view name, float value) {
  if (!std::isfinite(value)) value = 0;
  for (Axis& a : _axes)
    if (a.name == name) {
      a.value = value;
      return;
    }
  _axes.push_back(Axis{std::string(name), value});
}

Touch* Input::FindMutableTouch(std::int64_t id) {
  for (Touch& t : _touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

// The pointer leads into the touch vector, so use it within the frame: Update may erase or append
// touches, and Reset clears them.
const Touch* Input::FindTouch(std::int64_t fingerId) {
  for (const Touch& t : _touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch Input::GetTouch(int index) {
  // An index out of range yields a default Touch instead of reading past the vector.
  if (index < 0 || index >= touchCount()) return Touch{};
  return _touches[static_cast<size_t>(index)];
}

// Returns false if the event has to wait for the next frame, and true if it was applied or
// dropped. _changedThisFrame holds the fingers that have already begun or ended in this frame, so
// a quick tap whose down and up arrive together shows Began in one frame and Ended in the next.
bool Input::ApplyTouch(const Raw& raw) {
  Touch* t = FindMutableTouch(raw.id);
  const bool changed = Contains(_changedThisFrame, raw.id);
  switch (raw.phase) {
    case TouchPhase::Began:
      if (t) {
        if (changed) return false;
        // Down again without an up in between: the old touch is cancelled
        // this frame and the new one begins next frame.
        t->phase = TouchPhase::Canceled;
        _changedThisFrame.push_back(raw.id);
        return false;
      }
      _touches.push_back(Touch{raw.id, TouchPhase::Began, raw.pos, Vector2{}, raw.pos});
      _changedThisFrame.push_back(raw.id);
      return true;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;  // dropped
      // A move in the frame of the touch down only updates the position. The phase stays Began, as
      // readers would otherwise miss the start of the touch.
      if (t->phase == TouchPhase::Began) {
        t->position = raw.pos;
        return true;
      }
      if (raw.phase == TouchPhase::Moved && (raw.pos.x != t->position.x || raw.pos.y != t->position.y)) {
        // Moves within a frame add up: going from x 10 to 13 to 18 leaves a delta of 8. A move to
        // the same spot changes nothing, so the phase stays as it was.
        t->deltaPosition = t->deltaPosition + (raw.pos - t->position);
        t->position = raw.pos;
        t->phase = TouchPhase::Moved;
      }
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // An end without a known touch counts as handled; returning false would keep it in the
      // queue.
      if (!t) return true;
      if (changed) return false;
      t->deltaPosition = t->deltaPosition + (raw.pos - t->position);
      t->position = raw.pos;
      t->phase = raw.phase;
      _changedThisFrame.push_back(raw.id);
      return true;
  }
  return true;
}

Input::KeyState* Input::FindKey(std::string_view name) {
  for (KeyState& k : _keys)
    if (k.name == name) return &k;
  return nullptr;
}

// Keys are not held back as touches are: a press and release in one batch leave held false, with
// down and up both true for that frame. Entries are created at a key's first event and kept, and a
// repeated press of a held key sets no new edge.
void Input::ApplyKey(const Raw& raw) {
  KeyState* k = FindKey(raw.key);
  if (!k) {
    _keys.push_back(KeyState{raw.key});
    k = &_keys.back();
  }
  if (raw.down && !k->held) {
    k->held = true;
    k->down = true;
  } else if (!raw.down && k->held) {
    k->held = false;
    k->up = true;
  }
}

void Input::Update(std::int64_t frame) {
  // A second call with the same frame number does nothing, so it cannot wipe the edges and deltas
  // that were just built.
  if (frame == _lastFrame) return;
  _lastFrame = frame;

  // Finished touches stayed visible for the frame in which they ended and go now. The rest fall
  // back to Stationary with no delta until an event says otherwise.
  std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : _touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2{};
  }
  _changedThisFrame.clear();
  for (KeyState& k : _keys) k.down = k.up = false;
  _mouseDelta = Vector2{};
  _scroll = 0;
  for (int i = 0; i < 4; ++i) _buttonsDown[i] = _buttonsUp[i] = false;

  // Events held back last frame are still first in the queue, in order.
  _carry.swap(_queue);
  // After the swap _carry holds the batch to replay and _queue is empty, ready to take the events
  // that must wait. What is fed later lands behind them.
  std::vector<std::int64_t>& deferredIds = _deferredIds;
  deferredIds.clear();
  for (Raw& r : _carry) {
    // With mouseAsTouch on, moves and button 1 also drive a touch under MOUSE_POINTER_ID; the
    // other buttons and the wheel act as mouse input only.
    const bool mouseIsTouch = mouseAsTouch && (r.kind == RawKind::MouseMove || (r.kind == RawKind::MouseButton && r.button == 1));
    const bool pointer = r.kind == RawKind::Touch || mouseIsTouch;
    const std::int64_t id = r.kind == RawKind::Touch ? r.id : MOUSE_POINTER_ID;
    // Once one event of a pointer waits, its later ones must wait too, or they would overtake it.
    // Down, up, down in one batch gives Began, Ended and Began over three frames.
    if (pointer && Contains(deferredIds, id)) {
      _queue.push_back(std::move(r));
      continue;
    }
    switch (r.kind) {
      case RawKind::Touch:
        if (!ApplyTouch(r)) {
          deferredIds.push_back(id);
          _queue.push_back(std::move(r));
        }
        break;
      case RawKind::Key:
        ApplyKey(r);
        break;
      case RawKind::Wheel:
        _mousePresent = true;
        _scroll += r.wheel;
        break;
      case RawKind::MouseMove:
      case RawKind::MouseButton: {
        if (mouseIsTouch) {
          Raw t;
          t.kind = RawKind::Touch;
          t.id = MOUSE_POINTER_ID;
          t.pos = r.pos;
          t.phase = r.kind == RawKind::MouseMove ? TouchPhase::Moved : (r.down ? TouchPhase::Began : TouchPhase::Ended);
          if (!ApplyTouch(t)) {
            deferredIds.push_back(id);
            // The mouse event itself is put back, not the touch made from it. Leaving before the
            // lines below keeps button and position in step with the touch, as both change in the
            // same later frame.
            _queue.push_back(std::move(r));
            break;
          }
        }
        _mousePresent = true;
        _mouseDelta = _mouseDelta + (r.pos - _mousePosition);
        _mousePosition = r.pos;
        if (r.kind == RawKind::MouseButton && r.button >= 1 && r.button <= 3) {
          bool& held = _buttons[r.button];
          // Edges are set only when the state really changes, by comparing with held before it is
          // overwritten. Press and release in one frame can set both. Buttons run from 1 to 3 and
          // slot 0 is unused.
          if (r.down && !held) _buttonsDown[r.button] = true;
          if (!r.down && held) _buttonsUp[r.button] = true;
          held = r.down;
        }
        break;
      }
    }
  }
  _carry.clear();
}

World::SystemId Input::Install(World& world) {
  // Each World's Input phase runs the same shared Update, and the frame number makes repeated
  // calls within a frame harmless.
  return world.AddSystem(FramePhase::Input, [] { Update(Time::frameCount); });
}

void Input::Reset() {
  _queue.clear();
  _carry.clear();
  _touches.clear();
  _changedThisFrame.clear();
  _keys.clear();
  _axes.clear();
  // Lets an Update for frame 0 run again after the reset.
  _lastFrame = -1;
  Screen::SetSize(1280, 720);
  _mousePresent = false;
  _mousePosition = _mouseDelta = Vector2{};
  _scroll = 0;
  for (int i = 0; i < 4; ++i) _buttons[i] = _buttonsDown[i] = _buttonsUp[i] = false;
  mouseAsTouch = true;
}

// The range check comes first, so the array is not read with a foreign index.
bool Input::GetMouseButton(int button) { return button >= 1 && button <= 3 && _buttons[button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 1 && button <= 3 && _buttonsDown[button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 1 && button <= 3 && _buttonsUp[button]; }

// Names are compared exactly, and a key that has had no event yet reads as not held.
bool Input::GetKey(std::string_view name) {
  const KeyState* k = FindKey(name);
  return k && k->held;
}
bool Input::GetKeyDown(std::string_view name) {
  const KeyState* k = FindKey(name);
  return k && k->down;
}
bool Input::GetKeyUp(std::string_view name) {
  const KeyState* k = FindKey(name);
  return k && k->up;
}
bool Input::anyKey() {
  for (const KeyState& k : _keys)
    if (k.held) return true;
  return false;
}

// Opposite keys cancel out, and D together with Right is clamped from 2 to 1. A virtual axis of
// the same name is added after the clamp, so D held with a virtual 0.5 gives 1.5. Other names
// return just their virtual value, or 0 if none was set.
float Input::GetAxis(std::string_view name) {
  float v = 0;
  auto key = [](const char* n) { return GetKey(n) ? 1.0f : 0.0f; };
  if (name == "Horizontal") v = std::clamp(key("D") + key("Right") - key("A") - key("Left"), -1.0f, 1.0f);
  else if (name == "Vertical") v = std::clamp(key("W") + key("Up") - key("S") - key("Down"), -1.0f, 1.0f);
  else if (name == "Mouse X") v = _mouseDelta.x * 0.1f;
  else if (name == "Mouse Y") v = _mouseDelta.y * 0.1f;
  else if (name == "Mouse ScrollWheel") v = _scroll;
  for (const Axis& a : _axes)
    if (a.name == name) v += a.value;
  return v;
}

}  // namespace tv
