/*
 * Turns tap, drag, touch and screenshot script lines into step functions that inject touches or
 * ask the app for a picture. Each builder checks the words once and returns either a usage failure
 * or a step. A step that returns Running is called again later, so tap and drag keep their
 * progress in shared state between calls. Names are looked up when the step runs, not when the
 * line is read, so an object may appear in between.
 */
#include "app/InputCommands.h"

#include <cmath>
#include <memory>

#include "app/App.h"
#include "app/ScriptDriver.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace tv {
namespace {

// Tap and drag both use this id, and so does "touch down 0 X Y". A finger 0 held down by touch
// would be mixed up with theirs.
constexpr std::int64_t SCRIPT_FINGER = 0;

// Refuses an empty string, trailing text such as "3px", and NaN or infinity. A number too large
// for a float, such as "1e99", overflows to infinity and is refused too.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// Window pixels (top-left origin) -> screen pixels (y up).
Vector2 FromScript(float x, float y) { return {x, static_cast<float>(Input::screenHeight()) - y}; }

}  // namespace

bool ScreenPointOf(ScriptDriver& d, const std::string& name, Vector2& out, std::string& why) {
  GameObject* g = d.FindNamed(name);
  if (!g) {
    why = "no object named " + name;
    return false;
  }
  if (!g->activeInHierarchy()) {
    why = name + " is inactive";
    return false;
  }
  // A UI object is located through its canvas only. When that fails there is no fallback to the
  // main camera, whose projection would not match the canvas.
  if (auto* rect = dynamic_cast<RectTransform*>(&g->transform())) {
    EventSystem* events = EventSystem::Current();
    if (events && events->LocalToScreenPoint(*rect, rect->rect().center(), out)) return true;
    why = name + " is not under a visible canvas";
    return false;
  }
  Camera* cam = Camera::main();
  if (!cam) {
    why = "no main camera to see " + name;
    return false;
  }
  Vector3 p = cam->WorldToScreenPoint(g->transform().position());
  // A point behind the camera can still project to a plausible pixel, so the depth has to be
  // checked before x and y are used.
  if (p.z <= 0) {
    why = name + " is behind the camera";
    return false;
  }
  out = {p.x, p.y};
  return true;
}

