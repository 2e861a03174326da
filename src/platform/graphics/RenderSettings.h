#pragma once
// RenderSettings: per-scene fog. The render system uses the first enabled
// RenderSettings on an active object, preferring the active scene's; without
// one the frame has no fog.
//
// Scene data: {"type": "RenderSettings", "fog": true,
//              "fogColor": [0.6, 0.65, 0.7, 1],
//              "fogStartDistance": 10, "fogEndDistance": 60}
// Distances in metres of view depth; an end before the start is moved to
// just past it.
#include "platform/engine/Reflection.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class RenderSettings : public Component {
  TV_COMPONENT(RenderSettings)
 public:
  bool fog = true;
  Color fogColor{0.6f, 0.65f, 0.7f, 1};
  float fogStartDistance = 10.0f;
  float fogEndDistance = 60.0f;

  static void Reflect(Reflector<RenderSettings>& r);
  FogParams Params() const;
};

}  // namespace tv
