#pragma once
// PuzzleSlotsHint: a display in the world that shows a slots puzzle's code.
// `parents` holds one mount per code digit, left to right; `numbers` holds
// the figure templates, entry d - 1 the figure of digit d (1 to 8).
//
// Init(code) clones the figure of each digit under its mount at the local
// identity pose and scale 1, active. A later Init replaces what an earlier
// one showed. A digit whose mount or figure is missing, or that is not a
// digit 1-9, is skipped (MissingParts names what is missing; the puzzle
// logs it at its start). Main thread only.
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"

namespace tv {

class PuzzleSlotsHint : public Component {
  TV_COMPONENT(PuzzleSlotsHint)
 public:
  static constexpr int DIGITS = 4;
  static constexpr int FIGURES = 8;

  std::vector<Ref<GameObject>> parents;
  std::vector<Ref<GameObject>> numbers;

  void Init(const std::string& code);

  // Empty when every mount and figure a code can need is there, else what
  // is missing ("parents has 3 of 4 mounts", "numbers[6] is not set").
  std::string MissingParts() const;
  // The clones the last Init made, in digit order (skipped digits leave none).
  const std::vector<Ref<GameObject>>& shown() const { return _shown; }

  static void Reflect(Reflector<PuzzleSlotsHint>& r) {
    r.Field("parents", &PuzzleSlotsHint::parents).Field("numbers", &PuzzleSlotsHint::numbers);
  }

 private:
  std::vector<Ref<GameObject>> _shown;
};

}  // namespace tv
