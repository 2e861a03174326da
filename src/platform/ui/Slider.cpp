/*
 * Holds a number within a range, shows it through anchors and maps pointer positions back to it.
 * Code setters and drags change the value through Set, which refuses NaN, clamps, stores, redraws
 * and notifies, in that order; Awake and OnEnable clamp directly and raise no event. Drawing and
 * input share normalised units, 0 at minValue and 1 at maxValue, and direction matters only in
 * those two steps.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/math/Scalar.h"
#include "platform/ui/EventSystem.h"

namespace tv {

float Slider::Clamped(float v) const {
  const float lo = std::fmin(_minValue, _maxValue), hi = std::fmax(_minValue, _maxValue);
  float c = Clamp(v, lo, hi);
  // Rounding can leave the range, hence the second clamp: in 0..2.5, 2.5 rounds to 3 and comes
  // back as 2.5, which is not whole.
  if (wholeNumbers) c = Clamp(std::round(c), lo, hi);
  return c;
}

float Slider::normalizedValue() const {
  if (_maxValue == _minValue) return 0.0f;
  // Swapped bounds still work, as both differences change sign: min 10, max 0 and value 2.5 give
  // -7.5 / -10 = 0.75.
  return Clamp01((_value - _minValue) / (_maxValue - _minValue));
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) {
    LogWarning("UI: slider '", gameObject().name, "' refused NaN; its value stays ", _value);
    return;
  }
  const float c = Clamped(v);
  if (c == _value) return;
  // Stored and drawn before the event, so a listener reads the new value, and one that sets the
  // same value again stops at the test above.
  _value = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetNormalizedValue(float n) {
  if (std::isnan(n)) {
    Set(n, true);
    return;
  }
  Set(LerpUnclamped(_minValue, _maxValue, Clamp01(n)), true);
}

void Slider::SetMinValue(float v) {
  if (!std::isfinite(v)) {
    LogWarning("UI: slider '", gameObject().name, "' refused a non-finite minimum");
    return;
  }
  _minValue = v;
  Set(_value, true);
  // Set returns early when the value is unchanged, yet its position moves: 5 in 0..10 sits at 0.5,
  // but at about 0.17 once the minimum is 4.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v)) {
    LogWarning("UI: slider '", gameObject().name, "' refused a non-finite maximum");
    return;
  }
  _maxValue = v;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::Awake() {
  // Scene data may hold a value outside the range: clamp it quietly.
  _value = Clamped(_value);
}

void Slider::OnEnable() {
  _value = Clamped(_value);
  UpdateVisuals();
  Selectable::OnEnable();
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  auto setAnchors = [](RectTransform& rt, Vector2 mn, Vector2 mx) {
    if (rt.anchorMin().x != mn.x || rt.anchorMin().y != mn.y) rt.SetAnchorMin(mn);
    if (rt.anchorMax().x != mx.x || rt.anchorMax().y != mx.y) rt.SetAnchorMax(mx);
  };
  if (RectTransform* fill = fillRect.Get()) {
    // At n = 0.3 a reversed fill spans 0.7..1 with the handle at 0.7; otherwise the fill is 0..0.3
    // and the handle at 0.3.
    const float a = reversed ? 1.0f - n : 0.0f, b = reversed ? 1.0f : n;
    if (horizontal)
      setAnchors(*fill, {a, 0}, {b, 1});
    else
      setAnchors(*fill, {0, a}, {1, b});
  }
  if (RectTransform* handle = handleRect.Get()) {
    const float p = reversed ? 1.0f - n : n;
    if (horizontal)
      setAnchors(*handle, {p, 0}, {p, 1});
    else
      setAnchors(*handle, {0, p}, {1, p});
  }
}

RectTransform* Slider::Track() const {
  if (RectTransform* h = handleRect.Get())
    if (auto* p = dynamic_cast<RectTransform*>(h->parent())) return p;
  if (RectTransform* f = fillRect.Get())
    if (auto* p = dynamic_cast<RectTransform*>(f->parent())) return p;
  return dynamic_cast<RectTransform*>(&transform());
}

bool Slider::PointerToNormalized(const PointerEventData& e, float& out) const {
  RectTransform* track = Track();
  EventSystem* es = EventSystem::Current();
  if (!track || !es) return false;
  Vector2 local;
  if (!es->ScreenPointToLocal(*track, e.position, local)) return false;
  const UIRect r = track->rect();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const float len = horizontal ? r.width : r.height;
  if (!(len > 0)) return false;
  // Left unclamped, so a pointer beyond the track gives less than 0 or more than 1, and OnDrag can
  // subtract the grab offset before SetNormalizedValue clamps.
  float n = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1.0f - n;
  out = n;
  return true;
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  _grabOffset = 0.0f;
  float n;
  if (!PointerToNormalized(e, n)) return;
  GameObject* pressed = e.pressedObject.Get();
  RectTransform* handle = handleRect.Get();
  if (pressed && handle && (&pressed->transform() == handle || pressed->transform().IsChildOf(*handle))) {
    // Grabbing at 0.53 with the value at 0.5 stores 0.03; dragging to 0.73 then sets 0.7, so the
    // handle does not jump to the pointer.
    _grabOffset = n - normalizedValue();
    return;
  }
  SetNormalizedValue(n);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (!IsInteractable()) return;
  float n;
  if (PointerToNormalized(e, n)) SetNormalizedValue(n - _grabOffset);
}

}  // namespace tv
