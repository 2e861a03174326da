#include "platform/ui/UICameraSource.h"

#include "platform/engine/Component.h"

namespace tv {

const UICameraSource* FindUICameraSource(const GameObject& object) {
  for (const auto& c : object.components())
    if (auto* s = dynamic_cast<const UICameraSource*>(c.get())) return s;
  return nullptr;
}

bool UsableCamera(const UICameraSource* source) {
  if (!source) return false;
  if (auto* c = dynamic_cast<const Component*>(source))
    if (!c->isActiveAndEnabled()) return false;
  return source->UICameraEnabled();
}

}  // namespace tv
