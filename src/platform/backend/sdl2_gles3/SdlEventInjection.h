#pragma once
// Pushes events into SDL's own queue, in the form the window system delivers
// them, so scripted windowed runs test the whole input path: SDL's events,
// their translation in SdlWindow (coordinates, pixel density, finger ids,
// touch-synthesised mice, focus) and the input layer above it.
//
// Main thread, in a run with an SDL window; each call returns false (SDL's
// reason in `why`) when the event cannot be queued.
#include <cstdint>
#include <string>

namespace tv {

enum class InjectedPhase { Down, Move, Up };

// Mouse button (1 left, 2 middle, 3 right) or motion at window units (x, y).
bool PushSdlMouse(InjectedPhase phase, int button, float x, float y, std::string& why);
// A touch: SDL's finger id, position normalised to 0..1 of the window.
bool PushSdlFinger(InjectedPhase phase, std::int64_t fingerId, float nx, float ny, std::string& why);
// The window gaining or losing the input focus.
bool PushSdlFocus(bool gained, std::string& why);

}  // namespace tv
