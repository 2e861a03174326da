#pragma once
// Physical sizes on the reference phone, the one conversion every touch
// target and text check uses: a 6-inch 16:9 phone, whose long side
// (about 132.8 mm) is the screen's long side in either orientation. At the
// 1280x720 reference resolution 9 mm is about 87 units.
namespace tv::physical_size {

inline constexpr float REFERENCE_LONG_SIDE_MM = 132.8f;
inline constexpr float REFERENCE_LONG_SIDE_UNITS = 1280.0f;
// Controls at least this wide and high; text at least this tall.
inline constexpr float MIN_TARGET_MM = 9.0f;
inline constexpr float MIN_TEXT_MM = 3.0f;

// Millimetres one screen pixel covers on the reference phone when the game
// shows `width` x `height` pixels (0 for an empty screen).
float MmPerPixel(int width, int height);
// Reference units (1280 on the long side) for a length in millimetres.
constexpr float MmToReferenceUnits(float mm) { return mm * REFERENCE_LONG_SIDE_UNITS / REFERENCE_LONG_SIDE_MM; }

}  // namespace tv::physical_size
