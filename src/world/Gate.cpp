/*
 * Finds the gate's parts and opens it in one of two ways: Open runs a timed sequence, SetOpened
 * jumps to the same end state. Both finish with the tint at alpha 0 and the collider off. Each
 * step checks its own part, so a missing one leaves the rest working.
 */
#include "world/Gate.h"

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Scalar.h"

namespace tv {

void Gate::Awake() {
  myRenderer = transform().GetComponentInChildren<MeshRenderer>(true);
  myCollider = transform().GetComponentInChildren<Collider>(true);
  myParticles = transform().GetComponentInChildren<ParticleSystem>(true);
  if (!myRenderer) LogWarning("Gate '", gameObject().name, "': no MeshRenderer on or below it for myRenderer; it does not fade");
  if (!myCollider) LogWarning("Gate '", gameObject().name, "': no Collider on or below it for myCollider; it never blocks");
  if (!myParticles) LogWarning("Gate '", gameObject().name, "': no ParticleSystem on or below it for myParticles; it opens without particles");
}

void Gate::SetAlpha(float alpha) {
  if (MeshRenderer* renderer = myRenderer.Get()) renderer->SetColor(0, TINT, {1.0f, 1.0f, 1.0f, alpha});
}

void Gate::SetOpened() {
  if (Collider* collider = myCollider.Get()) collider->SetEnabled(false);
  SetAlpha(0.0f);
}

void Gate::Open(float delay) { StartSequence(IE_Open(delay)); }

Sequence Gate::IE_Open(float delay) {
  if (delay > 0.0f) co_await Seconds(delay);
  if (!cameraTarget)
    LogWarning("Gate '", gameObject().name, "': cameraTarget is not set; the camera does not turn to the gate");
  else if (GameGUI* gui = GameGUI::Instance())
    gui->LookAtTarget(cameraTarget.Get(), LOOK_SECONDS, LOOK_TRANSITION, 0.0f);
  // Waits even when no camera move was started, so sound and fade keep the same timing.
  co_await Seconds(LOOK_TRANSITION);
  AudioGame::PlayClip(&AudioGame::gateOpen);
  if (ParticleSystem* particles = myParticles.Get()) particles->Play();
  float t = 0.0f;
  // The time is added before the tint is set, so the last pass has t at 1 or above and Clamp01
  // makes the alpha exactly 0. Frames of 0.55 s give t 0.5, then 1.0.
  do {
    t += Time::deltaTime / FADE_SECONDS;
    SetAlpha(1.0f - Clamp01(t));
    co_await NextFrame{};
  } while (t < 1.0f);
  if (Collider* collider = myCollider.Get()) collider->SetEnabled(false);
}

}  // namespace tv
