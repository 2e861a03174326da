/*
 * Picks the camera view used for hit testing, taking a UICameraSource component before a plain
 * Camera.
 */
#include "platform/ui/UICameraSource.h"

#include "platform/engine/Component.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"

namespace tv {

bool ResolveUICamera(const GameObject* object, UICameraView& out) {
  if (!object) return false;
  for (const auto& c : object->components())
    if (auto* s = dynamic_cast<const UICameraSource*>(c.get())) {
      // The first source found decides: when it is off the result is false, and a Camera on the
      // same object is not tried.
      if (!c->isActiveAndEnabled() || !s->UICameraEnabled()) return false;
      out.viewProjection = s->UIViewProjection();
      out.viewport = s->UIViewport();
      return true;
    }
  const Camera* cam = object->GetComponent<Camera>();
  if (!cam || !cam->isActiveAndEnabled()) return false;
  const CameraParams p = cam->Params(Screen::width(), Screen::height());
  out.viewProjection = p.projection * p.view;
  out.viewport = p.viewport;
  return true;
}

}  // namespace tv
