/*
 * Raises a stone body in steps and shows the puzzles of each step, either over time or at once.
 * Awake counts the tiers, sinks the model and hides the puzzles; after that Unlock plays the rise
 * as a sequence, while SetUnlockedTier writes the same end state directly. Both take their height
 * from TierZ, so a restored body stands where a played one ends. The completion is a sequence of
 * its own that leaves the model's height alone. References are resolved at each use, and a gap in
 * the scene data skips its step instead of stopping the sequence.
 */
#include "world/Tovrin.h"

#include <algorithm>
#include <cstring>

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "gui/GameGUI.h"
#include "gui/UIScale.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Scalar.h"
#include "puzzles/PuzzleBase.h"

namespace tv {

namespace {

// Null when the puzzle has no UIScale, so callers test the result.
UIScale* ScaleOf(const PuzzleBase& puzzle) { return puzzle.GetComponent<UIScale>(); }

}  // namespace

void Tovrin::Reflect(Reflector<Tovrin>& r) {
  r.Field("tier1Puzzles", &Tovrin::tier1Puzzles)
      .Field("tier2Puzzles", &Tovrin::tier2Puzzles)
      .Field("tier3Puzzles", &Tovrin::tier3Puzzles)
      .Field("model", &Tovrin::model)
      .Field("dust", &Tovrin::dust)
      .Field("completionCameraTarget", &Tovrin::completionCameraTarget)
      .Field("effectPivot", &Tovrin::effectPivot)
      .Field("effectMesh", &Tovrin::effectMesh)
      .Field("height", &Tovrin::height)
      .Field("delay", &Tovrin::delay)
      .Field("unlockDuration", &Tovrin::unlockDuration)
      .Field("roots", &Tovrin::roots)
      .Field("rootsActive", &Tovrin::rootsActive)
      .Field("afterUnlockAction", &Tovrin::afterUnlockAction)
      .Field("completeAction", &Tovrin::completeAction)
      .Field("tierCount", &Tovrin::tierCount)
      .Method("Unlock", &Tovrin::Unlock)
      .Method("SetUnlockedTier", &Tovrin::SetUnlockedTier)
      .Method("CompleteTovrin", &Tovrin::CompleteTovrin)
      .Method("ActivateTovrinRoots", &Tovrin::ActivateTovrinRoots);
}

// With height 8.8 and three tiers the model rests at about -4.67, -2.93 and -1.2 for tiers 1 to 3;
// with two tiers at -3.2 and 0; with one tier at 0. tierCount is a divisor and must not be 0,
// which TierZ ensures for its own calls.
float Tovrin::RestZ(float height, int tierCount, int tier) {
  const float count = static_cast<float>(tierCount);
  const float t = static_cast<float>(tier);
  const float offset = tierCount > 1 ? (2.0f - t) * TIER_OFFSET : 0.0f;
  return -height / count * (count - t) + offset;
}

float Tovrin::TierZ(int tier) const {
  const int count = std::max(tierCount, 1);
  if (tier > count) {
    LogWarning("Tovrin '", gameObject().name, "': tier ", tier, " is past tierCount ", count,
               "; the model rests at tier ", count, "'s height");
    tier = count;
  }
  return RestZ(height, count, tier);
}

// Keeps the pointer, not a copy of the text, so field must outlive this component, as the string
// literals passed here do. Names are compared by content because equal literals need not share an
// address.
void Tovrin::ReportMissing(const char* field, const char* consequence) {
  for (const char* f : _reported)
    if (std::strcmp(f, field) == 0) return;
  _reported.push_back(field);
  LogWarning("Tovrin '", gameObject().name, "': ", field, " is not set; ", consequence);
}

const std::vector<Ref<PuzzleBase>>& Tovrin::Tier(int tier) const {
  if (tier == 1) return tier1Puzzles;
  if (tier == 2) return tier2Puzzles;
  return tier3Puzzles;
}

void Tovrin::Awake() {
  // The field is reflected, so it may hold a loaded value; counting starts from 0 to replace it. A
  // list counts as soon as it has an entry, even one that resolves to null.
  tierCount = 0;
  for (const auto* tier : {&tier1Puzzles, &tier2Puzzles, &tier3Puzzles})
    if (!tier->empty()) ++tierCount;
  if (tierCount == 0)
    LogWarning("Tovrin '", gameObject().name, "': tier1Puzzles, tier2Puzzles and tier3Puzzles are all empty; ",
               "it rises as a Tovrin of one tier");
  SetModelZ(-height);
  for (int tier = 1; tier <= 3; ++tier) {
    SetTierActiveState(tier, false);
    for (const Ref<PuzzleBase>& ref : Tier(tier)) {
      PuzzleBase* puzzle = ref.Get();
      if (!puzzle) continue;
      if (UIScale* scale = ScaleOf(*puzzle))
        scale->ResetToStart();
      else
        LogWarning("Tovrin '", gameObject().name, "': tier", tier, "Puzzles entry '", puzzle->gameObject().name,
                   "' has no UIScale; it shows at its own size");
    }
  }
}

void Tovrin::SetModelZ(float z) {
  if (GameObject* body = model.Get())
    body->transform().SetLocalPosition({0.0f, 0.0f, z});
  else
    ReportMissing("model", "nothing rises");
}

void Tovrin::SetTierActiveState(int tier, bool state) {
  for (const Ref<PuzzleBase>& ref : Tier(tier))
    if (PuzzleBase* puzzle = ref.Get()) puzzle->gameObject().SetActive(state);
}

void Tovrin::SetTierInteractiveState(int tier, bool state) {
  for (const Ref<PuzzleBase>& ref : Tier(tier))
    if (PuzzleBase* puzzle = ref.Get()) puzzle->SetColliderState(state);
}

// Relies on Awake having put each UIScale at its start scale; a puzzle without one is passed over
// and simply appears.
void Tovrin::PlayTierTween(int tier) {
  for (const Ref<PuzzleBase>& ref : Tier(tier))
    if (PuzzleBase* puzzle = ref.Get())
      if (UIScale* scale = ScaleOf(*puzzle)) scale->Play(0.0f, true, nullptr, nullptr, false);
}

// Affects the puzzles of this tier alone, while the model takes the height of the last call. To
// restore a body with two open tiers, call it for tier 1 and then for tier 2; the reverse order
// would leave the model at tier 1's height.
void Tovrin::SetUnlockedTier(int tier) {
  SetTierActiveState(tier, true);
  SetTierInteractiveState(tier, true);
  SetModelZ(TierZ(tier));
  for (const Ref<PuzzleBase>& ref : Tier(tier))
    if (PuzzleBase* puzzle = ref.Get())
      if (UIScale* scale = ScaleOf(*puzzle)) scale->ResetToEnd();
}

void Tovrin::Unlock(int tier) { StartSequence(IE_Unlock(tier)); }

Sequence Tovrin::IE_Unlock(int tier) {
  // A delay of 0 or less skips the wait altogether.
  if (delay > 0.0f) co_await Seconds(delay);
  if (ParticleSystem* particles = dust.Get())
    particles->Play();
  else
    ReportMissing("dust", "an unlock raises no dust");
  co_await Seconds(DUST_SECONDS);
  // The puzzles turn active well before the rise ends, so their colliders go off first and come
  // back only after the loop; otherwise they could be touched while still moving and growing.
  SetTierInteractiveState(tier, false);
  const GameObject* body = model.Get();
  // The rise begins wherever the model stands now, so a later tier continues from the height of
  // the one before. The fallback only gives start a value when there is no model to move.
  const Vector3 start = body ? body->transform().localPosition() : Vector3{0.0f, 0.0f, -height};
  if (GameGUI* gui = GameGUI::Instance()) gui->CameraShake(UNLOCK_SHAKE, UNLOCK_SHAKE_DECREASE, true);
  AudioGame::PlayClip(&AudioGame::tovrinUnlock);
  AudioGame::PlayClip(&AudioGame::tovrinUnlockDebris);
  const Vector3 end{0.0f, 0.0f, TierZ(tier)};
  float t = 0.0f;
  bool shown = false;
  // The body runs before the first wait, so the rise starts in the same frame as the shake and
  // sounds. With the default 4 seconds, a frame of 0.1 s adds 0.025 to t.
  do {
    t += Time::deltaTime / unlockDuration;
    if (GameObject* b = model.Get()) b->transform().SetLocalPosition(Vector3::Slerp(start, end, Clamp01(t)));
    // Passed after about 3 of the default 4 seconds. The test comes before the loop's exit test,
    // so one long frame that carries t from 0.7 past 1 still shows the puzzles; the shown flag
    // keeps the tween from restarting on later frames.
    if (t > SHOW_AT && !shown) {
      shown = true;
      SetTierActiveState(tier, true);
      PlayTierTween(tier);
    }
    co_await EndOfFrame{};
  } while (t < 1.0f);
  SetTierInteractiveState(tier, true);
  if (!afterUnlockAction.Empty()) afterUnlockAction.Invoke();
}

void Tovrin::CompleteTovrin() { StartSequence(IE_CompleteTovrin()); }

Sequence Tovrin::IE_CompleteTovrin() {
  co_await Seconds(COMPLETE_WAIT);
  if (!completionCameraTarget)
    ReportMissing("completionCameraTarget", "the completion does not turn the camera");
  else if (GameGUI* gui = GameGUI::Instance())
    gui->LookAtTarget(completionCameraTarget.Get(), COMPLETE_LOOK, COMPLETE_LOOK_TRANSITION, 0.0f);
  co_await Seconds(COMPLETE_HOLD);
  // The condition itself plays the clip: PlayTovrinCompleted is called here, and a false result is
  // what gets reported. Without an AudioGame the step is passed over with no log line.
  if (AudioGame* clips = AudioGame::Instance(); clips && !clips->PlayTovrinCompleted())
    ReportMissing("AudioGame.tovrinCompleted (empty)", "the completion is silent");
  if (GameGUI* gui = GameGUI::Instance()) gui->CameraShake(COMPLETE_SHAKE, COMPLETE_SHAKE_DECREASE, true);
  if (!completeAction.Empty()) completeAction.Invoke();

  if (MeshRenderer* shell = effectMesh.Get())
    shell->SetEnabled(true);
  else
    ReportMissing("effectMesh", "the completion shows no flash shell");
  if (!effectPivot) ReportMissing("effectPivot", "the flash does not grow");
  // White fading to transparent: after 0.15 s of the 0.6 s flash t is 0.25 and the blend is a
  // quarter of the way from opaque. The scale uses Clamp01(t), so a last frame that overshoots
  // still ends on FLASH_SCALE.
  const Color from = Color::White();
  const Color to{1.0f, 1.0f, 1.0f, 0.0f};
  float t = 0.0f;
  do {
    t += Time::deltaTime / FLASH_SECONDS;
    if (GameObject* pivot = effectPivot.Get())
      pivot->transform().SetLocalScale(Vector3::Slerp(Vector3::One(), FLASH_SCALE, Clamp01(t)));
    if (MeshRenderer* shell = effectMesh.Get()) shell->SetColor(0, FLASH_COLOR, Color::Lerp(from, to, t));
    co_await NextFrame{};
  } while (t < 1.0f);
  if (MeshRenderer* shell = effectMesh.Get()) shell->SetEnabled(false);
}

// index is a zero-based material slot: with three slots 0 to 2 are accepted, while -1 and 3 are
// refused. These refusals are logged on every call, unlike those that go through ReportMissing.
void Tovrin::ActivateTovrinRoots(int index) {
  MeshRenderer* renderer = roots.Get();
  if (!renderer || !rootsActive) {
    LogWarning("Tovrin '", gameObject().name, "': ActivateTovrinRoots(", index, ") needs ",
               !renderer ? "roots" : "rootsActive", "; nothing lights");
    return;
  }
  if (index < 0 || index >= renderer->materialCount()) {
    LogWarning("Tovrin '", gameObject().name, "': ActivateTovrinRoots(", index, ") is outside the roots' ",
               renderer->materialCount(), " material slots; nothing lights");
    return;
  }
  renderer->SetMaterial(index, rootsActive->Copy());
}

}  // namespace tv
