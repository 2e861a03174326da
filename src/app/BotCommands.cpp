/*
 * Gives scripts commands that act as a player would: walk to an object, face it, tap a puzzle's
 * display, and count the sounds heard. Each Build function checks the words of its line and
 * returns either a Failure or a step. The driver calls a step with itself as argument until it
 * returns Done; Running asks for another call. What a step must remember between calls sits in a
 * shared_ptr captured by the lambda, so copies of the step share it. Problems met while running
 * are reported through ScriptDriver::Fail and end the step.
 */
#include "app/BotCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "app/ScriptDriver.h"
#include "platform/backend/null/audio/NullAudioDevice.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FirstPersonController.h"
#include "platform/physics/MoveJoystick.h"
#include "platform/physics/Physics.h"
#include "puzzles/PuzzleBase.h"

namespace tv {
namespace {

// Apart from the script's tap finger, so a walk's joystick never meets it.
constexpr std::int64_t BOT_FINGER = 7;
constexpr float AIMED_DEGREES = 20.0f;  // the stick is pushed only when facing the target this well
constexpr float SLOW_WITHIN = 0.8f;     // metres: the stick eases off inside this
constexpr float MIN_PUSH = 0.3f;

// The whole word must be a finite number above zero: "2.5" passes, while "2s", "inf", "0" and an
// empty word do not. `out` is written even on failure, so use it only after true.
bool ParseSeconds(const std::string& word, float& out) {
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out) && out > 0;
}

std::string Metres(float v) {
  std::ostringstream s;
  s.precision(2);
  s << std::fixed << v;
  return s.str();
}

// Brings an angle into [-180, 180), the shorter way round: 190 becomes -170. fmod keeps the sign
// of its input, hence the correction: -190 gives -10, then 350, then 170.
float WrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}

// Null both when no world is current and when the world holds no such object.
template <typename T> T* FindLive() { return World::HasCurrent() ? World::Current().FindFirst<T>() : nullptr; }

// The look input that turns the body to face `target` on the ground plane;
// false when the controller cannot turn (zero sensitivity).
bool TurnToward(FirstPersonController& c, Vector3 target, float& error) {
  const Vector3 to = target - c.transform().position();
  // Yaw 0 faces +z and 90 faces +x.
  const float wanted = std::atan2(to.x, to.z) * 57.2957795f;
  // Wrapped so the body takes the short turn: wanted 10 at yaw 350 is +20, not -340.
  error = WrapDegrees(wanted - c.transform().eulerAngles().y);
  // Tested before the division below; `error` is already set by then.
  if (c.xSensitivity == 0.0f) return false;
  // Dividing cancels the controller's own scaling: an error of 20 degrees at sensitivity 2 needs
  // an input of 10. Tiny errors are left alone.
  if (std::fabs(error) > 0.01f) c.AddLookInput({error / c.xSensitivity, 0.0f});
  return true;
}

// What one walk remembers from frame to frame. The stick and controller are held as Ref and
// fetched anew at each use, because either may be destroyed during the walk.
struct WalkState {
  bool started = false;
  double end = 0;
  // Game time at which `best`, the nearest distance credited so far, last improved; the blocked
  // check counts from here.
  double lastProgress = 0;
  float best = 0;
  Ref<MoveJoystick> stick;
  Ref<FirstPersonController> controller;

  // Goes through the on-screen joystick while it is active, and otherwise straight to the
  // controller. The choice is made on every call, so a joystick hidden mid-walk is no obstacle.
  void Push(Vector2 deflection) {
    MoveJoystick* s = stick.Get();
    if (s && s->gameObject().activeInHierarchy()) {
      s->SetDeflection(deflection);
    } else if (FirstPersonController* c = controller.Get()) {
      c->SetMoveInput(deflection);
    }
  }
  // Clears both routes, since the walk may have used either. Every exit after the first push with
  // a live player must pass here, or the player would keep moving.
  void Stop() {
    if (MoveJoystick* s = stick.Get()) s->Release();
    if (FirstPersonController* c = controller.Get()) c->SetMoveInput(Vector2::Zero());
  }
};

