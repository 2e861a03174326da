/*
 * Checks level data for the stone-button puzzle, the wheel puzzle and the code display, and adds
 * an entry to the report for each defect found. RegisterStonesContentRules ties a check to a
 * component's type name, and the check casts the component it receives to that same type, so name
 * and cast have to stay paired. The checks only read the component; their results go to the
 * report.
 */
#include "puzzles/StonesContentRules.h"

#include <string>

#include "platform/engine/Bindings.h"
#include "platform/engine/ContentRules.h"
#include "puzzles/PuzzleButtons.h"
#include "puzzles/PuzzleSlots.h"
#include "puzzles/PuzzleSlotsHint.h"

namespace tv {

namespace {

// The stone's control calls StoneButtonPressed(id) on its own puzzle.
bool BoundToItsId(const StoneButton& stone, int id, const PuzzleButtons& puzzle) {
  const Button* button = stone.myButton.Get();
  if (!button) return false;
  // One matching call is enough, whatever else the button calls. The argument must be of kind Int,
  // so the right number bound as another kind does not count.
  for (const PersistentCall& call : button->onClick.persistentCalls)
    if (call.method == "StoneButtonPressed" && call.target.Get() == &puzzle && call.arg.kind == ArgKind::Int &&
        call.arg.i == id)
      return true;
  return false;
}

void CheckButtons(const Component& c, ContentReport& report) {
  const auto& p = static_cast<const PuzzleButtons&>(c);
  if (p.code.size() < p.buttons.size())
    report.Add(c, "code", "code-covers-buttons",
               std::to_string(p.code.size()) + " entries for " + std::to_string(p.buttons.size()) + " buttons");
  bool anyPressed = false;
  // Entries past the last button have no stone, so they are left out: with 2 buttons, a code of
  // false, false, true counts as having no press.
  for (size_t i = 0; i < p.code.size() && i < p.buttons.size(); ++i) anyPressed = anyPressed || p.code[i];
  if (!anyPressed)
    report.Add(c, "code", "code-has-press", "no button is pressed in the code; the puzzle would be solved untouched");
  for (size_t i = 0; i < p.buttons.size(); ++i) {
    const StoneButton& stone = p.buttons[i];
    const std::string field = "buttons/" + std::to_string(i);
    if (!stone.myTransform)
      report.Add(c, field + "/myTransform", "stone-parts", "not set");
    else if (!stone.myTransform->GetComponent<MeshRenderer>())
      report.Add(c, field + "/myTransform", "stone-parts", "'" + stone.myTransform->name + "' has no MeshRenderer");
    // Ids count from 1 while field paths count from 0: buttons/0 has to call
    // StoneButtonPressed(1).
    if (!BoundToItsId(stone, static_cast<int>(i) + 1, p))
      report.Add(c, field + "/myButton", "stone-parts",
                 "must be a Button whose click calls StoneButtonPressed(" + std::to_string(i + 1) + ") on this puzzle");
  }
}

void CheckSlots(const Component& c, ContentReport& report) {
  const auto& p = static_cast<const PuzzleSlots&>(c);
  if (p.slots.size() != PuzzleSlots::WHEELS)
    report.Add(c, "slots", "four-wheels", std::to_string(p.slots.size()) + " wheels; the puzzle needs 4");
  for (size_t i = 0; i < p.slots.size(); ++i) {
    const std::string field = "slots/" + std::to_string(i);
    if (!p.slots[i].myTransform) report.Add(c, field + "/myTransform", "four-wheels", "not set");
    if (!p.slots[i].myTouch) report.Add(c, field + "/myTouch", "four-wheels", "not set");
  }
  if (!p.code.empty()) report.Add(c, "code", "code-made-at-start", "the code is made at every level start, not level data");
  for (size_t i = 0; i < p.hints.size(); ++i)
    if (!p.hints[i]) report.Add(c, "hints/" + std::to_string(i), "hint-complete", "not set");
}

void CheckHint(const Component& c, ContentReport& report) {
  // MissingParts joins its findings into one string, so a display with several gaps gives a single
  // entry, filed with an empty field name.
  const std::string missing = static_cast<const PuzzleSlotsHint&>(c).MissingParts();
  if (!missing.empty()) report.Add(c, "", "hint-complete", missing);
}

}  // namespace

void RegisterStonesContentRules() {
  ContentRuleRegistry& rules = ContentRuleRegistry::Get();
  rules.Register(std::string(PuzzleButtons::kTypeName), "stones", CheckButtons);
  rules.Register(std::string(PuzzleSlots::kTypeName), "wheels", CheckSlots);
  rules.Register(std::string(PuzzleSlotsHint::kTypeName), "hint", CheckHint);
}

}  // namespace tv
