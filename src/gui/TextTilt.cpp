/*
 * Stores a tilt, asks for a rebuild, and shifts the vertices when ModifyMesh is called.
 */
#include "gui/TextTilt.h"

namespace tv {

void TextTilt::SetTiltAmount(float amount) {
  tiltAmount = amount;
  SetDirty();
}

void TextTilt::ModifyMesh(std::vector<UIVertex>& triangles) {
  if (!isActiveAndEnabled()) return;
  for (UIVertex& v : triangles)
    if (v.position.y > 0.0f) v.position.x += tiltAmount;
}

}  // namespace tv
