#pragma once
// Tovrin: the tall stone body of a level that holds puzzles in up to three
// tiers. It starts sunk `height` below its risen place with every puzzle
// hidden; each unlock raises `model` one step (dust, rumble, camera shake)
// and grows that tier's puzzles into view; the completion turns the camera
// to it, shakes it and plays a flash on `effectMesh`. It keeps no progress:
// the level scripts decide what to unlock, restore it with SetUnlockedTier
// and listen to AfterUnlockAction / CompleteAction (scene data may bind them).
//
// Tier numbers: 1 selects tier1Puzzles, 2 tier2Puzzles, any other tier3Puzzles.
// Rest height of the model (local z) after tier `tier`: RestZ below.
//
// Creation (Awake): tierCount counted, model at (0, 0, -height), every tier
// puzzle deactivated and its UIScale reset to its start scale.
//
// Unlock(tier) timeline (seconds after the call, defaults): `delay` (2),
// dust, 0.7, then in one frame: the tier untouchable, shake (0.4, 0.0017),
// tovrinUnlock then tovrinUnlockDebris; the rise over `unlockDuration` (4)
// with its first step in that frame; past t 0.75 the puzzles are active and
// grow; at the end they are touchable and AfterUnlockAction runs.
// CompleteTovrin timeline: 0.63 look at completionCameraTarget (3 s, 0.8 s
// moves), 1.63 a random tovrinCompleted clip, shake (0.4, 0.01),
// CompleteAction, then the 0.6 s flash; effectMesh is off after it.
//
// Bad data is logged once with the object and field and that step skipped,
// timings kept: no model, dust, effectMesh, effectPivot or camera target; a
// tier puzzle without UIScale shows at its own size; no tier with puzzles
// counts as one tier; a tier past tierCount rests at the top. The restore
// path plays, moves and invokes nothing. Main thread only; the sequences
// belong to this component.
#include <vector>

#include "platform/engine/Bindings.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"

namespace tv {

class PuzzleBase;

class Tovrin : public Component {
  TV_COMPONENT(Tovrin)
 public:
  static constexpr float DUST_SECONDS = 0.7f;
  static constexpr float SHOW_AT = 0.75f;
  static constexpr float TIER_OFFSET = 1.2f;
  static constexpr float UNLOCK_SHAKE = 0.4f;
  static constexpr float UNLOCK_SHAKE_DECREASE = 0.0017f;
  static constexpr float COMPLETE_WAIT = 0.63f;
  static constexpr float COMPLETE_LOOK = 3.0f;
  static constexpr float COMPLETE_LOOK_TRANSITION = 0.8f;
  static constexpr float COMPLETE_HOLD = 1.0f;
  static constexpr float COMPLETE_SHAKE = 0.4f;
  static constexpr float COMPLETE_SHAKE_DECREASE = 0.01f;
  static constexpr float FLASH_SECONDS = 0.6f;
  static constexpr Vector3 FLASH_SCALE{1.23f, 1.23f, 1.05f};
  static constexpr const char* FLASH_COLOR = "_Color";

  // --- fields, in their order (level data up to rootsActive) -----------------
  std::vector<Ref<PuzzleBase>> tier1Puzzles;
  std::vector<Ref<PuzzleBase>> tier2Puzzles;
  std::vector<Ref<PuzzleBase>> tier3Puzzles;
  Ref<GameObject> model;
  Ref<ParticleSystem> dust;
  Ref<GameObject> completionCameraTarget;
  Ref<GameObject> effectPivot;
  Ref<MeshRenderer> effectMesh;
  float height = 8.8f;
  float delay = 2.0f;
  float unlockDuration = 4.0f;
  Ref<MeshRenderer> roots;
  MaterialRef rootsActive;
  BoundEvent<> afterUnlockAction;
  BoundEvent<> completeAction;
  int tierCount = 0;  // computed at creation

  BoundEvent<>& AfterUnlockAction() { return afterUnlockAction; }
  BoundEvent<>& CompleteAction() { return completeAction; }

  // z(tier) = -height / count * (count - tier) + offset, offset (2 - tier) *
  // 1.2 when count > 1, else 0; in floats, exactly as given (no mend).
  static float RestZ(float height, int tierCount, int tier);
  // RestZ with this Tovrin's numbers, mended: a count of 0 counts as 1, a
  // tier past the count rests where the top tier does (one line).
  float TierZ(int tier) const;

  void Unlock(int tier);
  void SetUnlockedTier(int tier);
  void CompleteTovrin();
  void ActivateTovrinRoots(int index);
  void SetTierActiveState(int tier, bool state);
  void SetTierInteractiveState(int tier, bool state);
  void PlayTierTween(int tier);

  Sequence IE_Unlock(int tier);
  Sequence IE_CompleteTovrin();

  // Defined beside the code: the puzzle type is only declared here.
  static void Reflect(Reflector<Tovrin>& r);

 protected:
  void Awake() override;

 private:
  const std::vector<Ref<PuzzleBase>>& Tier(int tier) const;
  void SetModelZ(float z);
  // One line per field and Tovrin, the first time a step finds it missing.
  void ReportMissing(const char* field, const char* consequence);

  std::vector<const char*> _reported;
};

}  // namespace tv
