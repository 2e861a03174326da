#pragma once
// What the UI needs from a camera to hit world-space canvases: whether it is
// on, its view-projection and its viewport. A canvas' eventCamera object is
// asked, in order, for a component implementing UICameraSource (adapters,
// tests), then for a Camera (platform/graphics/Camera.h). Nothing else of the
// camera is used, which keeps the two modules loosely tied.
#include "platform/engine/GameObject.h"
#include "platform/math/Matrix4.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class UICameraSource {
 public:
  virtual ~UICameraSource() = default;
  // A disabled camera gives no hits.
  virtual bool UICameraEnabled() const = 0;
  // World -> clip (projection * view).
  virtual Matrix4 UIViewProjection() const = 0;
  // Normalised rectangle of the drawable, origin bottom-left.
  virtual ViewportRect UIViewport() const = 0;
};

struct UICameraView {
  Matrix4 viewProjection = Matrix4::Identity();
  ViewportRect viewport;
};

// The camera of `object` for hit testing; false when there is none, or it
// (its component, or its object) is disabled or inactive.
bool ResolveUICamera(const GameObject* object, UICameraView& out);

}  // namespace tv
