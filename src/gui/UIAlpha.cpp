/*
 * Fades its set targets: the base's Play arms the timers, Update turns progress into a curve
 * value, and ApplyAlpha, shared with the resets, writes it.
 */
#include "gui/UIAlpha.h"

#include "core/Functions.h"
#include "platform/engine/Time.h"

namespace tv {

void UIAlpha::Start() {
  if (_playOnStart) Play(0.0f, true, nullptr, nullptr, false);
}

void UIAlpha::Update() {
  if (!_isPlaying) return;
  _delayTimer -= Time::deltaTime;
  if (_delayTimer > 0.0f) return;
  AdvanceTimer(Time::deltaTime);
  // A long frame can carry the progress past 1: at 1.25, a backward play evaluates the curve at
  // -0.25.
  ApplyAlpha(_lerpCurve.Evaluate(_forward ? _timer : 1.0f - _timer));
  // Without this return, a target lost on the last frame would still let the end callback run.
  if (!_isPlaying) return;  // a target was lost on the way
  if (_timer >= 1.0f) FinishWithEndAction();
}

void UIAlpha::ResetToStart() { ApplyAlpha(_lerpCurve.Evaluate(0.0f)); }

void UIAlpha::ResetToEnd() { ApplyAlpha(_lerpCurve.Evaluate(1.0f)); }

void UIAlpha::ApplyAlpha(float a) {
  if (CanvasGroup* group = LiveTarget(_canvasGroup, "_canvasGroup")) group->alpha = a;
  if (UIImage* image = LiveTarget(_image, "_image")) Functions::SetColorAlpha(*image, a);
  if (Text* text = LiveTarget(_text, "_text")) Functions::SetColorAlpha(*text, a);
  if (MeshRenderer* renderer = LiveTarget(_meshRenderer, "_meshRenderer")) {
    if (Material* material = renderer->material(0)) {
      Color c = material->GetColor(_meshRendererColorPropertyName);
      c.a = a;
      material->SetColor(_meshRendererColorPropertyName, c);
    }
  }
}

}  // namespace tv
