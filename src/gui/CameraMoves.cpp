#include "gui/CameraMoves.h"

#include <algorithm>
#include <string>

#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "puzzles/PuzzleManager.h"
#include "world/PlayerController.h"

namespace tv {

CameraPose PoseOf(const Camera& camera) {
  return {camera.transform().position(), camera.transform().rotation()};
}

void SetPose(Camera& camera, const CameraPose& pose) {
  camera.transform().SetPositionAndRotation(pose.position, pose.rotation);
}

namespace {

// One step of a timed move: t advances by the frame's share of the duration.
float Advance(float t, float duration) {
  if (duration <= 0.0f) return std::max(t, 1.0f);
  return t + Time::deltaTime / duration;
}

}  // namespace

Camera* CameraMoves::PuzzleCamera() {
  PuzzleManager* manager = PuzzleManager::Instance();
  return manager ? manager->puzzleCamera.Get() : nullptr;
}

Camera* CameraMoves::PlayerCamera() {
  PlayerController* player = PlayerController::Instance();
  return player ? player->M_Camera() : nullptr;
}

bool CameraMoves::StillCurrent(const Ref<GameGUI>& gui, std::uint64_t epoch) {
  GameGUI* g = gui.Get();
  return g && !g->IsDestroyed() && g->cameraMoves()._epoch == epoch;
}

Camera* CameraMoves::RequirePuzzleCamera(const char* operation) const {
  Camera* camera = PuzzleCamera();
  if (!camera)
    LogOnce(std::string("GameGUI.NoPuzzleCamera.") + operation,
            std::string("GameGUI: ") + operation +
                " needs a PuzzleManager with a puzzle camera in the loaded scenes; there is none, the camera stays");
  return camera;
}

bool CameraMoves::Refused(const char* operation) const {
  if (!_blocked) return false;
  LogInfo("GameGUI: ", operation, " ignored on the way back to the menu");
  return true;
}

void CameraMoves::TakeView(Camera& puzzleCamera, const CameraPose& playerPose) {
  if (!puzzleCamera.enabled()) SetPose(puzzleCamera, playerPose);
  puzzleCamera.SetEnabled(true);
  if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(false, true);
}

void CameraMoves::GiveBack() {
  if (_gui.isPaused) {
    _pendingGiveBack = true;
    return;
  }
  _pendingGiveBack = false;
  if (Camera* puzzleCamera = PuzzleCamera()) puzzleCamera->SetEnabled(false);
  if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(true, true);
}

void CameraMoves::ApplyPendingGiveBack() {
  if (!_pendingGiveBack || _gui.isPaused) return;
  GiveBack();
}

void CameraMoves::TrackSequence(SequenceId id) {
  std::erase_if(_started, [this](SequenceId s) { return !_gui.IsSequenceRunning(s); });
  if (id != 0) _started.push_back(id);
}

bool CameraMoves::AnySequenceRunning() const {
  return std::any_of(_started.begin(), _started.end(), [this](SequenceId s) { return _gui.IsSequenceRunning(s); });
}

void CameraMoves::Interrupt() {
  ++_epoch;
  for (SequenceId id : _started) _gui.StopSequence(id);
  _started.clear();
  _pendingGiveBack = false;
  cameraShake = false;
  shakeInt = 0.0f;
}

// --- shake ----------------------------------------------------------------------

void CameraMoves::CameraShake(float intensity, float perFrameDecrease, bool constant) {
  if (!cameraShake) {
    shakeInt = intensity;
    decrease = perFrameDecrease;
    cameraShake = true;
    return;
  }
  shakeInt = constant ? intensity : shakeInt + intensity;
  if (perFrameDecrease < decrease) decrease = perFrameDecrease;
}

void CameraMoves::CheckCameraShake() {
  if (!cameraShake) return;
  if (shakeInt < 0.0f) {
    shakeInt = 0.0f;
    cameraShake = false;
    return;
  }
  if (shakeInt != 0.0f) shakeInt -= decrease;
  if (shakeInt <= 0.0f) return;
  Camera* puzzleCamera = PuzzleCamera();
  Camera* camera = puzzleCamera && puzzleCamera->enabled() ? puzzleCamera : PlayerCamera();
  if (!camera) return;
  Random& rng = random ? *random : Random::Global();
  const float a = rng.Range(-shakeInt, shakeInt);
  const float b = rng.Range(-shakeInt, shakeInt);
  const Vector3 e = camera->transform().localEulerAngles();
  camera->transform().SetLocalEulerAngles({e.x + a, e.y + b, e.z});
}

// --- moves ----------------------------------------------------------------------

void CameraMoves::GoToFPSCamera() {
  if (Refused("GoToFPSCamera") || !RequirePuzzleCamera("GoToFPSCamera")) return;
  TrackSequence(_gui.StartSequence(IE_GoToFPSCamera()));
}

Sequence CameraMoves::IE_GoToFPSCamera() {
  const Ref<GameGUI> gui = &_gui;
  const std::uint64_t epoch = _epoch;
  Camera* puzzleCamera = PuzzleCamera();
  if (!puzzleCamera) co_return;
  const CameraPose start = PoseOf(*puzzleCamera);
  Camera* playerCamera = PlayerCamera();
  const CameraPose end = playerCamera ? PoseOf(*playerCamera) : start;
  Ref<Camera> camera = puzzleCamera;
  float t = 0.0f;
  while (true) {
    t = Advance(t, FPS_RETURN_SECONDS);
    const float w = _gui.lerpCurve.Evaluate(t);
    if (Camera* c = camera.Get())
      c->transform().SetPositionAndRotation(Vector3::Slerp(start.position, end.position, w),
                                            Quaternion::Slerp(start.rotation, end.rotation, w));
    if (t >= 1.0f) break;
    co_await EndOfFrame{};
    if (!StillCurrent(gui, epoch)) co_return;
  }
  GiveBack();
}

void CameraMoves::LookAtTarget(GameObject* cameraTarget, float lookDuration, float lookTransitionDuration,
                               float delay) {
  if (Refused("LookAtTarget")) return;
  if (_lookSequence != 0) _gui.StopSequence(_lookSequence);
  _lookSequence = _gui.StartSequence(IE_LookAtTarget(cameraTarget, lookDuration, lookTransitionDuration, delay));
  TrackSequence(_lookSequence);
}

Sequence CameraMoves::IE_LookAtTarget(Ref<GameObject> cameraTarget, float lookDuration, float lookTransitionDuration,
                                      float delay) {
  const Ref<GameGUI> gui = &_gui;
  const std::uint64_t epoch = _epoch;
  if (delay > 0.0f) {
    co_await Seconds(delay);
    if (!StillCurrent(gui, epoch)) co_return;
  }
  if (Refused("IE_LookAtTarget")) co_return;
  Camera* puzzleCamera = RequirePuzzleCamera("IE_LookAtTarget");
  if (!puzzleCamera) co_return;
  GameObject* target = cameraTarget.Get();
  if (!target) {
    LogWarning("GameGUI: IE_LookAtTarget without a camera target; the camera stays");
    co_return;
  }
  const bool alreadyLooking = puzzleCamera->enabled();
  Camera* playerCamera = PlayerCamera();
  CameraPose start = alreadyLooking || !playerCamera ? PoseOf(*puzzleCamera) : PoseOf(*playerCamera);
  const CameraPose end{target->transform().position(), target->transform().rotation()};
  TakeView(*puzzleCamera, start);
  Ref<Camera> camera = puzzleCamera;

  float t = 0.0f;
  while (true) {
    t = Advance(t, lookTransitionDuration);
    const float w = _gui.lerpCurve.Evaluate(t);
    if (Camera* c = camera.Get())
      c->transform().SetPositionAndRotation(Vector3::Lerp(start.position, end.position, w),
                                            Quaternion::Lerp(start.rotation, end.rotation, w));
    if (t >= 1.0f) break;
    co_await EndOfFrame{};
    if (!StillCurrent(gui, epoch)) co_return;
  }

  co_await Seconds(lookDuration);
  if (!StillCurrent(gui, epoch)) co_return;

  if (alreadyLooking && !_gui.IsSolvingPuzzle())
    if (Camera* p = PlayerCamera()) start = PoseOf(*p);

  t = 0.0f;
  while (true) {
    t = Advance(t, lookTransitionDuration);
    const float w = _gui.lerpCurve.Evaluate(t);
    if (Camera* c = camera.Get())
      c->transform().SetPositionAndRotation(Vector3::Lerp(end.position, start.position, w),
                                            Quaternion::Lerp(end.rotation, start.rotation, w));
    if (t >= 1.0f) break;
    co_await EndOfFrame{};
    if (!StillCurrent(gui, epoch)) co_return;
  }
  if (!_gui.IsSolvingPuzzle()) GiveBack();
}

Sequence CameraMoves::IE_PeekAtTarget(Ref<GameObject> cameraTarget, float lookDuration, float delay, bool fadeOut) {
  const Ref<GameGUI> gui = &_gui;
  const std::uint64_t epoch = _epoch;
  if (delay > 0.0f) {
    co_await Seconds(delay);
    if (!StillCurrent(gui, epoch)) co_return;
  }
  if (Refused("IE_PeekAtTarget")) co_return;
  Camera* puzzleCamera = RequirePuzzleCamera("IE_PeekAtTarget");
  if (!puzzleCamera) co_return;
  GameObject* target = cameraTarget.Get();
  if (!target) {
    LogWarning("GameGUI: IE_PeekAtTarget without a camera target; the camera stays");
    co_return;
  }
  const bool alreadyLooking = puzzleCamera->enabled();
  Camera* playerCamera = PlayerCamera();
  const CameraPose start = alreadyLooking || !playerCamera ? PoseOf(*puzzleCamera) : PoseOf(*playerCamera);
  const CameraPose end{target->transform().position(), target->transform().rotation()};
  TakeView(*puzzleCamera, start);
  Ref<Camera> camera = puzzleCamera;
  SetPose(*puzzleCamera, end);

  co_await Seconds(lookDuration);
  if (!StillCurrent(gui, epoch)) co_return;
  if (fadeOut) {
    _gui.FadeHint(0, true);
    co_await Seconds(PEEK_FADE_SECONDS);
    if (!StillCurrent(gui, epoch)) co_return;
  }
  if (Camera* c = camera.Get()) SetPose(*c, start);
  if (!_gui.IsSolvingPuzzle()) GiveBack();
  if (fadeOut) {
    _gui.FadeHint(0, false);
    co_await Seconds(PEEK_FADE_SECONDS);
  }
}

}  // namespace tv
