/*
 * Tracks which pointers are over a control and which went down on it, and turns that into a tint
 * for its graphic. The pointer handlers only edit the two id lists and call ApplyTint, which works
 * the state out afresh through currentState, so no stored state can go stale.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/ui/CanvasGroup.h"

namespace tv {

namespace {
// Keeps each id at most once, so a repeated enter or down adds nothing.
void Add(std::vector<std::int64_t>& v, std::int64_t id) {
  if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
}
void Remove(std::vector<std::int64_t>& v, std::int64_t id) { std::erase(v, id); }
}  // namespace

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && EffectiveGroupState(transform()).interactable;
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject().GetComponent<Graphic>();
}

SelectionState Selectable::currentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // A press counts only while the same pointer is also inside: if pointer 1 went down and slid off
  // while pointer 2 hovers, the state is Highlighted.
  for (std::int64_t id : _pressing)
    if (std::find(_inside.begin(), _inside.end(), id) != _inside.end()) return SelectionState::Pressed;
  if (!_inside.empty()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyTint() {
  Graphic* g = target();
  if (!g) return;
  switch (currentState()) {
    case SelectionState::Normal: g->SetTint(normalColor); break;
    case SelectionState::Highlighted: g->SetTint(highlightedColor); break;
    case SelectionState::Pressed: g->SetTint(pressedColor); break;
    case SelectionState::Disabled: g->SetTint(disabledColor); break;
  }
}

void Selectable::OnDisable() {
  // Dropped so that enabling again does not start from pointers that have left or been released
  // meanwhile.
  _inside.clear();
  _pressing.clear();
  ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
  Add(_inside, e.pointerId);
  ApplyTint();
}
void Selectable::OnPointerExit(const PointerEventData& e) {
  Remove(_inside, e.pointerId);
  ApplyTint();
}
void Selectable::OnPointerDown(const PointerEventData& e) {
  Add(_pressing, e.pointerId);
  ApplyTint();
}
void Selectable::OnPointerUp(const PointerEventData& e) {
  Remove(_pressing, e.pointerId);
  ApplyTint();
}

}  // namespace tv
