#pragma once
// PuzzleBox: a closed stone box hiding a further puzzle. Four puzzles
// elsewhere report their completion (PuzzleCompleted); each lights one of the
// four ornaments on the box's handle, usually after the camera has turned to
// the box; the fourth opens it: the camera looks at it, the hidden puzzle
// becomes active, the handle glows and swings open. The box keeps only the
// count; the level scripts restore it (SetPuzzlesCompleted) and listen to
// OnCompleted.
//
// Material slots of the handle's renderer: 0 the handle, 1..4 the ornaments
// (slot n for the n-th completion). A lit slot gets its own copy of
// `activeMaterial` whose "_TintColor" goes from DimTint() to white.
//
// Creation (Awake): the hidden puzzle's object is deactivated, `_renderer`
// is the first MeshRenderer on or below `boxDoorHandle`, and slots 1..4
// share `inactiveMaterial`.
//
// PuzzleCompleted: the first completion always peeks (IE_PeekAtBox), the
// second and third only while `_alwaysPeek`, else the ornament lights after
// 1 s without a camera move (IE_ActivateOrnament); the fourth never peeks
// and opens the box in the same call (CheckCompleted: OnCompleted, then
// IE_Complete). Each ornament sequence lights the slot fixed when the
// completion was reported. Reports past the fourth are ignored with a line.
//
// Timeline of the fourth completion (seconds after the report): ornament 4
// lights 1..4; the camera turns at 1 and the hidden puzzle is active at 1;
// the open sound at 2.8; the handle glows until 3.4 and swings to 160
// degrees about x until about 5.8.
//
// Bad data is logged and that part skipped, play goes on: without
// `hiddenPuzzle` nothing is activated; without a handle, a renderer, five
// material slots or the materials the ornaments and the handle stay as they
// are; OnCompleted still runs at four. SetPuzzlesCompleted clamps its count
// to 0..4. Main thread only; the sequences belong to this component.
#include "platform/engine/Events.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Color.h"

namespace tv {

class PuzzleBase;

class PuzzleBox : public Component {
  TV_COMPONENT(PuzzleBox)
 public:
  static constexpr int ORNAMENTS = 4;
  static constexpr int SLOTS = ORNAMENTS + 1;
  static constexpr const char* TINT = "_TintColor";
  static constexpr float PEEK_DELAY = 1.0f;
  static constexpr float PEEK_LOOK = 2.0f;
  static constexpr float LOOK_TRANSITION = 1.2f;
  static constexpr float PEEK_HOLD = 2.0f;
  static constexpr float ORNAMENT_DELAY = 1.0f;
  static constexpr float ORNAMENT_SECONDS = 3.0f;
  static constexpr float ORNAMENT_AFTER = 1.0f;
  static constexpr float OPEN_DELAY = 1.0f;
  static constexpr float OPEN_LOOK = 3.3f;
  static constexpr float OPEN_HOLD = 1.8f;
  static constexpr float GLOW_SECONDS = 0.6f;
  static constexpr float SWING_SECONDS = 2.4f;
  static constexpr float OPEN_ANGLE = 160.0f;

  Ref<PuzzleBase> hiddenPuzzle;
  Ref<GameObject> openCameraTarget;
  MaterialRef inactiveMaterial;
  MaterialRef activeMaterial;
  Ref<GameObject> boxDoorHandle;
  Action OnCompleted;
  Ref<MeshRenderer> _renderer;  // found at creation
  int puzzlesCompleted = 0;
  bool _alwaysPeek = true;

  // Hue 1/210, saturation 1/202, value 0.05, alpha 1: a near black.
  static Color DimTint();

  void PuzzleCompleted();
  void SetPuzzlesCompleted(int completedCount);
  void SetAlwaysPeek(bool state) { _alwaysPeek = state; }
  void CheckCompleted();

  Sequence IE_PeekAtBox(int slot);
  Sequence IE_ActivateOrnament(float delay, int slot);
  Sequence IE_Complete();

  // Defined beside the code: the hidden puzzle's type is only declared here.
  static void Reflect(Reflector<PuzzleBox>& r);

 protected:
  void Awake() override;

 private:
  // The renderer when it has the five slots (else null, logged once).
  MeshRenderer* Slots() const;
  // A new copy of activeMaterial, made the renderer's own in `slot`; null
  // (nothing changed) when the slots or the material are missing. Shared, so
  // a sequence may keep writing its tint across frames.
  MaterialRef LightSlot(int slot) const;
  void Look(float lookDuration) const;

  bool _completedInvoked = false;
  mutable bool _reportedSlots = false;
};

}  // namespace tv
