#pragma once
// Light: the scene's directional light. It shines along its object's forward
// axis; the render system lights the frame with the first enabled Light on
// an active object (the active scene's first), or with the device's default
// light when there is none.
//
// Scene data: {"type": "Light", "color": [1,1,1,1], "intensity": 1,
//              "ambient": [0.35, 0.37, 0.42, 1]}
// Colours as authored; intensity is a unitless multiplier (negative counts as 0).
#include "platform/engine/Reflection.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class Light : public Component {
  TV_COMPONENT(Light)
 public:
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  Color ambient{0.35f, 0.37f, 0.42f, 1};

  static void Reflect(Reflector<Light>& r);
  DirectionalLight Params() const;
};

}  // namespace tv
