#pragma once
// Scripted control steps for the headless driver (the app wraps them as
// driver commands):
//   move X Y SECONDS   holds the move joystick at (X, Y) (-1..1, clamped to
//                      length 1) for SECONDS of game time, then releases it;
//                      without a joystick in the scene, the controller's
//                      code move input is used instead
//   look DX DY         a look-pad movement of (DX, DY) screen pixels over the
//                      next frame (through the pad's sensitivity); without a
//                      pad, straight to the controller as DX, DY x 0.1
//   teleport X Y Z [YAW]  warps the player's feet (world position; YAW in
//                      degrees turns the body), no trigger crossed
//   key NAME down|up   a key event ("W", "Space", ...)
// The first live joystick, pad and controller found in the loaded scenes
// are used, looked up when the step runs.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace tv {

enum class ControlStepStatus { Running, Done };
// Called once per frame (before the frame's input is processed) until it
// returns Done. A non-empty `failure` after a call reports a failed step.
using ControlStepFn = std::function<ControlStepStatus(std::string& failure)>;

// words[0] is the command name. Fails with the expected form when the line
// is malformed.
Result<ControlStepFn> BuildControlStep(const std::vector<std::string>& words);
// The command names BuildControlStep understands.
const std::vector<std::string>& ControlStepNames();

}  // namespace tv
