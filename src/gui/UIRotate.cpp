/*
 * Turns a rect transform by adding a fixed vector to its local Euler angles on each update.
 */
#include "gui/UIRotate.h"

#include "platform/base/Log.h"

namespace tv {

void UIRotate::Update() {
  if (_rectTransform.Id() == 0) return;
  RectTransform* rect = _rectTransform.Get();
  if (!rect) {
    LogWarning("UIRotate on '", gameObject().name, "': its _rectTransform target was destroyed; it stops turning");
    // With the handle dropped, later updates return at the first check.
    _rectTransform.Reset();
    return;
  }
  rect->SetLocalEulerAngles(rect->localEulerAngles() + _rotationVector);
}

}  // namespace tv
