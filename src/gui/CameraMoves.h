#pragma once
// CameraMoves: the camera half of GameGUI — the hand-over between the
// player camera (the bound FirstPersonController's, through
// PlayerController) and the level's puzzle camera (PuzzleManager), the looks,
// peeks and the way back, and the camera shake. GameGUI owns exactly one and
// forwards its public camera operations to it; other code calls GameGUI.
//
// Hand-over. Taking the view: the puzzle camera, when not enabled yet, is put
// at the player camera's pose; it is enabled; the player's controls and
// camera are switched off (PlayerController.SetControlsState(false, true)).
// Giving it back: the puzzle camera is disabled and the controls and player
// camera are switched on. An enabled puzzle camera means the view is away
// from the player.
//
// Interpolated moves keep a normalised time t: each step adds
// deltaTime / duration (a duration <= 0 reaches 1 at once), evaluates the
// GUI's lerpCurve at t (not clamped) and poses the puzzle camera with the
// weight clamped to 0..1. The first step is made at once; the sequence then
// resumes at the end of each frame while t < 1.
//
// Interruption: every camera sequence — the ones started here and the ones
// callers run nested — belongs to one epoch. Interrupt() (level unload,
// GoToMenu) starts a new epoch, stops the sequences started here and clears
// the shake: an older sequence ends at its next resume without giving the
// view back, so nothing shows the on-screen controls over the menu. While
// `_blocked` (GoToMenu's way out), new moves are refused with a log line.
// A give-back asked for while the pause panel is open is kept and applied by
// ApplyPendingGiveBack() (the panel's close calls it).
//
// Without a PuzzleManager (or its camera) in the loaded scenes, as in the
// "FutureLevels" scene, every move logs once and does nothing.
//
// Main thread only. Lifetime: a member of its GameGUI; sequences hold a safe
// handle on the GUI and stop when it is gone.
#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector.h"

namespace tv {

class Camera;
class GameGUI;
class GameObject;

// A world position plus a world rotation.
struct CameraPose {
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
};

class CameraMoves {
 public:
  static constexpr float FPS_RETURN_SECONDS = 0.5f;
  static constexpr float PEEK_FADE_SECONDS = 0.5f;

  explicit CameraMoves(GameGUI& gui) : _gui(gui) {}
  CameraMoves(const CameraMoves&) = delete;
  CameraMoves& operator=(const CameraMoves&) = delete;

  // --- shake (degrees; the decrease is per frame, not scaled by time) -----
  float shakeInt = 0.0f;
  float decrease = 0.0f;
  bool cameraShake = false;
  // The random source of the shake offsets; null means Random::Global().
  Random* random = nullptr;

  void CameraShake(float shakeInt, float decrease, bool constant);
  void CheckCameraShake();

  // --- moves -----------------------------------------------------------------
  void GoToFPSCamera();
  void LookAtTarget(GameObject* cameraTarget, float lookDuration, float lookTransitionDuration, float delay);
  Sequence IE_LookAtTarget(Ref<GameObject> cameraTarget, float lookDuration, float lookTransitionDuration,
                           float delay);
  Sequence IE_PeekAtTarget(Ref<GameObject> cameraTarget, float lookDuration, float delay, bool fadeOut);
  // The last sequence LookAtTarget started (0: none yet); not cleared when it ends.
  SequenceId lookSequence() const { return _lookSequence; }

  // --- interruption ----------------------------------------------------------
  void Interrupt();
  void SetBlocked(bool blocked) { _blocked = blocked; }
  bool blocked() const { return _blocked; }
  void ApplyPendingGiveBack();
  bool hasPendingGiveBack() const { return _pendingGiveBack; }
  // A sequence started here is still running.
  bool AnySequenceRunning() const;

  // The level's puzzle camera / the player camera, or null.
  static Camera* PuzzleCamera();
  static Camera* PlayerCamera();

 private:
  Sequence IE_GoToFPSCamera();
  // The move's set-up may go on: the GUI lives, the epoch is the one the
  // sequence began in.
  static bool StillCurrent(const Ref<GameGUI>& gui, std::uint64_t epoch);
  // Null (logged once) when the loaded scenes have no puzzle camera.
  Camera* RequirePuzzleCamera(const char* operation) const;
  bool Refused(const char* operation) const;
  void TakeView(Camera& puzzleCamera, const CameraPose& playerPose);
  void GiveBack();
  void TrackSequence(SequenceId id);

  GameGUI& _gui;
  std::uint64_t _epoch = 1;
  bool _blocked = false;
  bool _pendingGiveBack = false;
  SequenceId _lookSequence = 0;
  std::vector<SequenceId> _started;
};

CameraPose PoseOf(const Camera& camera);
void SetPose(Camera& camera, const CameraPose& pose);

}  // namespace tv
