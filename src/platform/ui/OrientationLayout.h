#pragma once
// OrientationLayout: one placement of its element while the screen is wider
// than tall (landscape, a square screen too) and another while it is taller
// than wide (portrait), for layouts that reflow — two columns side by side in
// landscape, one above the other in portrait — where anchors alone only
// stretch. A placement is the RectTransform's five values. Applied when the
// component becomes enabled and afterwards whenever the orientation differs
// from the one applied (one compare per frame in LateUpdate, before the UI
// pass of that frame). Without a RectTransform: one line, nothing applied.
// Main thread only.
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/math/Vector.h"

namespace tv {

class RectTransform;

struct RectPlacement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  static void Reflect(Reflector<RectPlacement>& r) {
    r.Field("anchorMin", &RectPlacement::anchorMin)
        .Field("anchorMax", &RectPlacement::anchorMax)
        .Field("pivot", &RectPlacement::pivot)
        .Field("anchoredPosition", &RectPlacement::anchoredPosition)
        .Field("sizeDelta", &RectPlacement::sizeDelta);
  }
};

// Sets all five values of `rect` at once.
void ApplyPlacement(RectTransform& rect, const RectPlacement& placement);

class OrientationLayout : public Component {
  TV_COMPONENT(OrientationLayout)
 public:
  RectPlacement landscape;
  RectPlacement portrait;

  static void Reflect(Reflector<OrientationLayout>& r) {
    r.Field("landscape", &OrientationLayout::landscape).Field("portrait", &OrientationLayout::portrait);
  }

  // The placement for the current screen, now.
  void Apply();
  static bool ScreenIsPortrait();

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  enum class Applied { None, Landscape, Portrait };
  Applied _applied = Applied::None;
  bool _warned = false;
};

}  // namespace tv