Result<StepFn> BuildWalk(const ScriptLine& line) {
  const auto& w = line.words;
  float seconds = BotWalk::DEFAULT_SECONDS;
  if ((w.size() != 2 && w.size() != 3) || (w.size() == 3 && !ParseSeconds(w[2], seconds)))
    return Failure{"walk NAME [SECONDS] (SECONDS > 0)"};
  const std::string name = w[1];
  auto state = std::make_shared<WalkState>();
  return [line, name, seconds, state](ScriptDriver& d) {
    WalkState& s = *state;
    // Looked up by name on every call, so a moving target is followed and one that disappears ends
    // the walk.
    GameObject* target = d.FindNamed(name);
    if (!target) {
      s.Stop();
      d.Fail(line, "walk " + name + ": no object named " + name);
      return StepStatus::Done;
    }
    if (!s.started) {
      s.controller = FindLive<FirstPersonController>();
      s.stick = FindLive<MoveJoystick>();
      if (!s.controller.Get()) {
        d.Fail(line, "walk " + name + ": no first-person controller in the scene");
        return StepStatus::Done;
      }
      // Controls that are off at the start are a failure. If they go off later, the walk merely
      // ends with a log line, as the game may take over on the way.
      if (!s.controller->ControlsActive()) {
        d.Fail(line, "walk " + name + ": the player's controls are off");
        return StepStatus::Done;
      }
    }
    FirstPersonController* c = s.controller.Get();
    if (!c) {
      d.Fail(line, "walk " + name + ": the player is gone");
      return StepStatus::Done;
    }
    const Vector3 feet = c->transform().position();
    const Vector3 to = target->transform().position() - feet;
    // Height is ignored: a target on a shelf is reached by standing below it.
    const float distance = std::sqrt(to.x * to.x + to.z * to.z);
    // The clock starts with the first step that has both target and player, not when the script is
    // read.
    if (!s.started) {
      s.started = true;
      s.end = Time::time + static_cast<double>(seconds);
      s.lastProgress = Time::time;
      s.best = distance;
    }
    // Comes before the blocked and time checks, so arriving on the last permitted frame counts. A
    // walk that begins close enough ends without a push.
    if (distance <= BotWalk::ARRIVED) {
      s.Stop();
      return StepStatus::Done;
    }
    if (!c->ControlsActive()) {
      s.Stop();
      LogInfo("walk ", name, ": the player's controls were switched off ", Metres(distance), " m short");
      return StepStatus::Done;
    }
    // Only a gain larger than PROGRESS over the best distance counts, so trembling against a wall
    // does not restart the blocked timer. Slow gains still add up, because `best` stays put until
    // then.
    if (distance < s.best - BotWalk::PROGRESS) {
      s.best = distance;
      s.lastProgress = Time::time;
    }
    const std::string at = "(" + Metres(feet.x) + ", " + Metres(feet.y) + ", " + Metres(feet.z) + ")";
    // The small tolerance absorbs rounding in the summed frame times, so the limit falls on the
    // intended frame. Time spent turning on the spot counts as well.
    if (Time::time - s.lastProgress >= static_cast<double>(BotWalk::BLOCKED_AFTER) - 1e-6) {
      s.Stop();
      d.Fail(line, "walk " + name + ": blocked at " + at + ", " + Metres(distance) + " m short");
      return StepStatus::Done;
    }
    if (Time::time + 1e-6 >= s.end) {
      s.Stop();
      d.Fail(line, "walk " + name + ": out of time after " + Metres(seconds) + " s at " + at + ", " +
                       Metres(distance) + " m short");
      return StepStatus::Done;
    }
    float error = 0;
    // Aimed afresh each frame. `error` is the angle before this turn, so a large one centres the
    // stick and the body turns in place first.
    TurnToward(*c, target->transform().position(), error);
    if (std::fabs(error) > AIMED_DEGREES) {
      s.Push(Vector2::Zero());
    } else {
      // Full push from 0.8 m outward, then in proportion: 0.4 m gives 0.5.
      s.Push({0.0f, std::clamp(distance / SLOW_WITHIN, MIN_PUSH, 1.0f)});
    }
    return StepStatus::Running;
  };
}

// Takes two calls: the first asks for the turn, the second finishes, so later script lines meet a
// body that has already turned.
Result<StepFn> BuildFace(const ScriptLine& line) {
  if (line.words.size() != 2) return Failure{"face NAME"};
  const std::string name = line.words[1];
  auto turned = std::make_shared<bool>(false);
  return [line, name, turned](ScriptDriver& d) {
    if (*turned) return StepStatus::Done;
    GameObject* target = d.FindNamed(name);
    FirstPersonController* c = FindLive<FirstPersonController>();
    float error = 0;
    if (!target) {
      d.Fail(line, "face " + name + ": no object named " + name);
    } else if (!c || !c->ControlsActive()) {
      d.Fail(line, "face " + name + ": no first-person controller with its controls on");
    } else if (!TurnToward(*c, target->transform().position(), error)) {
      d.Fail(line, "face " + name + ": the controller's xSensitivity is 0");
    } else {
      *turned = true;
      return StepStatus::Running;  // the turn is made in this frame's physics step
    }
    return StepStatus::Done;
  };
}

// Matches by base class, so any kind of puzzle will do; with several on one object the first in
// component order is used.
PuzzleBase* PuzzleOn(GameObject& object) {
  for (const auto& component : object.components())
    if (auto* puzzle = dynamic_cast<PuzzleBase*>(component.get())) return puzzle;
  return nullptr;
}

