#pragma once
// Comfort and accessibility options: how the game moves, looks and reads,
// chosen by the player on the settings screen's "More options" page. Kept in
// the preferences store under their own key ("comfort"), beside the save
// record and never inside it.
//
// JSON form: one compact object {"leftHanded": bool, "invertLook": bool,
// "fieldOfView": null | degrees, "reduceMotion": bool, "textScale": number,
// "symbolsOnLines": bool, "forgivingDrawing": bool}. `fieldOfView` null keeps
// the field of view the level scene sets.
//
// Reading (ReadComfort) starts from the defaults and overwrites what the text
// has: a member of the wrong kind keeps its default, a number outside its range
// is clamped (NaN and infinities keep the default); each such member is one
// item of the report. Unknown members are ignored. Pure values; any thread.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace tv {

struct ComfortOptions {
  static constexpr const char* STORE_KEY = "comfort";
  static constexpr float MIN_FIELD_OF_VIEW = 50.0f;
  static constexpr float MAX_FIELD_OF_VIEW = 90.0f;
  static constexpr float MIN_TEXT_SCALE = 1.0f;
  static constexpr float MAX_TEXT_SCALE = 1.5f;
  // The menu backdrop's speed with reduceMotion on.
  static constexpr float REDUCED_BACKDROP_SPEED = 0.25f;

  bool leftHanded = false;
  bool invertLook = false;
  std::optional<float> fieldOfView;  // vertical, degrees; empty: the scene's
  bool reduceMotion = false;
  float textScale = 1.0f;
  bool symbolsOnLines = false;
  bool forgivingDrawing = false;

  bool operator==(const ComfortOptions&) const = default;
};

std::string WriteComfort(const ComfortOptions& options);

// The members that kept their default or were clamped, for one log line.
struct ComfortReadReport {
  std::string mended;  // "textScale 3 clamped to 1.5; invertLook is no bool"; empty: nothing
};

// Fails only when the text is not JSON or its root is not an object.
Result<ComfortOptions> ReadComfort(std::string_view text, ComfortReadReport* report = nullptr);

}  // namespace tv
