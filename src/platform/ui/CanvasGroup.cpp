/*
 * Folds each enabled group from the element upwards into one state: alpha 0.5 inside 0.5 gives
 * 0.25, and a single false flag turns the result false.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/math/Scalar.h"

namespace tv {

GroupState EffectiveGroupState(const Transform& t) {
  GroupState s;
  for (const Transform* p = &t; p; p = p->parent()) {
    const CanvasGroup* g = p->gameObject().GetComponent<CanvasGroup>();
    if (g && g->enabled()) {
      s.alpha *= Clamp01(g->alpha);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      if (g->ignoreParentGroups) break;
    }
  }
  return s;
}

}  // namespace tv
