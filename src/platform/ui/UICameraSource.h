#pragma once
// What the UI needs from a camera to hit world-space canvases: whether it is
// on, its view-projection and its viewport. A camera component implements this
// interface (or an adapter component on the camera's object does); the UI
// finds it among the components of a canvas' eventCamera object. Keeping the
// coupling to this one interface lets the camera live in another module.
#include "platform/engine/GameObject.h"
#include "platform/math/Matrix4.h"
#include "platform/render/RenderTypes.h"

namespace tv {

class UICameraSource {
 public:
  virtual ~UICameraSource() = default;
  // A disabled camera (or one on an inactive object) gives no hits.
  virtual bool UICameraEnabled() const = 0;
  // World -> clip (projection * view).
  virtual Matrix4 UIViewProjection() const = 0;
  // Normalised rectangle of the drawable, origin bottom-left.
  virtual ViewportRect UIViewport() const = 0;
};

// The first component of `object` implementing UICameraSource, or nullptr.
// A component that is not active and enabled counts as a disabled camera:
// it is returned, and UsableCamera() answers false for it.
const UICameraSource* FindUICameraSource(const GameObject& object);
// The source is there, its component (if any) is active and enabled, and it
// says it is enabled.
bool UsableCamera(const UICameraSource* source);

}  // namespace tv
