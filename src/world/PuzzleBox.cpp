/*
 * Turns a count of reported completions into timed light, camera and opening sequences.
 * PuzzleCompleted raises the count, starts one ornament sequence and lets CheckCompleted open the
 * box at four; SetPuzzlesCompleted instead jumps straight to the final look, without sequences,
 * sounds or OnCompleted. Every change of a lit slot goes through LightSlot, which relies on Slots
 * to vet the renderer, so with unfit data the sequences keep their timing but paint nothing.
 */
#include "world/PuzzleBox.h"

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "gui/GameGUI.h"
#include "platform/base/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"
#include "puzzles/PuzzleBase.h"

namespace tv {

namespace {

Quaternion OpenRotation() { return Quaternion::AngleAxis(PuzzleBox::OPEN_ANGLE, Vector3::Right()); }

}  // namespace

void PuzzleBox::Reflect(Reflector<PuzzleBox>& r) {
  r.Field("hiddenPuzzle", &PuzzleBox::hiddenPuzzle)
      .Field("openCameraTarget", &PuzzleBox::openCameraTarget)
      .Field("inactiveMaterial", &PuzzleBox::inactiveMaterial)
      .Field("activeMaterial", &PuzzleBox::activeMaterial)
      .Field("boxDoorHandle", &PuzzleBox::boxDoorHandle)
      .Field("_renderer", &PuzzleBox::_renderer)
      .Field("puzzlesCompleted", &PuzzleBox::puzzlesCompleted)
      .Field("_alwaysPeek", &PuzzleBox::_alwaysPeek)
      .Method("PuzzleCompleted", &PuzzleBox::PuzzleCompleted)
      .Method("SetPuzzlesCompleted", &PuzzleBox::SetPuzzlesCompleted)
      .Method("SetAlwaysPeek", &PuzzleBox::SetAlwaysPeek)
      .Method("CheckCompleted", &PuzzleBox::CheckCompleted);
}

// The tiny saturation makes this almost neutral: red is 0.05, green and blue about 0.0498.
Color PuzzleBox::DimTint() { return Color::HSVToRGB(1.0f / 210.0f, 1.0f / 202.0f, 0.05f); }

void PuzzleBox::Awake() {
  if (PuzzleBase* hidden = hiddenPuzzle.Get())
    hidden->gameObject().SetActive(false);
  else
    LogWarning("PuzzleBox on '", gameObject().name, "': hiddenPuzzle is not set; opening activates nothing");
  GameObject* handle = boxDoorHandle.Get();
  _renderer = handle ? handle->transform().GetComponentInChildren<MeshRenderer>(true) : nullptr;
  if (!handle)
    LogWarning("PuzzleBox on '", gameObject().name, "': boxDoorHandle is not set; ornaments and handle stay as they are");
  else if (!_renderer)
    LogWarning("PuzzleBox on '", gameObject().name, "': no MeshRenderer on or below boxDoorHandle '", handle->name,
               "'; ornaments and handle stay as they are");
  MeshRenderer* renderer = Slots();
  if (!renderer) return;
  if (!inactiveMaterial) LogWarning("PuzzleBox on '", gameObject().name, "': inactiveMaterial is not set; the ornaments keep their look");
  if (!activeMaterial) LogWarning("PuzzleBox on '", gameObject().name, "': activeMaterial is not set; nothing lights");
  if (!inactiveMaterial) return;
  for (int slot = 1; slot <= ORNAMENTS; ++slot) renderer->SetSharedMaterial(slot, inactiveMaterial);
}

MeshRenderer* PuzzleBox::Slots() const {
  MeshRenderer* renderer = _renderer.Get();
  if (!renderer) return nullptr;
  if (renderer->materialCount() >= SLOTS) return renderer;
  // The flag is mutable because this const check runs again for each slot lit, and the warning
  // should appear once per box.
  if (!_reportedSlots) {
    _reportedSlots = true;
    LogWarning("PuzzleBox on '", gameObject().name, "': the handle's renderer has ", renderer->materialCount(),
               " material slots, not ", SLOTS, "; ornaments and handle stay as they are");
  }
  return nullptr;
}

MaterialRef PuzzleBox::LightSlot(int slot) const {
  MeshRenderer* renderer = Slots();
  if (!renderer || !activeMaterial) return nullptr;
  MaterialRef copy = activeMaterial->Copy();
  renderer->SetMaterial(slot, copy);
  return copy;
}

void PuzzleBox::Look(float lookDuration) const {
  GameGUI* gui = GameGUI::Instance();
  if (!gui) {
    LogWarning("PuzzleBox on '", gameObject().name, "': no GameGUI; the camera does not turn to the box");
    return;
  }
  gui->LookAtTarget(openCameraTarget.Get(), lookDuration, LOOK_TRANSITION, 0.0f);
}

void PuzzleBox::PuzzleCompleted() {
  if (puzzlesCompleted >= ORNAMENTS) {
    LogWarning("PuzzleBox on '", gameObject().name, "': a completion past the fourth is ignored");
    return;
  }
  // n is the count before this report. n = 0 peeks and lights slot 1; n = 1 and 2 light slots 2
  // and 3, peeking only with _alwaysPeek; n = 3 fails the <= 3 test and lights slot 4 without a
  // peek.
  const int n = puzzlesCompleted;
  puzzlesCompleted = n + 1;
  const int slot = n + 1;
  if (n == 0 || (n + 1 <= 3 && _alwaysPeek))
    StartSequence(IE_PeekAtBox(slot));
  else
    StartSequence(IE_ActivateOrnament(ORNAMENT_DELAY, slot));
  CheckCompleted();
}

// A count restored by SetPuzzlesCompleted does not set _completedInvoked, so calling this after
// restoring 4 still invokes OnCompleted and runs the opening.
void PuzzleBox::CheckCompleted() {
  if (puzzlesCompleted != ORNAMENTS) return;
  if (_completedInvoked) {
    LogInfo("PuzzleBox on '", gameObject().name, "': already opened; OnCompleted does not run again");
    return;
  }
  // Set before the listeners run, so one that calls back into CheckCompleted cannot start a second
  // opening.
  _completedInvoked = true;
  OnCompleted.Invoke();
  // Runs alongside the fourth ornament's sequence, which was started just before; neither waits
  // for the other.
  StartSequence(IE_Complete());
}

Sequence PuzzleBox::IE_PeekAtBox(int slot) {
  co_await Seconds(PEEK_DELAY);
  Look(PEEK_LOOK);
  co_await Seconds(PEEK_HOLD);
  // No further delay: the ornament starts 1 + 2 = 3 seconds after the report, against 1 second
  // without a peek.
  co_await IE_ActivateOrnament(0.0f, slot);
}

Sequence PuzzleBox::IE_ActivateOrnament(float delay, int slot) {
  if (delay > 0.0f) co_await Seconds(delay);
  AudioGame::PlayClip(&AudioGame::puzzleBoxOrnament);
  // Null when the slots or the material are missing; the loop then still runs its 3 seconds, so
  // the sequence takes equally long either way.
  const MaterialRef lit = LightSlot(slot);
  const Color dim = DimTint();
  float t = 0.0f;
  // The exit is tested after the write, so the last pass has t at 1 or more and the fade never
  // stops short of white.
  do {
    t += Time::deltaTime / ORNAMENT_SECONDS;
    if (lit) lit->SetColor(TINT, Color::LerpUnclamped(dim, Color::White(), t));
    co_await EndOfFrame{};
  } while (t < 1.0f);
  co_await Seconds(ORNAMENT_AFTER);
}

Sequence PuzzleBox::IE_Complete() {
  co_await Seconds(OPEN_DELAY);
  Look(OPEN_LOOK);
  // Activated before the handle moves, so the puzzle is already there when the box swings open.
  if (PuzzleBase* hidden = hiddenPuzzle.Get()) hidden->gameObject().SetActive(true);
  co_await Seconds(OPEN_HOLD);
  AudioGame::PlayClip(&AudioGame::puzzleBoxOpen);
  const MaterialRef glow = LightSlot(0);
  const Color dim = DimTint();
  float t = 0.0f;
  do {
    t += Time::deltaTime / GLOW_SECONDS;
    if (glow) glow->SetColor(TINT, Color::LerpUnclamped(dim, Color::White(), t));
    co_await EndOfFrame{};
  } while (t < 1.0f);
  // Decided once, before the swing: without five slots the handle stays null and the loop only
  // lets the time pass.
  const Ref<GameObject> handle = Slots() ? boxDoorHandle : Ref<GameObject>();
  t = 0.0f;
  do {
    t += Time::deltaTime / SWING_SECONDS;
    // The last frame can carry t past 1, hence the clamp: with frames of 0.7 seconds, t is 0.875
    // after three and about 1.17 after four, and the handle still ends at the full angle.
    if (GameObject* h = handle.Get())
      h->transform().SetLocalRotation(Quaternion::Slerp(Quaternion::Identity(), OpenRotation(), Clamp01(t)));
    co_await EndOfFrame{};
  } while (t < 1.0f);
}

void PuzzleBox::SetPuzzlesCompleted(int completedCount) {
  if (completedCount < 0 || completedCount > ORNAMENTS) {
    LogWarning("PuzzleBox on '", gameObject().name, "': SetPuzzlesCompleted(", completedCount, ") is outside 0..",
               ORNAMENTS, "; ", Clamp(completedCount, 0, ORNAMENTS), " is used");
    // The clamped count bounds the loop below, which would otherwise ask for slots beyond the
    // ornaments.
    completedCount = Clamp(completedCount, 0, ORNAMENTS);
  }
  puzzlesCompleted = completedCount;
  if (completedCount <= 0) return;
  for (int slot = 1; slot <= completedCount; ++slot)
    if (MaterialRef lit = LightSlot(slot)) lit->SetColor(TINT, Color::White());
  // LightSlot(0) is called for its effect as well as its result: it gives the handle its lit
  // material, and a null result leaves the handle closed.
  if (completedCount == ORNAMENTS && LightSlot(0))
    if (GameObject* handle = boxDoorHandle.Get()) handle->transform().SetLocalRotation(OpenRotation());
}

}  // namespace tv
