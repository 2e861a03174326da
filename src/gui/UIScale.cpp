/*
 * Runs a timed play by writing an interpolated scale to whichever targets are live; the per-frame
 * path and both resets all end in ApplyScale.
 */
#include "gui/UIScale.h"

#include "platform/engine/Time.h"
#include "platform/math/Scalar.h"

namespace tv {

void UIScale::Update() {
  if (!_isPlaying) return;
  AdvanceTimer(Time::deltaTime);
  if (_timer < 0.0f) return;
  const float w = Clamp01(_timer);
  ApplyScale(_forward ? Vector3::Lerp(_from, _to, w) : Vector3::Lerp(_to, _from, w));
  // Tested after the write, so the last frame, with w held at 1, lands exactly on the end scale.
  if (_timer >= 1.0f) _isPlaying = false;
}

void UIScale::ResetToStart() { ApplyScale(_from); }

void UIScale::ResetToEnd() { ApplyScale(_to); }

void UIScale::PlayForward() { Play(0.0f, true, nullptr, nullptr, false); }

void UIScale::PlayBackwards() { Play(0.0f, false, nullptr, nullptr, false); }

void UIScale::ApplyScale(Vector3 scale) {
  if (RectTransform* rect = LiveTarget(_rectTransform, "_rectTransform")) rect->SetLocalScale(scale);
  if (Transform* t = LiveTarget(_transform, "_transform")) t->SetLocalScale(scale);
}

}  // namespace tv
