#pragma once
// InteractableObject: kept for interactable props; it caches its own object
// when it first becomes active, and Init() and Interact() do nothing.
// Scene data may bind both. Main thread only.
#include "platform/engine/Reflection.h"

namespace tv {

class InteractableObject : public Component {
  TV_COMPONENT(InteractableObject)
 public:
  Ref<GameObject> _transform;

  void Init() {}
  void Interact() {}

  static void Reflect(Reflector<InteractableObject>& r) {
    r.Method("Init", &InteractableObject::Init).Method("Interact", &InteractableObject::Interact);
  }

 protected:
  void Start() override { _transform = &gameObject(); }
};

}  // namespace tv
