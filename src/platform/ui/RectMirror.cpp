/*
 * Flips an element's horizontal layout values through its RectTransform setters, leaving the
 * vertical ones alone.
 */
#include "platform/ui/RectMirror.h"

#include "platform/ui/RectTransform.h"

namespace tv {

void MirrorHorizontally(RectTransform& element) {
  const Vector2 min = element.anchorMin(), max = element.anchorMax(), pivot = element.pivot();
  const Vector2 at = element.anchoredPosition();
  // Min and max trade places to stay in order: 0.1..0.3 becomes 0.7..0.9.
  element.SetAnchorMin({1.0f - max.x, min.y});
  element.SetAnchorMax({1.0f - min.x, max.y});
  element.SetPivot({1.0f - pivot.x, pivot.y});
  element.SetAnchoredPosition({-at.x, at.y});
}

}  // namespace tv
