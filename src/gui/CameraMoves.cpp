/*
 * Moves the view between the player camera and the puzzle camera. A look or peek passes through
 * BeginLook, which works out both poses and lets TakeView switch the puzzle camera on; the
 * sequence then moves that camera, waits, brings it back and ends in GiveBack unless a puzzle is
 * being solved. The sequences share one epoch number, copied when they begin and compared through
 * StillCurrent after a wait, before this object is used again. The shake runs apart from them, one
 * step for each CheckCameraShake call.
 */
#include "gui/CameraMoves.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/GameSettings.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "puzzles/PuzzleManager.h"
#include "world/PlayerController.h"

namespace tv {

Camera* CameraMoves::PuzzleCamera() {
  PuzzleManager* manager = PuzzleManager::Instance();
  return manager ? manager->puzzleCamera.Get() : nullptr;
}

Camera* CameraMoves::PlayerCamera() {
  PlayerController* player = PlayerController::Instance();
  return player ? player->M_Camera() : nullptr;
}

// Static, with the GUI handle tested first, because this object is reached through the GUI and a
// resumed sequence may outlive it. A sequence begun at epoch 1 gets false once Interrupt has made
// it 2.
bool CameraMoves::StillCurrent(const Ref<GameGUI>& gui, std::uint64_t epoch) {
  GameGUI* g = gui.Get();
  return g && !g->IsDestroyed() && g->cameraMoves()._epoch == epoch;
}

CameraGlide CameraMoves::Glide(float duration, GlidePath path) const {
  CameraGlide glide;
  glide.duration = duration;
  glide.position = glide.rotation = path;
  glide.curve = _gui.lerpCurve;
  glide.gentle = GameSettings::ReduceMotion();
  const Ref<GameGUI> gui = &_gui;
  const std::uint64_t epoch = _epoch;
  // Captures the handle and the number by value instead of this, so the glide can still ask after
  // the GUI has gone.
  glide.proceed = [gui, epoch] { return StillCurrent(gui, epoch); };
  return glide;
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

std::optional<CameraMoves::LookStart> CameraMoves::BeginLook(const char* operation, const Ref<GameObject>& target) {
  // Tested here although LookAtTarget has already asked: the block may have been set during the
  // delay, and a sequence run directly did not pass that test.
  if (Refused(operation)) return std::nullopt;
  Camera* puzzleCamera = RequirePuzzleCamera(operation);
  if (!puzzleCamera) return std::nullopt;
  GameObject* targetObject = target.Get();
  if (!targetObject) {
    LogWarning("GameGUI: ", operation, " without a camera target; the camera stays");
    return std::nullopt;
  }
  LookStart look;
  look.camera = puzzleCamera;
  look.alreadyLooking = puzzleCamera->enabled();
  Camera* playerCamera = PlayerCamera();
  // Starting from the camera now in view avoids a jump at the hand-over. Both this and
  // alreadyLooking must be read before TakeView, which enables the puzzle camera and may move it.
  look.start = look.alreadyLooking || !playerCamera ? PoseOf(*puzzleCamera) : PoseOf(*playerCamera);
  look.end = {targetObject->transform().position(), targetObject->transform().rotation()};
  TakeView(*puzzleCamera, look.start);
  return look;
}

void CameraMoves::TakeView(Camera& puzzleCamera, const CameraPose& playerPose) {
  if (!puzzleCamera.enabled()) SetPose(puzzleCamera, playerPose);
  puzzleCamera.SetEnabled(true);
  if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(false, true);
}

void CameraMoves::GiveBack() {
  // While paused only the wish is kept; ApplyPendingGiveBack comes back here once isPaused is
  // false.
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
  // Ended sequences are dropped on each call, so the list does not grow with the number of moves.
  std::erase_if(_started, [this](SequenceId s) { return !_gui.IsSequenceRunning(s); });
  if (id != 0) _started.push_back(id);
}

bool CameraMoves::AnySequenceRunning() const {
  return std::any_of(_started.begin(), _started.end(), [this](SequenceId s) { return _gui.IsSequenceRunning(s); });
}

void CameraMoves::Interrupt() {
  // Stopping by id reaches only sequences recorded in _started; the new epoch also ends looks and
  // peeks that another component runs itself. _blocked is left as it is.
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
  // A running shake is strengthened, or set to the new intensity when constant, and the slower
  // decrease wins. At 2 with decrease 0.5, a call with 1 and 0.25 gives 3 and 0.25.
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
  // The decrease comes before the offsets: 0.5 with a decrease of 0.2 shakes at about 0.3, then
  // 0.1, then falls below zero without an offset, and the next call ends the shake.
  if (shakeInt != 0.0f) shakeInt -= decrease;
  if (shakeInt <= 0.0f) return;
  Camera* puzzleCamera = PuzzleCamera();
  Camera* camera = puzzleCamera && puzzleCamera->enabled() ? puzzleCamera : PlayerCamera();
  if (!camera) return;
  Random& rng = random ? *random : Random::Global();
  const float a = rng.Range(-shakeInt, shakeInt);
  const float b = rng.Range(-shakeInt, shakeInt);
  if (GameSettings::ReduceMotion()) return;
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
  // Without a player camera the glide ends where it starts, and only the hand-over in GiveBack
  // follows.
  const CameraPose end = playerCamera ? PoseOf(*playerCamera) : start;
  CameraGlide glide = Glide(FPS_RETURN_SECONDS, GlidePath::Spherical);
  co_await IE_GlideCamera(puzzleCamera, start, end, std::move(glide));
  if (!StillCurrent(gui, epoch)) co_return;
  GiveBack();
}

void CameraMoves::LookAtTarget(GameObject* cameraTarget, float lookDuration, float lookTransitionDuration,
                               float delay) {
  if (Refused("LookAtTarget")) return;
  // A new look replaces the last one, so two looks started here do not both move the puzzle
  // camera.
  if (_lookSequence != 0) _gui.StopSequence(_lookSequence);
  _lookSequence = _gui.StartSequence(IE_LookAtTarget(cameraTarget, lookDuration, lookTransitionDuration, delay));
  TrackSequence(_lookSequence);
}

bool CameraMoves::IsLooking() const { return _lookSequence != 0 && _gui.IsSequenceRunning(_lookSequence); }

void CameraMoves::EndLook() {
  if (IsLooking()) _gui.StopSequence(_lookSequence);
}

Sequence CameraMoves::IE_LookAtTarget(Ref<GameObject> cameraTarget, float lookDuration, float lookTransitionDuration,
                                      float delay) {
  const Ref<GameGUI> gui = &_gui;
  const std::uint64_t epoch = _epoch;
  if (delay > 0.0f) {
    co_await Seconds(delay);
    if (!StillCurrent(gui, epoch)) co_return;
  }
  const std::optional<LookStart> look = BeginLook("IE_LookAtTarget", cameraTarget);
  if (!look) co_return;
  const Ref<Camera> camera = look->camera;
  const CameraPose end = look->end;
  CameraPose start = look->start;

  CameraGlide moveIn = Glide(lookTransitionDuration, GlidePath::Linear);
  co_await IE_GlideCamera(camera, start, end, std::move(moveIn));
  if (!StillCurrent(gui, epoch)) co_return;

  co_await Seconds(lookDuration);
  if (!StillCurrent(gui, epoch)) co_return;

  // With the puzzle camera already on, the start pose was its own. If no puzzle is being solved by
  // now, the view is about to return to the player, so the way back aims at the player camera's
  // present pose instead.
  if (look->alreadyLooking && !_gui.IsSolvingPuzzle())
    if (Camera* p = PlayerCamera()) start = PoseOf(*p);

  CameraGlide moveBack = Glide(lookTransitionDuration, GlidePath::Linear);
  co_await IE_GlideCamera(camera, end, start, std::move(moveBack));
  if (!StillCurrent(gui, epoch)) co_return;
  if (!_gui.IsSolvingPuzzle()) GiveBack();
}

Sequence CameraMoves::IE_PeekAtTarget(Ref<GameObject> cameraTarget, float lookDuration, float delay, bool fadeOut) {
  const Ref<GameGUI> gui = &_gui;
  const std::uint64_t epoch = _epoch;
  if (delay > 0.0f) {
    co_await Seconds(delay);
    if (!StillCurrent(gui, epoch)) co_return;
  }
  const std::optional<LookStart> look = BeginLook("IE_PeekAtTarget", cameraTarget);
  if (!look) co_return;
  const Ref<Camera> camera = look->camera;
  if (Camera* c = camera.Get()) SetPose(*c, look->end);

  co_await Seconds(lookDuration);
  if (!StillCurrent(gui, epoch)) co_return;
  if (fadeOut) {
    _gui.FadeHint(0, true);
    co_await Seconds(PEEK_FADE_SECONDS);
    if (!StillCurrent(gui, epoch)) co_return;
  }
  if (Camera* c = camera.Get()) SetPose(*c, look->start);
  if (!_gui.IsSolvingPuzzle()) GiveBack();
  if (fadeOut) {
    _gui.FadeHint(0, false);
    // Keeps the sequence running for the fade time, so a caller waiting on it resumes only after
    // that.
    co_await Seconds(PEEK_FADE_SECONDS);
  }
}

}  // namespace tv
