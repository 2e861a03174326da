#pragma once
// DemoProbe: makes UI input visible in fixture and demo scenes, so scenario
// scripts (and a person looking at a screenshot) can tell a click or a value
// change arrived. Bind a button's onClick to "OnClick" and a slider's
// onValueChanged (dynamic) to "OnValue".
//   OnClick:  counts `clicks` and writes "Clicked N" into `label` (if set);
//   OnValue:  stores `value` and sets `fill`'s fill amount (if set; the image
//             clamps it to 0..1 and refuses NaN).
// A label or image that was destroyed is skipped silently: the counters stay
// the record. Main thread only, like every component.
#include "platform/engine/Reflection.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace tv {

class DemoProbe : public Component {
  TV_COMPONENT(DemoProbe)
 public:
  Ref<Text> label;
  Ref<UIImage> fill;
  int clicks = 0;
  float value = 0.0f;

  void OnClick();
  void OnValue(float v);

  static void Reflect(Reflector<DemoProbe>& r) {
    r.Field("label", &DemoProbe::label)
        .Field("fill", &DemoProbe::fill)
        .Field("clicks", &DemoProbe::clicks)
        .Field("value", &DemoProbe::value)
        .Method("OnClick", &DemoProbe::OnClick)
        .Method("OnValue", &DemoProbe::OnValue);
  }
};

}  // namespace tv
