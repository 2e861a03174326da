#pragma once
// PuzzleSlots: four number wheels the player turns by dragging up and down,
// ten positions 36 degrees apart; solved when, after a release snaps a
// wheel, the digits of all wheels read `code`. No failure.
//
// Code: InitCode (the level script calls it at every level start, before any
// restore) makes four digits 1-8 from the engine's seeded random source
// (Random::Global, so `--seed N` repeats a code), never "1111" (the reading
// of untouched wheels), and shows it on every hint. It is never saved.
//
// Wheel angle: `currentRotation` in [0, 360), 0.45 degrees per screen pixel
// of vertical drag, upward positive; a non-finite delta is ignored. Number =
// |round-half-even(angle / 36)| (0 to 10, 10 the same face as 0), digit =
// number + 1 (position 9 reads "10", which no code holds). A click plays
// whenever the number changes. A release snaps to `targetNumber` x 36 and
// compares the reading with the code.
//
// Drags (this object receives the drag events of pointers on its canvas,
// which lies below it): the pointer whose begin-drag lands on a wheel's
// `myTouch` owns `draggingSlot` until its end-drag (a cancelled touch gets
// one too); other pointers' drag events change nothing meanwhile. An
// end-drag with no drag owned still checks the code. Drags are refused
// while not active and once completed.
//
// Start (frame's first): `myCanvas` gets the puzzle camera as event camera.
// Frame tick (frame's first): while active, a dragged or snapping wheel eases
// toward -currentRotation about its local x axis by 0.5 per frame.
// Completion: StartCompletion, the success flash, 1 s, afterCompletionAction,
// OnExitClicked. No connectedBox.
// Restore (SetCompleted, after InitCode): completed, and each wheel shows its
// digit of the code at once, without sound, flash or callback; a code not
// made yet is made first (one line).
//
// Bad level data is logged once at start, naming the puzzle and field:
// `slots` not four (cannot be solved; SetCompleted sets those there are), a
// wheel without `myTouch` (cannot be turned) or `myTransform` (shows
// nothing), a hint short of mounts or digit figures (those digits are not
// shown). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/PointerEventData.h"
#include "puzzles/PuzzleBase.h"
#include "puzzles/PuzzleSlotsHint.h"

namespace tv {

struct SlotNumber {
  static constexpr float DEGREES_PER_PIXEL = 0.45f;
  static constexpr float POSITION_DEGREES = 36.0f;
  static constexpr float EASING = 0.5f;

  Ref<GameObject> myTransform;
  Ref<GameObject> myTouch;
  float currentRotation = 0.0f;
  int lastNumber = 0;
  int targetNumber = 0;
  float lastDecimal = 0.0f;
  bool isDragging = false;
  bool isSnapping = false;

  // Turns by 0.45 degrees per pixel of `delta` (true modulo into [0, 360)).
  void Rotate(float delta);
  void CheckSound();
  // One frame of easing (the puzzle calls it while active).
  void Step();
  // Turns to digit n's face ((n - 1) x 36 degrees) at once, silently.
  void SetNumber(int number);
  int GetNumber() const;
  float GetDecimal() const;
  // The text of GetNumber() + 1.
  std::string GetCode() const;
  void StartDrag();
  void EndDrag();

  static void Reflect(Reflector<SlotNumber>& r) {
    r.Field("myTransform", &SlotNumber::myTransform)
        .Field("myTouch", &SlotNumber::myTouch)
        .Field("currentRotation", &SlotNumber::currentRotation)
        .Field("lastNumber", &SlotNumber::lastNumber)
        .Field("targetNumber", &SlotNumber::targetNumber)
        .Field("lastDecimal", &SlotNumber::lastDecimal)
        .Field("isDragging", &SlotNumber::isDragging)
        .Field("isSnapping", &SlotNumber::isSnapping);
  }
};

class PuzzleSlots : public PuzzleBase, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  TV_COMPONENT(PuzzleSlots)
 public:
  static constexpr int WHEELS = 4;
  static constexpr float BEFORE_COMPLETE = 1.0f;
  static constexpr const char* UNTOUCHED = "1111";

  // Uniform integer in [min, max).
  using RangeSource = std::function<int(int min, int max)>;

  std::vector<Ref<PuzzleSlotsHint>> hints;
  std::string code;
  std::vector<SlotNumber> slots;
  int draggingSlot = -1;

  void InitCode();
  // InitCode with another source of numbers (tests script it).
  void InitCodeFrom(const RangeSource& range);
  void CheckCompleted();
  void SetCompleted();
  void Complete();
  Sequence IE_Complete();

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  // Four digits 1 to 8.
  static bool IsValidCode(const std::string& code);
  // The digits the wheels read now, left to right.
  std::string Reading() const;

  static void Reflect(Reflector<PuzzleSlots>& r) {
    r.Inherit<PuzzleBase>()
        .Field("hints", &PuzzleSlots::hints)
        .Field("code", &PuzzleSlots::code)
        .Field("slots", &PuzzleSlots::slots)
        .Field("draggingSlot", &PuzzleSlots::draggingSlot)
        .Method("InitCode", &PuzzleSlots::InitCode)
        .Method("CheckCompleted", &PuzzleSlots::CheckCompleted)
        .Method("SetCompleted", &PuzzleSlots::SetCompleted);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ReportBadData() const;
  SlotNumber* DraggedSlot();
  // The pointer that owns `draggingSlot` (meaningful while it is >= 0).
  std::int64_t _dragPointer = 0;
};

}  // namespace tv
