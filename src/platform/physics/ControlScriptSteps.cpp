/*
 * Turns the words of a scripted command into a closure that is run once per frame until it reports
 * Done. Words are checked when the step is built, while scene objects are looked up when it runs,
 * so a malformed line is reported through the Result and a missing object through `failure`. Look,
 * teleport and key finish in one call; move keeps state between calls to hold the input for its
 * duration.
 */
#include "platform/physics/ControlScriptSteps.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/LookPad.h"
#include "platform/physics/MoveJoystick.h"

namespace tv {
namespace {

// Accepts a word only when strtof consumes all of it: "1.5" passes, "1.5x" stops early and fails,
// and "inf" fails the finite check.
bool ParseNumber(const std::string& word, float& out) {
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out);
}

// Reads words[first] to words[first + count - 1] without a bounds check, so callers test
// words.size() first.
bool ParseNumbers(const std::vector<std::string>& words, size_t first, size_t count, float* out) {
  for (size_t i = 0; i < count; ++i)
    if (!ParseNumber(words[first + i], out[i])) return false;
  return true;
}

template <typename T> T* FindLive() { return World::HasCurrent() ? World::Current().FindFirst<T>() : nullptr; }

ControlStepFn MoveStep(Vector2 deflection, float seconds) {
  struct State {
    bool started = false;
    double end = 0;
    Ref<MoveJoystick> stick;
    Ref<FirstPersonController> controller;
  };
  // std::function needs a copyable target; through the shared pointer, copies of the step share
  // one end time and one held input.
  auto state = std::make_shared<State>();
  return [state, deflection, seconds](std::string& failure) {
    State& s = *state;
    if (!s.started) {
      s.started = true;
      s.end = Time::time + static_cast<double>(seconds);
      if (MoveJoystick* stick = FindLive<MoveJoystick>()) {
        s.stick = stick;
        stick->SetDeflection(deflection);
      } else if (FirstPersonController* c = FindLive<FirstPersonController>()) {
        s.controller = c;
        // (3, 4) has length 5 and becomes (0.6, 0.8).
        c->SetMoveInput(Vector2::ClampMagnitude(deflection, 1.0f));
      } else {
        failure = "move: no move joystick or first-person controller in the scene";
        return ControlStepStatus::Done;
      }
    }
    // A frame's worth of slack keeps float sums from adding a frame.
    if (Time::time + 1e-6 < s.end) return ControlStepStatus::Running;
    // At most one of the two refs was set, so just the input that was pressed is let go.
    if (MoveJoystick* stick = s.stick.Get()) stick->Release();
    if (FirstPersonController* c = s.controller.Get()) c->SetMoveInput(Vector2::Zero());
    return ControlStepStatus::Done;
  };
}

}  // namespace

const std::vector<std::string>& ControlStepNames() {
  static const std::vector<std::string> names{"move", "look", "teleport", "key"};
  return names;
}

Result<ControlStepFn> BuildControlStep(const std::vector<std::string>& words) {
  const std::string name = words.empty() ? std::string() : words[0];
  float v[4] = {};
  if (name == "move") {
    if (words.size() != 4 || !ParseNumbers(words, 1, 3, v) || v[2] < 0)
      return Failure{"move X Y SECONDS (numbers, SECONDS >= 0)"};
    return MoveStep({v[0], v[1]}, v[2]);
  }
  if (name == "look") {
    if (words.size() != 3 || !ParseNumbers(words, 1, 2, v)) return Failure{"look DX DY (pixels)"};
    Vector2 delta{v[0], v[1]};
    return [delta](std::string& failure) {
      if (LookPad* pad = FindLive<LookPad>())
        pad->InjectDelta(delta);
      else if (FirstPersonController* c = FindLive<FirstPersonController>())
        c->AddLookInput(delta * LookPad::PIXELS_TO_AXIS);
      else
        failure = "look: no look pad or first-person controller in the scene";
      return ControlStepStatus::Done;
    };
  }
  if (name == "teleport") {
    // Five words at most give four numbers, which is what v can hold.
    if ((words.size() != 4 && words.size() != 5) || !ParseNumbers(words, 1, words.size() - 1, v))
      return Failure{"teleport X Y Z [YAW] (numbers)"};
    Vector3 position{v[0], v[1], v[2]};
    // A separate flag, since a missing YAW leaves v[3] at 0, which is also a valid angle.
    bool turn = words.size() == 5;
    float yaw = v[3];
    return [position, turn, yaw](std::string& failure) {
      FirstPersonController* c = FindLive<FirstPersonController>();
      if (c == nullptr) {
        failure = "teleport: no first-person controller in the scene";
      } else if (turn) {
        c->Warp(position, yaw);
      } else {
        c->Warp(position);
      }
      return ControlStepStatus::Done;
    };
  }
  if (name == "key") {
    if (words.size() != 3 || (words[2] != "down" && words[2] != "up")) return Failure{"key NAME down|up"};
    std::string key = words[1];
    bool down = words[2] == "down";
    return [key, down](std::string&) {
      Input::InjectKey(key, down);
      return ControlStepStatus::Done;
    };
  }
  return Failure{"unknown control command '" + name + "'"};
}

}  // namespace tv
