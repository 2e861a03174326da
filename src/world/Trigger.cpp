/*
 * Runs a pressure plate from the player's first step to its resting place, with two optional
 * camera moves. OnTriggerEnter only sets isTriggered and may start the look; Update then does the
 * rest from the flags and timers: the delay, the single start in StartMoving, the slide and the
 * closing pan. SetTriggerCompleted sets the flags that keep both of them idle. The camera
 * sequences borrow the PuzzleManager's camera, pose it first and enable it afterwards, then leave
 * the motion to IE_GlideCamera.
 */
#include "world/Trigger.h"

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraGlide.h"
#include "platform/math/Scalar.h"
#include "puzzles/PuzzleManager.h"
#include "world/PlayerController.h"

namespace tv {

namespace {

Camera* ThePuzzleCamera() {
  PuzzleManager* manager = PuzzleManager::Instance();
  return manager ? manager->puzzleCamera.Get() : nullptr;
}

Camera* ThePlayerCamera() {
  PlayerController* player = PlayerController::Instance();
  return player ? player->M_Camera() : nullptr;
}

// The plate's glides end, leaving the camera where it is, once the GUI is on
// its way to the menu.
CameraGlide TriggerGlide() {
  // Without a GameGUI the glide keeps CameraGlide's own default curve.
  CameraGlide glide;
  glide.duration = Trigger::CAMERA_SECONDS;
  glide.position = glide.rotation = GlidePath::Linear;
  if (GameGUI* gui = GameGUI::Instance()) glide.curve = gui->lerpCurve;
  glide.clampBeforeCurve = true;
  glide.gentle = GameSettings::ReduceMotion();
  // Looks the GUI up each time it is asked instead of holding a pointer, and a missing GUI counts
  // as leave to go on.
  glide.proceed = [] {
    GameGUI* gui = GameGUI::Instance();
    return !gui || !gui->cameraMoves().blocked();
  };
  return glide;
}

// Call this once the camera has its starting pose, since enabling it first could show a view from
// wherever it was left.
void TakeView(Camera& puzzleCamera) {
  puzzleCamera.SetEnabled(true);
  if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(false, true);
}

}  // namespace

void Trigger::Reflect(Reflector<Trigger>& r) {
  r.Field("activationParticles", &Trigger::activationParticles)
      .Field("activationCameraTarget", &Trigger::activationCameraTarget)
      .Field("completionCameraTarget", &Trigger::completionCameraTarget)
      .Field("targetTransition", &Trigger::targetTransition)
      .Field("blockers", &Trigger::blockers)
      .Field("triggerDelay", &Trigger::triggerDelay)
      .Field("triggerAction", &Trigger::triggerAction)
      .Field("_transform", &Trigger::_transform)
      .Field("originalPosition", &Trigger::originalPosition)
      .Field("targetPosition", &Trigger::targetPosition)
      .Field("timer", &Trigger::timer)
      .Field("isCompleted", &Trigger::isCompleted)
      .Field("isTriggered", &Trigger::isTriggered)
      .Field("triggerSound", &Trigger::triggerSound)
      .Field("isUpdatingCompletionCamera", &Trigger::isUpdatingCompletionCamera)
      .Method("SetTriggerCompleted", &Trigger::SetTriggerCompleted)
      .Method("SetBlockersSate", &Trigger::SetBlockersSate)
      .Method("LookCamera", &Trigger::LookCamera)
      .Method("PanCamera", &Trigger::PanCameraFromPlayer);
}

// Both ends of the slide are world positions taken once, so moving the target object later does
// not change where the plate goes. SetTriggerCompleted needs _transform and targetPosition from
// here, so it has to come after Awake.
void Trigger::Awake() {
  _transform = &gameObject();
  originalPosition = transform().position();
  if (GameObject* target = targetTransition.Get()) {
    targetPosition = target->transform().position();
  } else {
    targetPosition = originalPosition;
    LogWarning("Trigger '", gameObject().name, "': targetTransition is not set; the plate stays where it is and still fires");
  }
}

void Trigger::SetBlockersSate(bool state) {
  for (const Ref<GameObject>& blocker : blockers)
    if (GameObject* b = blocker.Get()) b->SetActive(state);
}

void Trigger::SetTriggerCompleted(bool state) {
  if (!state) return;
  SetBlockersSate(false);
  // isCompleted ends Update's work and isTriggered makes OnTriggerEnter ignore the player, so a
  // restored plate neither moves nor fires again.
  isCompleted = true;
  isTriggered = true;
  if (GameObject* plate = _transform.Get()) plate->transform().SetPosition(targetPosition);
}

void Trigger::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag(PLAYER_TAG) || isTriggered) return;
  // Set even when there is no camera target, because this flag is what lets Update begin the
  // countdown; it also turns away every later entry.
  isTriggered = true;
  if (activationCameraTarget) StartSequence(IE_LookCamera(activationCameraTarget));
}

