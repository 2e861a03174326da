#pragma once
// CameraMoves: the camera half of GameGUI (one member of it; others call
// GameGUI): the hand-over between the player camera and the level's puzzle
// camera, the looks, peeks and the way back (each an IE_GlideCamera), and
// the shake. Every sequence belongs to an epoch: Interrupt() (level unload,
// GoToMenu) starts a new one, so older sequences, also those run nested by
// others, end at their next resume without giving the view back. A
// give-back asked for during the pause is applied by ApplyPendingGiveBack().
// Without a puzzle camera in the loaded scenes every move logs once.
// Main thread only; sequences hold a handle on the GUI and stop without it.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/graphics/CameraGlide.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector.h"

namespace tv {

class Camera;
class GameGUI;
class GameObject;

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

  // With reduce motion on, the offsets are drawn as ever (the random source
  // stays on the same sequence) and not applied.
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
  // A look LookAtTarget started is still running.
  bool IsLooking() const;
  // Stops a running look where it is, without giving the view back (whoever
  // ends it gives the view back itself); nothing when none runs.
  void EndLook();

  // --- interruption ----------------------------------------------------------
  void Interrupt();
  void SetBlocked(bool blocked) { _blocked = blocked; }
  bool blocked() const { return _blocked; }
  void ApplyPendingGiveBack();
  bool hasPendingGiveBack() const { return _pendingGiveBack; }
  // A sequence started here is still running.
  bool AnySequenceRunning() const;
  // Changes with every Interrupt(): a sequence of another component that
  // waits across a move (a hint) compares it to tell it was cut short.
  std::uint64_t epoch() const { return _epoch; }

  // The level's puzzle camera / the player camera, or null.
  static Camera* PuzzleCamera();
  static Camera* PlayerCamera();

 private:
  // What a look or peek starts from, once it has taken the view.
  struct LookStart {
    Ref<Camera> camera;
    bool alreadyLooking = false;
    CameraPose start, end;
  };

  Sequence IE_GoToFPSCamera();
  // Refusal, puzzle camera and target checks, the two poses, the hand-over.
  std::optional<LookStart> BeginLook(const char* operation, const Ref<GameObject>& target);
  // A glide on lerpCurve that ends early once this move's epoch is over.
  CameraGlide Glide(float duration, GlidePath path) const;
  // The move's set-up may go on: the GUI lives, the epoch is the one the
  // sequence began in.
  static bool StillCurrent(const Ref<GameGUI>& gui, std::uint64_t epoch);
  // Null (logged once) when the loaded scenes have no puzzle camera.
  Camera* RequirePuzzleCamera(const char* operation) const;
  bool Refused(const char* operation) const;
  // Puzzle camera (placed at playerPose if it was off) on; player controls and camera off.
  void TakeView(Camera& puzzleCamera, const CameraPose& playerPose);
  // Puzzle camera off; player controls and camera on (kept for later while paused).
  void GiveBack();
  void TrackSequence(SequenceId id);

  GameGUI& _gui;
  std::uint64_t _epoch = 1;
  bool _blocked = false;
  bool _pendingGiveBack = false;
  SequenceId _lookSequence = 0;
  std::vector<SequenceId> _started;
};

}  // namespace tv
