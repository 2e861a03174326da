/*
 * Makes a rectangle chase a point that the play timer moves, while the resets place it directly at
 * one end and set the timer to match.
 */
#include "gui/UITransform.h"

#include "platform/engine/Time.h"

namespace tv {

void UITransform::Update() {
  if (!_isPlaying) return;
  AdvanceTimer(Time::deltaTime);
  if (_timer < 0.0f) return;
  const Vector3 source = _forward ? _from : _to;
  const Vector3 destination = _forward ? _to : _from;
  const float c = _curve.Evaluate(_timer);
  // On the last frame _timer may pass 1, which turns the source weight slightly negative: 1.1
  // gives -0.1.
  const Vector2 target{destination.x * c + source.x * (1.0f - _timer),
                       destination.y * c + source.y * (1.0f - _timer)};
  if (RectTransform* rect = LiveTarget(_rectTransform, "_rectTransform")) {
    const Vector2 current = rect->anchoredPosition();
    // With the target at 50 and the rectangle at 30, this frame moves it to 35 and the next covers
    // a quarter of what is left.
    rect->SetAnchoredPosition(current + (target - current) * FOLLOW_FRACTION);
  }
  if (!_isPlaying) return;  // the rectangle was lost
  if (_timer >= 1.0f) FinishWithEndAction();
}

void UITransform::ResetToStart() {
  _timer = 0.0f;
  const float c0 = _curve.Evaluate(0.0f);
  if (RectTransform* rect = LiveTarget(_rectTransform, "_rectTransform"))
    rect->SetAnchoredPosition({_to.x * c0 + _from.x, _to.y * c0 + _from.y});
}

void UITransform::ResetToEnd() {
  _timer = 1.0f;
  const float c1 = _curve.Evaluate(1.0f);
  if (RectTransform* rect = LiveTarget(_rectTransform, "_rectTransform"))
    rect->SetAnchoredPosition({_to.x * c1, _to.y * c1});
}

}  // namespace tv
