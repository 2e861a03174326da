#pragma once
// Gate: a barrier that dissolves. Open(delay) (IE_Open): after `delay` the
// camera looks at `cameraTarget` (1.2 s, 0.7 s moves); 0.7 s later gateOpen
// and the particles play and "_TintColor" of the renderer fades from opaque
// white to alpha 0 over 1.1 s; only then is the collider switched off, so
// the gate blocks for the whole fade. SetOpened() is the restore path:
// collider off, tint alpha 0, nothing played, no camera move.
//
// `myRenderer`, `myCollider`, `myParticles` are the first of their kind on
// the gate's object or below it (inactive ones too), found at creation. A
// missing one is logged once at creation and its step skipped.
// Main thread only; the sequence belongs to the gate.
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"

namespace tv {

class Gate : public Component {
  TV_COMPONENT(Gate)
 public:
  static constexpr const char* TINT = "_TintColor";
  static constexpr float LOOK_SECONDS = 1.2f;
  static constexpr float LOOK_TRANSITION = 0.7f;
  static constexpr float FADE_SECONDS = 1.1f;

  Ref<GameObject> cameraTarget;
  Ref<MeshRenderer> myRenderer;  // found at creation
  Ref<Collider> myCollider;      // found at creation
  Ref<ParticleSystem> myParticles;  // found at creation

  void SetOpened();
  void Open(float delay);
  Sequence IE_Open(float delay);

  static void Reflect(Reflector<Gate>& r) {
    r.Field("cameraTarget", &Gate::cameraTarget)
        .Method("SetOpened", &Gate::SetOpened)
        .Method("Open", &Gate::Open);
  }

 protected:
  void Awake() override;

 private:
  void SetAlpha(float alpha);
};

}  // namespace tv