// Taps the middle of the puzzle's display over two calls, touch down and then up at the same
// point. `pressed` is empty until the touch is down and then holds that point.
Result<StepFn> BuildEnter(const ScriptLine& line) {
  if (line.words.size() != 2) return Failure{"enter NAME (an object with a puzzle)"};
  const std::string name = line.words[1];
  auto pressed = std::make_shared<std::optional<Vector2>>();
  return [line, name, pressed](ScriptDriver& d) {
    if (pressed->has_value()) {
      Input::InjectTouch(BOT_FINGER, TouchPhase::Ended, pressed->value());
      return StepStatus::Done;
    }
    // Reports the reason and yields Done, so each check below can refuse in a single return.
    auto fail = [&](const std::string& why) {
      d.Fail(line, "enter " + name + ": " + why);
      return StepStatus::Done;
    };
    GameObject* object = d.FindNamed(name);
    if (!object) return fail("no object named " + name);
    PuzzleBase* puzzle = PuzzleOn(*object);
    if (!puzzle) return fail("no puzzle on " + name);
    BoxCollider* display = puzzle->displayCollider.Get();
    if (!display || !display->gameObject().activeInHierarchy()) return fail("the puzzle has no live displayCollider");
    Camera* camera = Camera::main();
    if (!camera) return fail("no main camera");
    const Vector3 centre = display->transform().TransformPoint(display->center);
    const Vector3 p = camera->WorldToScreenPoint(centre);
    // A point behind the camera can still project inside the screen, so its depth is checked too.
    // The far edges are exclusive: on a screen 1280 wide, x = 1280 is outside.
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Input::screenWidth()) ||
        p.y >= static_cast<float>(Input::screenHeight()))
      return fail("the display is not on screen");
    const Vector2 point{p.x, p.y};
    // The display must be the first thing the ray meets; a tap on something in front of it would
    // not be a tap on the puzzle.
    std::optional<RaycastHit> hit = Physics::RaycastFromCamera(*camera, point);
    if (!hit || hit->collider != display)
      return fail("the display is hidden" + (hit && hit->gameObject ? " behind " + hit->gameObject->name : std::string()));
    // Sent only after every check has passed, so a refused enter leaves no finger down.
    Input::InjectTouch(BOT_FINGER, TouchPhase::Began, point);
    *pressed = point;
    return StepStatus::Running;
  };
}

// Sounds started (plays and one-shots) since the last mark, of one clip or
// of any ("*"). The mark is the index of the first event after it, counted
// from the record's start; the record drops its oldest events only past
// NullAudioDevice::MAX_EVENTS, far beyond a scenario.
struct AudioMark {
  std::size_t dropped = 0;  // events before the mark
};

// Builds both forms of the command around the same mark. A count with no mark before it starts
// from the first event.
Result<StepFn> BuildAudio(const ScriptLine& line, const std::shared_ptr<AudioMark>& mark) {
  const auto& w = line.words;
  const std::string usage = "audio mark | audio count CLIP|* OP N";
  if (w.size() == 2 && w[1] == "mark")
    return [line, mark](ScriptDriver& d) {
      NullAudioDevice* device = NullAudioDevice::Installed();
      if (!device) {
        d.Fail(line, "audio: no null audio device (only headless runs have one)");
        return StepStatus::Done;
      }
      mark->dropped = device->Events().size();
      return StepStatus::Done;
    };
  if (w.size() != 5 || w[1] != "count") return Failure{usage};
  // Parsed while the line is built, so "3.5" or a word in place of N is refused before the step
  // ever runs.
  const ojson wanted = ParseScriptValue(w[4]);
  if (!wanted.is_number_integer() && !wanted.is_number_unsigned()) return Failure{usage + " (N a whole number)"};
  const std::string clip = w[2], op = w[3];
  if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=") return Failure{usage};
  return [line, mark, clip, op, wanted](ScriptDriver& d) {
    NullAudioDevice* device = NullAudioDevice::Installed();
    if (!device) {
      d.Fail(line, "audio: no null audio device (only headless runs have one)");
      return StepStatus::Done;
    }
    const auto& events = device->Events();
    int count = 0;
    std::string heard;
    // If the record is now shorter than the mark, min starts the loop at its end and the count is
    // 0.
    for (std::size_t i = std::min(mark->dropped, events.size()); i < events.size(); ++i) {
      const AudioEvent& e = events[i];
      if (e.kind != AudioEventKind::Play && e.kind != AudioEventKind::OneShot) continue;
      if (clip != "*" && e.clip != clip) continue;
      ++count;
      // The names only serve the failure message. The list stops growing at about 200 characters
      // while the count goes on.
      if (heard.size() < 200) heard += (heard.empty() ? "" : ", ") + e.clip;
    }
    std::string why;
    // The count stands on the left: with 3 sounds heard, "audio count * >= 2" tests 3 >= 2.
    if (!CompareJson(ojson(count), op, wanted, why))
      d.Fail(line, "audio count " + clip + ": " + why + (heard.empty() ? "" : " (heard " + heard + ")"));
    return StepStatus::Done;
  };
}

}  // namespace

void RegisterBotCommands(ScriptDriver& driver) {
  driver.RegisterCommand("walk", BuildWalk);
  driver.RegisterCommand("enter", BuildEnter);
  driver.RegisterCommand("face", BuildFace);
  // One mark for each driver, captured by the builder, so a count line sees the mark set by an
  // earlier audio line.
  auto mark = std::make_shared<AudioMark>();
  driver.RegisterCommand("audio", [mark](const ScriptLine& line) { return BuildAudio(line, mark); });
}

}  // namespace tv
