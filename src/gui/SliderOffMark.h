#pragma once
// SliderOffMark: shows `mark` (a strike over a channel's speaker) while
// `slider` is at or below the volume that turns the channel off
// (GameSettings::MIN_VOLUME_EPSILON), and hides it above. Follows the slider
// every frame, whoever moved it (a drag, the record's value at the panel's
// opening), before the frame is drawn; touches the mark only when the state
// flips. Lives on the
// speaker beside the slider; an unset field logs one line and the mark stays
// as it is.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Slider.h"

namespace tv {

class SliderOffMark : public Component {
  TV_COMPONENT(SliderOffMark)
 public:
  Ref<Slider> slider;
  Ref<GameObject> mark;

  static void Reflect(Reflector<SliderOffMark>& r) {
    r.Field("slider", &SliderOffMark::slider).Field("mark", &SliderOffMark::mark);
  }

 protected:
  void Update() override;

 private:
  void Follow();
  bool _warned = false;
};

}  // namespace tv
