/*
 * Registers a script command whose step is called repeatedly until it returns Done, keeping its
 * progress in a SlotsState between calls. The first call turns the displayed digits into a list of
 * one-position drags. The list is then played as one injected finger, going through press, move,
 * release and rest for a drag before taking the next. The puzzle is found by name anew on each
 * call, and a problem ends the step through ScriptDriver::Fail.
 */
#include "app/SlotsCommands.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptDriver.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/PuzzleSlots.h"
#include "puzzles/PuzzleSlotsHint.h"

namespace tv {
namespace {

constexpr std::int64_t SLOTS_FINGER = 0;
constexpr const char* FIGURE_PREFIX = "Digit";

// The number must use up the whole word, so "0.2s" is refused, as are "nan", "inf" and negative
// values; 0 is accepted. `out` is written even when the result is false.
bool ParseSeconds(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

// The digit a mount shows: its active child named "Digit<d>"; 0 when none.
int DigitOnMount(const GameObject* mount) {
  if (!mount) return 0;
  for (size_t i = 0; i < mount->transform().childCount(); ++i) {
    const GameObject& figure = mount->transform().GetChild(i)->gameObject();
    if (!figure.activeInHierarchy() || figure.name.rfind(FIGURE_PREFIX, 0) != 0) continue;
    const std::string rest = figure.name.substr(std::char_traits<char>::length(FIGURE_PREFIX));
    // Exactly one character may follow the prefix: "Digit7" gives 7, while "Digit9" and "Digit12"
    // are passed over and the search goes on.
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '8') return rest[0] - '0';
  }
  return 0;
}

// The code as the first display shows it, or empty with `why`.
std::string ReadDisplay(const PuzzleSlots& puzzle, std::string& why) {
  const PuzzleSlotsHint* hint = puzzle.hints.empty() ? nullptr : puzzle.hints[0].Get();
  if (!hint) {
    why = "the puzzle has no code display";
    return {};
  }
  std::string code;
  for (int i = 0; i < PuzzleSlotsHint::DIGITS; ++i) {
    // A `parents` list that is too short yields a null mount, which DigitOnMount turns into 0, so
    // it fails like a mount without a figure.
    const GameObject* mount = i < static_cast<int>(hint->parents.size()) ? hint->parents[static_cast<size_t>(i)].Get()
                                                                          : nullptr;
    const int digit = DigitOnMount(mount);
    if (digit == 0) {
      why = "the code display shows no digit at place " + std::to_string(i + 1);
      return {};
    }
    code += static_cast<char>('0' + digit);
  }
  return code;
}

struct Drag {
  int wheel;
  float dy;  // screen pixels, y up
};

struct SlotsState {
  std::vector<Drag> drags;
  size_t next = 0;
  int stage = 0;  // 0 press, 1 moving, 2 release, 3 rest
  Vector2 from, to;
  double start = 0;
  // Not the same as `drags` being filled: a code of all 1s is planned yet needs no drags.
  bool planned = false;
};

bool StripOnScreen(const PuzzleSlots& puzzle, int wheel, Vector2& out) {
  const GameObject* touch = puzzle.slots[static_cast<size_t>(wheel)].myTouch.Get();
  auto* rect = touch ? dynamic_cast<RectTransform*>(&touch->transform()) : nullptr;
  EventSystem* events = EventSystem::Current();
  return rect && events && events->LocalToScreenPoint(*rect, rect->rect().center(), out);
}

Result<StepFn> BuildSlots(const ScriptLine& line) {
  const auto& w = line.words;
  float seconds = BotSlots::DEFAULT_SECONDS;
  if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !ParseSeconds(w[2], seconds)))
    return Failure{"slots PUZZLE [SECONDS]"};
  const std::string name = w[1];
  auto st = std::make_shared<SlotsState>();
  return [line, name, seconds, st](ScriptDriver& d) {
    GameObject* object = d.FindNamed(name);
    PuzzleSlots* puzzle = object ? object->GetComponent<PuzzleSlots>() : nullptr;
    if (!st->planned) {
      std::string why;
      if (!puzzle) why = "no slots puzzle named " + name;
      else if (!puzzle->IsActive() || puzzle->isPanning) why = "the puzzle is not entered";
      else if (puzzle->slots.size() != PuzzleSlotsHint::DIGITS) why = "the puzzle has no four wheels";
      // ReadDisplay runs only while `why` is empty, which also means `puzzle` is not null here.
      const std::string code = why.empty() ? ReadDisplay(*puzzle, why) : std::string();
      if (!why.empty()) {
        d.Fail(line, "slots " + name + ": " + why);
        return StepStatus::Done;
      }
      LogInfo("slots ", name, ": the display reads ", code);
      for (int wheel = 0; wheel < PuzzleSlotsHint::DIGITS; ++wheel) {
        const int digit = code[static_cast<size_t>(wheel)] - '0';
        // Down from position 0 reaches 8 and 7 through position 10 sooner.
        const bool up = digit <= 6;
        // The counts start from digit 1: 4 takes 3 drags up, 7 takes 11 - 7 = 4 down (10, 9, 8,
        // 7). For 6 both ways take 5, and up is chosen. The wheel's present position is not read,
        // so the wheels must still stand at their start.
        const int steps = up ? digit - 1 : 11 - digit;
        for (int i = 0; i < steps; ++i)
          st->drags.push_back({wheel, up ? BotSlots::PIXELS_PER_DIGIT : -BotSlots::PIXELS_PER_DIGIT});
      }
      st->planned = true;
    }
    if (st->next >= st->drags.size()) return StepStatus::Done;
    if (!puzzle) {
      d.Fail(line, "slots " + name + ": the puzzle is gone");
      return StepStatus::Done;
    }
    const Drag& drag = st->drags[st->next];
    switch (st->stage) {
      case 0:
        // Measured again for each drag, so a strip that has moved since the last one is still
        // pressed at its centre.
        if (!StripOnScreen(*puzzle, drag.wheel, st->from)) {
          d.Fail(line, "slots " + name + ": wheel " + std::to_string(drag.wheel + 1) + " is not on screen");
          return StepStatus::Done;
        }
        st->to = st->from + Vector2{0, drag.dy};
        Input::InjectTouch(SLOTS_FINGER, TouchPhase::Began, st->from);
        st->start = Time::time;
        st->stage = 1;
        return StepStatus::Running;
      case 1: {
        // After 0.05 s of 0.2 s, t is 0.25 and the finger has gone 20 of 80 px. SECONDS of 0 skips
        // the division and arrives in one move.
        float t = seconds > 0 ? static_cast<float>((Time::time - st->start) / seconds) : 1.0f;
        if (t > 1) t = 1;
        Input::InjectTouch(SLOTS_FINGER, TouchPhase::Moved, Vector2::LerpUnclamped(st->from, st->to, t));
        // The release waits for the next call, after a move that reached `to`, so the drag covers
        // its full length before the finger lifts.
        if (t >= 1) st->stage = 2;
        return StepStatus::Running;
      }
      case 2:
        Input::InjectTouch(SLOTS_FINGER, TouchPhase::Ended, st->to);
        st->start = Time::time;
        st->stage = 3;
        return StepStatus::Running;
      default:
        if (Time::time - st->start < BotSlots::REST_SECONDS) return StepStatus::Running;
        st->stage = 0;
        ++st->next;
        return st->next >= st->drags.size() ? StepStatus::Done : StepStatus::Running;
    }
  };
}

}  // namespace

void RegisterSlotsCommands(ScriptDriver& driver) { driver.RegisterCommand("slots", BuildSlots); }

}  // namespace tv
