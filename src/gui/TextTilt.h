#pragma once
// TextTilt: slants the upper half of a UI text's glyphs sideways, through the
// text's mesh-modification hook. Every vertex above the pivot line (local
// y > 0) moves `tiltAmount` canvas units along x; vertices at or below it
// stay. The shift is the same for every raised vertex, not proportional to
// height. A tilt of 0 leaves the mesh as it was. Changing the tilt from code
// goes through SetTiltAmount so the text is rebuilt.
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/ui/BaseMeshEffect.h"

namespace tv {

class TextTilt : public BaseMeshEffect {
  TV_COMPONENT(TextTilt)
 public:
  float tiltAmount = 0.0f;

  void SetTiltAmount(float amount);
  void ModifyMesh(std::vector<UIVertex>& triangles) override;

  static void Reflect(Reflector<TextTilt>& r) { r.Field("tiltAmount", &TextTilt::tiltAmount); }
};

}  // namespace tv