namespace {

// A point given either as NAME or as X Y starting at words[i]; advances i.
struct PointArg {
  // An empty name marks a point given as coordinates, in which case `fixed` holds script pixels
  // with y down.
  std::string name;
  Vector2 fixed;
  bool Resolve(ScriptDriver& d, Vector2& out, std::string& why) const {
    if (name.empty()) {
      out = FromScript(fixed.x, fixed.y);
      return true;
    }
    return ScreenPointOf(d, name, out, why);
  }
};

// Two numbers in a row are tried first, then a single word as a name. So "100 200" is a point,
// while "12 Door" reads "12" as a name and leaves "Door" for the next call. i stays put when no
// words are left.
bool ReadPoint(const std::vector<std::string>& w, size_t& i, PointArg& p) {
  float x, y;
  if (i + 1 < w.size() && ParseFloat(w[i], x) && ParseFloat(w[i + 1], y)) {
    p.fixed = {x, y};
    i += 2;
    return true;
  }
  if (i < w.size()) {
    p.name = w[i++];
    return true;
  }
  return false;
}

Result<StepFn> BuildTap(const ScriptLine& line) {
  size_t i = 1;
  PointArg p;
  if (!ReadPoint(line.words, i, p) || i != line.words.size()) return Failure{"tap NAME | tap X Y"};
  // Shared pointers, because the step's captures are const and copies of the step must see the
  // same stage. Keeping the point also makes the release land where the press did, even if the
  // object has moved since.
  auto pressed = std::make_shared<Vector2>();
  auto stage = std::make_shared<int>(0);
  return [line, p, pressed, stage](ScriptDriver& d) {
    if (*stage == 0) {
      std::string why;
      if (!p.Resolve(d, *pressed, why)) {
        d.Fail(line, "cannot tap: " + why);
        return StepStatus::Done;
      }
      Input::InjectTouch(SCRIPT_FINGER, TouchPhase::Began, *pressed);
      *stage = 1;
      return StepStatus::Running;
    }
    Input::InjectTouch(SCRIPT_FINGER, TouchPhase::Ended, *pressed);
    return StepStatus::Done;
  };
}

Result<StepFn> BuildDrag(const ScriptLine& line) {
  size_t i = 1;
  PointArg a, b;
  float seconds = 0.3f;
  // "by DX DY": the end is the start moved by script pixels (y down, so a negative DY is upward).
  bool relative = false;
  Vector2 by;
  bool ok = ReadPoint(line.words, i, a);
  if (ok && i < line.words.size() && line.words[i] == "by") {
    relative = true;
    // For "drag Knob by 0 -40 0.5", i is 2 at "by", the offsets are words 3 and 4, and i moves to
    // 5, the duration. When words are missing i still moves on, but ok is already false and the
    // reads below are skipped.
    ok = i + 2 < line.words.size() && ParseFloat(line.words[i + 1], by.x) && ParseFloat(line.words[i + 2], by.y);
    i += 3;
  } else {
    ok = ok && ReadPoint(line.words, i, b);
  }
  if (ok && i < line.words.size()) ok = ParseFloat(line.words[i++], seconds) && seconds >= 0;
  if (!ok || i != line.words.size())
    return Failure{"drag NAME NAME [SECONDS] | drag X1 Y1 X2 Y2 [SECONDS] | drag NAME|X Y by DX DY [SECONDS]"};
  struct State {
    int stage = 0;
    Vector2 from, to;
    double start = 0;
  };
  auto st = std::make_shared<State>();
  return [line, a, b, relative, by, seconds, st](ScriptDriver& d) {
    if (st->stage == 0) {
      std::string why;
      if (!a.Resolve(d, st->from, why) || (!relative && !b.Resolve(d, st->to, why))) {
        d.Fail(line, "cannot drag: " + why);
        return StepStatus::Done;
      }
      // Script y runs down and screen y runs up, hence the sign change: DY -40 from a start at y
      // 300 ends at y 340.
      if (relative) st->to = st->from + Vector2{by.x, -by.y};
      Input::InjectTouch(SCRIPT_FINGER, TouchPhase::Began, st->from);
      st->start = Time::time;
      st->stage = 1;
      return StepStatus::Running;
    }
    if (st->stage == 1) {
      // The position follows game time, not a count of frames: 0.15 s into a 0.3 s drag, t is 0.5.
      // A duration of 0 goes straight to the end and avoids dividing by zero.
      float t = seconds > 0 ? static_cast<float>((Time::time - st->start) / seconds) : 1.0f;
      if (t > 1) t = 1;
      Input::InjectTouch(SCRIPT_FINGER, TouchPhase::Moved, Vector2::LerpUnclamped(st->from, st->to, t));
      // The last Moved lands exactly on the end point, and the release waits for the next call, so
      // the drag is seen at its target before the finger lifts.
      if (t >= 1) st->stage = 2;
      return StepStatus::Running;
    }
    Input::InjectTouch(SCRIPT_FINGER, TouchPhase::Ended, st->to);
    return StepStatus::Done;
  };
}

Result<StepFn> BuildTouch(const ScriptLine& line) {
  const auto& w = line.words;
  float finger, x, y;
  // The finger is parsed as a float and then must be whole and not negative, so "1.5" and "-1" are
  // refused.
  if (w.size() != 5 || (w[1] != "down" && w[1] != "move" && w[1] != "up") || !ParseFloat(w[2], finger) ||
      finger < 0 || finger != std::floor(finger) || !ParseFloat(w[3], x) || !ParseFloat(w[4], y))
    return Failure{"touch down|move|up FINGER X Y"};
  TouchPhase phase = w[1] == "down" ? TouchPhase::Began : w[1] == "move" ? TouchPhase::Moved : TouchPhase::Ended;
  auto id = static_cast<std::int64_t>(finger);
  // Injects a single event and is done. Nothing here lifts the finger later, so a script has to
  // pair its own "down" with an "up" at the same finger number.
  return [phase, id, x, y](ScriptDriver&) {
    Input::InjectTouch(id, phase, FromScript(x, y));
    return StepStatus::Done;
  };
}

}  // namespace

void RegisterInputCommands(App& app, ScriptDriver& driver) {
  driver.RegisterCommand("tap", BuildTap);
  driver.RegisterCommand("drag", BuildDrag);
  driver.RegisterCommand("touch", BuildTouch);
  // The screenshot command keeps this pointer, so the app must outlive the commands registered
  // with the driver.
  App* a = &app;
  driver.RegisterCommand("screenshot", [a](const ScriptLine& line) -> Result<StepFn> {
    if (line.words.size() != 2 || line.words[1].find('/') != std::string::npos || line.words[1].empty())
      return Failure{"screenshot NAME (a file name without folders)"};
    std::string name = line.words[1];
    return [a, name](ScriptDriver&) {
      a->RequestScreenshot(name);
      return StepStatus::Done;
    };
  });
}

}  // namespace tv
