/*
 * The Graphic is looked up afresh on each call, and SetDirty does nothing when the object has
 * none.
 */
#include "platform/ui/BaseMeshEffect.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace tv {

Graphic* BaseMeshEffect::graphic() const { return gameObject().GetComponent<Graphic>(); }

void BaseMeshEffect::SetDirty() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace tv
