#pragma once
// DepthOfField: blur away from a focus distance, on the camera of the same
// object. The render system applies the effect of the last camera it draws
// in a frame (the device blurs once, over the whole frame); a camera without
// an enabled DepthOfField, or an aperture of 0, draws sharp.
//
// Scene data: {"type": "DepthOfField", "aperture": 0, "focusDistance": 5,
//              "focusRange": 2, "maxBlurPixels": 6}
// aperture is unitless (0 = off; camera pans animate it 0..0.6); distances
// in metres of view depth; negative or non-finite values count as 0.
#include "platform/engine/Reflection.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class DepthOfField : public Component {
  TV_COMPONENT(DepthOfField)
 public:
  float aperture = 0.0f;
  float focusDistance = 5.0f;
  float focusRange = 2.0f;
  float maxBlurPixels = 6.0f;

  static void Reflect(Reflector<DepthOfField>& r);
  // The values for the device, made safe.
  DepthOfFieldParams Params() const;
};

}  // namespace tv
