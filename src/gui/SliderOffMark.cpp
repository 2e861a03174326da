/*
 * Copies one fact per frame, whether the slider's value is at or below the off threshold, into the
 * mark's active state.
 */
#include "gui/SliderOffMark.h"

#include "core/GameSettings.h"
#include "platform/base/Log.h"

namespace tv {

void SliderOffMark::Update() { Follow(); }

void SliderOffMark::Follow() {
  const Slider* s = slider.Get();
  GameObject* m = mark.Get();
  if (!s || !m) {
    if (!_warned) LogWarning("SliderOffMark on ", gameObject().name, ": ", !s ? "slider" : "mark", " is unset");
    // Stays set, so a different field going missing later logs nothing.
    _warned = true;
    return;
  }
  const bool off = s->value() <= GameSettings::MIN_VOLUME_EPSILON;
  if (m->activeSelf() != off) m->SetActive(off);
}

}  // namespace tv
