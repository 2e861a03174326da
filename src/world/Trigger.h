#pragma once
// Trigger: a stone plate on the ground. The first time the player (tag
// "Player") steps into its volume the camera may turn to
// `activationCameraTarget` (IE_LookCamera); `triggerDelay` then counts down
// in place each frame, and on the first frame it is below 0 the plate starts
// once: blockers off, `activationParticles`, stoneTrigger1 or stoneTrigger2
// (a draw below 0.5 or not), TriggerAction. The plate moves to
// `targetTransition`'s position over one second (a vector spherical move)
// and is held there every frame after; once it has arrived the camera may
// pan to `completionCameraTarget` (IE_PanCamera, once).
//
// Both camera moves take the view like every camera move (puzzle camera on
// at the player camera's pose, controls off) and leave it away: the level
// script gives it back. They glide 0.7 s on GameGUI.lerpCurve and stop
// without a word on the way to the menu. SetTriggerCompleted(true) is the
// restore path: blockers off, the plate at its target, nothing played, no
// camera move, no callback; false changes nothing.
//
// Bad data: without `targetTransition` the plate stays where it is and
// still fires; empty blockers are skipped; missing cameras skip the move
// (one line each). Scene data binds SetTriggerCompleted, SetBlockersSate,
// LookCamera and PanCamera (the last with startSelf false).
// Main thread only; the sequences belong to this component.
#include <vector>

#include "platform/engine/Bindings.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/math/Random.h"

namespace tv {

class Trigger : public Component {
  TV_COMPONENT(Trigger)
 public:
  static constexpr const char* PLAYER_TAG = "Player";
  static constexpr float MOVE_SECONDS = 1.0f;
  static constexpr float CAMERA_SECONDS = 0.7f;

  // --- fields, in their order (level data up to triggerDelay) ----------------
  Ref<ParticleSystem> activationParticles;
  Ref<GameObject> activationCameraTarget;
  Ref<GameObject> completionCameraTarget;
  Ref<GameObject> targetTransition;
  std::vector<Ref<GameObject>> blockers;
  float triggerDelay = 0.0f;
  BoundEvent<> triggerAction;
  Ref<GameObject> _transform;  // set at creation from here on
  Vector3 originalPosition;
  Vector3 targetPosition;
  float timer = 0.0f;
  bool isCompleted = false;
  bool isTriggered = false;
  bool triggerSound = false;
  bool isUpdatingCompletionCamera = false;
  // The draw that picks the stone sound; null means Random::Global().
  Random* random = nullptr;

  BoundEvent<>& TriggerAction() { return triggerAction; }

  void SetTriggerCompleted(bool state);
  // Name kept as the level data knows it.
  void SetBlockersSate(bool state);
  void LookCamera(GameObject* target);
  void PanCamera(GameObject* target, bool startSelf);

  Sequence IE_LookCamera(Ref<GameObject> target);
  Sequence IE_PanCamera(Ref<GameObject> target, bool startSelf);

  static void Reflect(Reflector<Trigger>& r);

 protected:
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  // What scene data binds as "PanCamera" (one argument at most): a pan that
  // starts from the player camera.
  void PanCameraFromPlayer(GameObject* target) { PanCamera(target, false); }
  void StartMoving();
};

}  // namespace tv
