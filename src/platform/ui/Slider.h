#pragma once
// Slider: a value between minValue and maxValue, set by code or by pressing
// and dragging on the slider.
//
// The value is always kept inside [minValue, maxValue] (the two are used in
// order even if swapped; wholeNumbers rounds it). NaN is refused with a log
// line and changes nothing. onValueChanged(value) is raised only when the
// stored value really changes — also when it is set from code (SetValue,
// SetNormalizedValue, or a new min/max that clamps it); SetValueWithoutNotify
// never raises it.
// Visuals: fillRect's anchors cover the filled part of its parent, the
// handleRect's anchors sit at the value (both optional), along `direction`.
// Pointer: pressing on the track jumps the value to the press; pressing on the
// handle keeps the grab offset; dragging moves it. The track is the handle's
// parent rect (else the fill's parent, else the slider's own rect).
#include "platform/engine/Bindings.h"
#include "platform/ui/Selectable.h"

namespace tv {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace tv

TV_ENUM_NAMES(tv::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

namespace tv {

class Slider : public Selectable, public IDragHandler {
  TV_COMPONENT(Slider)
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;
  BoundEvent<float> onValueChanged;

  float minValue() const { return _minValue; }
  float maxValue() const { return _maxValue; }
  float value() const { return _value; }
  float normalizedValue() const;
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetNormalizedValue(float n);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

  static void Reflect(Reflector<Slider>& r) {
    r.Inherit<Selectable>()
        .Field("minValue", &Slider::_minValue)
        .Field("maxValue", &Slider::_maxValue)
        .Field("value", &Slider::_value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
  }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  RectTransform* Track() const;
  bool PointerToNormalized(const PointerEventData& e, float& out) const;

  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  float _value = 0.0f;
  float _grabOffset = 0.0f;  // along the track, in normalised units
};

}  // namespace tv
