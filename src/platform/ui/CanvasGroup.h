#pragma once
// CanvasGroup: fades and locks a whole UI subtree.
// Nested groups combine: alpha multiplies, interactable and blocksRaycasts
// AND together, from the element up to the canvas or to the first group with
// ignoreParentGroups (inclusive). A disabled group component counts as absent.
// blocksRaycasts = false lets rays pass through the subtree's graphics to
// whatever lies below; interactable = false keeps the graphics hit (they
// still take the pointer) but buttons and sliders inside do not react.
// Alpha is used clamped to 0..1.
#include "platform/engine/Reflection.h"

namespace tv {

class CanvasGroup : public Component {
  TV_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Reflect(Reflector<CanvasGroup>& r) {
    r.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

// The combined state of the groups above (and on) `t`.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const Transform& t);

}  // namespace tv
