#pragma once
// How large a puzzle's exit and help controls show at its puzzle view on the
// phone the interface is laid out for (PhoneSize: a 6-inch diagonal): the
// puzzle camera at the puzzle's ViewPose with its field of view, drawing a
// width x height screen, the controls where the kind places them for that
// screen (PuzzleBase::ControlsFor). A size is the smaller side of the control's
// on-screen rectangle, in millimetres. Reads transforms only, so it works on
// a scene read without running any callback (the content check). Main thread.
#include <optional>
#include <string>

#include "platform/engine/ContentRules.h"

namespace tv {

class PuzzleBase;
class RectTransform;

struct ControlSize {
  float millimetres = 0;
  bool onScreen = false;  // all of it inside the screen
};

struct PuzzleControlSizes {
  // Empty when the control is not set up, or not wholly in front of the view.
  std::optional<ControlSize> exit;
  std::optional<ControlSize> help;  // the first button under helpButtonGO, when both help objects are set
};

PuzzleControlSizes MeasurePuzzleControls(const PuzzleBase& puzzle, float fieldOfViewDegrees, int width, int height);

// The content rule "touch-target-size" for every puzzle kind: exit and help
// wholly on screen and at least PhoneSize::MIN_TOUCH_MM at the puzzle view, in landscape
// (1280 x 720) and portrait (720 x 1280), with the scene's puzzle camera's
// field of view (60 degrees when the scene has none).
void RegisterPuzzleContentRules();

}  // namespace tv