void Trigger::StartMoving() {
  SetBlockersSate(false);
  if (ParticleSystem* particles = activationParticles.Get()) particles->Play();
  // Despite its name this flag guards the whole start, not just the sound: Update calls
  // StartMoving only while it is false. It is set before the action is invoked.
  triggerSound = true;
  Random& rng = random ? *random : Random::Global();
  const float draw = rng.Value();
  AudioGame::PlayClip(draw < 0.5f ? &AudioGame::stoneTrigger1 : &AudioGame::stoneTrigger2);
  if (!triggerAction.Empty()) triggerAction.Invoke();
}

void Trigger::Update() {
  if (!isTriggered || isCompleted) return;
  triggerDelay -= Time::deltaTime;
  // A delay of exactly 0 is not yet below 0, but the first frame with a positive deltaTime takes
  // it there, so the plate starts in that frame.
  if (!(triggerDelay < 0.0f)) return;
  if (!triggerSound) StartMoving();
  if (timer < MOVE_SECONDS) timer += Time::deltaTime;
  // timer serves directly as the fraction of the way, which works because MOVE_SECONDS is 1;
  // another duration would need a division here. A step from 0.95 to 1.05 is clamped to 1 and
  // lands exactly on targetPosition.
  if (GameObject* plate = _transform.Get())
    plate->transform().SetPosition(Vector3::Slerp(originalPosition, targetPosition, Clamp01(timer)));
  if (timer >= MOVE_SECONDS && !isUpdatingCompletionCamera && completionCameraTarget) {
    // Update still passes here on every later frame, so the flag is raised before the sequence
    // starts to keep the pan from being started again. Passing true makes it begin at the puzzle
    // camera's present pose, where an earlier look has left it.
    isUpdatingCompletionCamera = true;
    StartSequence(IE_PanCamera(completionCameraTarget, true));
  }
}

void Trigger::LookCamera(GameObject* target) { StartSequence(IE_LookCamera(target)); }

void Trigger::PanCamera(GameObject* target, bool startSelf) { StartSequence(IE_PanCamera(target, startSelf)); }

Sequence Trigger::IE_LookCamera(Ref<GameObject> target) {
  Camera* puzzleCamera = ThePuzzleCamera();
  Camera* playerCamera = ThePlayerCamera();
  GameObject* targetObject = target.Get();
  if (!puzzleCamera || !playerCamera || !targetObject) {
    LogWarning("Trigger '", gameObject().name, "': IE_LookCamera needs ",
               !targetObject ? "a camera target" : !puzzleCamera ? "a puzzle camera" : "a player camera",
               "; the camera stays");
    co_return;
  }
  const CameraPose player = PoseOf(*playerCamera);
  // The puzzle camera is used to work out the final rotation: placed at the player's position and
  // turned to the target, read, then turned back to the player's rotation. There is no wait in
  // between, so the trial pose is not drawn and the glide starts from the player's view. Both
  // poses share one position, so the camera turns without travelling.
  puzzleCamera->transform().SetPosition(player.position);
  puzzleCamera->transform().LookAt(targetObject->transform().position());
  const CameraPose end{player.position, puzzleCamera->transform().rotation()};
  puzzleCamera->transform().SetRotation(player.rotation);
  TakeView(*puzzleCamera);
  CameraGlide glide = TriggerGlide();
  co_await IE_GlideCamera(puzzleCamera, player, end, std::move(glide));
}

Sequence Trigger::IE_PanCamera(Ref<GameObject> target, bool startSelf) {
  Camera* puzzleCamera = ThePuzzleCamera();
  // The start is either the puzzle camera itself, for continuing an earlier move, or the player's
  // camera. In the first case SetPose below writes back the pose just read.
  Camera* from = startSelf ? puzzleCamera : ThePlayerCamera();
  GameObject* targetObject = target.Get();
  if (!puzzleCamera || !from || !targetObject) {
    LogWarning("Trigger '", gameObject().name, "': IE_PanCamera needs ",
               !targetObject ? "a camera target" : !puzzleCamera ? "a puzzle camera" : "a player camera",
               "; the camera stays");
    co_return;
  }
  const CameraPose start = PoseOf(*from);
  // Unlike IE_LookCamera, this takes over the target's own position and rotation, so the target
  // must be placed and turned as the camera should end up.
  const CameraPose end{targetObject->transform().position(), targetObject->transform().rotation()};
  SetPose(*puzzleCamera, start);
  TakeView(*puzzleCamera);
  CameraGlide glide = TriggerGlide();
  co_await IE_GlideCamera(puzzleCamera, start, end, std::move(glide));
}

}  // namespace tv
