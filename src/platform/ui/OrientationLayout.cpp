/*
 * Switches an element between two placements as the screen's shape changes. Enabling applies one
 * at once; after that LateUpdate calls Apply only when the recorded state differs from the
 * screen's.
 */
#include "platform/ui/OrientationLayout.h"

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace tv {

// Each setter lays the rect out again at once, so the intermediate layouts are real until the last
// call.
void ApplyPlacement(RectTransform& rect, const RectPlacement& p) {
  rect.SetAnchorMin(p.anchorMin);
  rect.SetAnchorMax(p.anchorMax);
  rect.SetPivot(p.pivot);
  rect.SetSizeDelta(p.sizeDelta);
  rect.SetAnchoredPosition(p.anchoredPosition);
}

bool OrientationLayout::ScreenIsPortrait() { return Input::screenHeight() > Input::screenWidth(); }

void OrientationLayout::Apply() {
  auto* rect = dynamic_cast<RectTransform*>(&transform());
  if (!rect) {
    // Without a RectTransform _applied stays None and LateUpdate retries every frame, so the flag
    // keeps this to one line.
    if (!_warned) LogWarning("OrientationLayout on '", gameObject().name, "' has no RectTransform; nothing is placed");
    _warned = true;
    return;
  }
  const bool portraitNow = ScreenIsPortrait();
  ApplyPlacement(*rect, portraitNow ? portrait : landscape);
  _applied = portraitNow ? Applied::Portrait : Applied::Landscape;
}

void OrientationLayout::OnEnable() { Apply(); }

void OrientationLayout::LateUpdate() {
  if (_applied != (ScreenIsPortrait() ? Applied::Portrait : Applied::Landscape)) Apply();
}

}  // namespace tv
