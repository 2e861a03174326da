/*
 * Adds the script command "sdl", which pushes mouse, finger and focus events into SDL itself. The
 * line is checked and its target read when the script is loaded, while the position of a named
 * object is worked out only when the step runs. Each step pushes at most one event and is done in
 * the same call, so a press and its release are separate script lines. Problems at run time go to
 * the driver as failures and do not stop the script.
 */
#include "app/SdlInputCommands.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/InputCommands.h"
#include "app/ScriptDriver.h"
#include "platform/backend/sdl2_gles3/SdlEventInjection.h"
#include "platform/render/Window.h"

namespace tv {
namespace {

// The whole word must be a finite number. ReadTarget relies on this to tell coordinates from
// names.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

struct Target {
  std::string name;
  float x = 0, y = 0;  // window units; an offset when `name` is set
};

// X Y, or NAME [DX DY], from words[first] to the end.
bool ReadTarget(const std::vector<std::string>& w, std::size_t first, Target& t) {
  // Unsigned subtraction: the caller must make sure that "first" is not past the end, which the
  // size checks in BuildSdlStep do.
  const std::size_t n = w.size() - first;
  float a = 0, b = 0;
  if (n == 2 && ParseFloat(w[first], a) && ParseFloat(w[first + 1], b)) {
    t.x = a;
    t.y = b;
    return true;
  }
  if (n != 1 && n != 3) return false;
  // A numeric first word is never a name here, so "10 20 30" is refused, and an object called "42"
  // cannot be a target.
  if (ParseFloat(w[first], a)) return false;
  t.name = w[first];
  if (n == 3) return ParseFloat(w[first + 1], t.x) && ParseFloat(w[first + 2], t.y);
  return true;
}

bool ReadPhase(const std::string& word, InjectedPhase& phase) {
  if (word == "down") phase = InjectedPhase::Down;
  else if (word == "move") phase = InjectedPhase::Move;
  else if (word == "up") phase = InjectedPhase::Up;
  else return false;
  return true;
}

// The target in window units (origin top-left).
bool Resolve(App& app, ScriptDriver& d, const Target& t, PointF& out, std::string& why) {
  // Called only after the step has checked that there is a window, since Metrics is read through
  // it without a test.
  if (t.name.empty()) {
    out = {t.x, t.y};
    return true;
  }
  Vector2 screen;
  if (!ScreenPointOf(d, t.name, screen, why)) return false;
  const DisplayMetrics m = app.window()->Metrics();
  // Flips y, as the screen point counts from the bottom: with a drawable height of 720, y = 100
  // becomes 620 from the top. The offset is added after the conversion, so it is in window units
  // and a positive DY moves down.
  const PointF window = m.DrawableToWindow({screen.x, static_cast<float>(m.drawableHeight) - screen.y});
  out = {window.x + t.x, window.y + t.y};
  return true;
}

Result<StepFn> BuildSdlStep(App& app, const ScriptLine& line) {
  const auto& w = line.words;
  const std::string usage =
      "sdl mouse down|up|move TARGET | sdl finger down|move|up ID TARGET | sdl focus lost|gained "
      "(TARGET: X Y or NAME [DX DY])";
  const std::string what = w.size() >= 2 ? w[1] : std::string();
  InjectedPhase phase = InjectedPhase::Down;
  Target target;
  float id = 0;
  bool ok = false;
  if (what == "mouse") ok = w.size() >= 4 && ReadPhase(w[2], phase) && ReadTarget(w, 3, target);
  if (what == "finger")
    ok = w.size() >= 5 && ReadPhase(w[2], phase) && ParseFloat(w[3], id) && id >= 0 && id == std::floor(id) &&
         ReadTarget(w, 4, target);
  if (what == "focus") ok = w.size() == 3 && (w[2] == "lost" || w[2] == "gained");
  // An unknown kind, a wrong word count and a bad number all end here with the same usage text,
  // which rejects the script at load time.
  if (!ok) return Failure{usage};
  App* a = &app;
  const bool gained = what == "focus" && w[2] == "gained";
  const auto finger = static_cast<std::int64_t>(id);
  return StepFn([a, line, what, phase, target, finger, gained](ScriptDriver& d) {
    // Tested when the step runs, so a script with sdl lines still loads in a run without a window;
    // each such step then records a failure.
    if (!a->window() || !a->window()->HasGlContext()) {
      d.Fail(line, "sdl steps need a window (a run without --headless, with a display)");
      return StepStatus::Done;
    }
    std::string why;
    bool pushed = false;
    if (what == "focus") {
      pushed = PushSdlFocus(gained, why);
    } else {
      PointF p;
      if (!Resolve(*a, d, target, p, why)) {
        d.Fail(line, "cannot point: " + why);
        return StepStatus::Done;
      }
      if (what == "mouse") {
        pushed = PushSdlMouse(phase, 1, p.x, p.y, why);
      } else {
        const DisplayMetrics m = a->window()->Metrics();
        // SDL gives finger positions as fractions of the window: x = 200 in a window 800 wide
        // becomes 0.25. The test avoids a division by zero.
        const float nx = m.windowWidth > 0 ? p.x / static_cast<float>(m.windowWidth) : 0.0f;
        const float ny = m.windowHeight > 0 ? p.y / static_cast<float>(m.windowHeight) : 0.0f;
        pushed = PushSdlFinger(phase, finger, nx, ny, why);
      }
    }
    if (!pushed) d.Fail(line, "SDL did not take the event: " + why);
    return StepStatus::Done;
  });
}

}  // namespace

// Must run before the script is loaded, and the app must outlive the driver's steps, which keep a
// plain pointer to it.
void RegisterSdlInputCommands(App& app, ScriptDriver& driver) {
  App* a = &app;
  driver.RegisterCommand("sdl", [a](const ScriptLine& line) { return BuildSdlStep(*a, line); });
}

}  // namespace tv
