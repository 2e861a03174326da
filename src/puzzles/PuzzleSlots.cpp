/*
 * Runs a lock of draggable wheels that opens when their digits equal a drawn code. A drag belongs
 * to one pointer and one wheel: vertical movement changes that wheel's currentRotation, and
 * letting go snaps it to the nearest digit and compares the reading with the code. The reading
 * comes from currentRotation alone; the visible wheel only eases towards it in Update. InitCode
 * has to run before the wheels can solve anything.
 */
#include "puzzles/PuzzleSlots.h"

#include <cmath>
#include <cstdlib>

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "platform/base/Log.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Scalar.h"
#include "puzzles/PuzzleManager.h"

namespace tv {

namespace {

// A true modulo: any finite angle into [0, 360).
float WrapDegrees(float degrees) {
  // fmod keeps the sign of its input: -370 gives -10, which the next line lifts to 350.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;  // a tiny negative angle rounds up to 360 when 360 is added
  return a;
}

Quaternion WheelPose(float rotation) { return Quaternion::Euler(-rotation, 0, 0); }

}  // namespace

// --- wheel -----------------------------------------------------------------------------

void SlotNumber::Rotate(float delta) {
  // A NaN or infinity kept in currentRotation would spoil every later sum, so such a move is
  // dropped; the second check catches a finite delta whose result overflows.
  if (!std::isfinite(delta)) return;
  const float r = currentRotation + DEGREES_PER_PIXEL * delta;
  if (!std::isfinite(r)) return;
  currentRotation = WrapDegrees(r);
  CheckSound();
}

void SlotNumber::CheckSound() {
  const int number = GetNumber();
  if (number == lastNumber) return;
  lastNumber = number;
  AudioGame::PlayClip(&AudioGame::puzzleSlotClick);
}

// Each call covers the fraction EASING of the turn still left. A wheel neither dragged nor
// snapping is not moved, which is why SetNumber sets the pose itself.
void SlotNumber::Step() {
  if (!isDragging && !isSnapping) return;
  GameObject* wheel = myTransform.Get();
  if (!wheel) return;
  Transform& t = wheel->transform();
  t.SetLocalRotation(Quaternion::Slerp(t.localRotation(), WheelPose(currentRotation), EASING));
}

// number is the digit shown, counted from 1, while GetNumber counts positions from 0: after
// SetNumber(3) GetNumber gives 2 and GetCode "3".
void SlotNumber::SetNumber(int number) {
  currentRotation = WrapDegrees(static_cast<float>(number - 1) * POSITION_DEGREES);
  if (GameObject* wheel = myTransform.Get()) wheel->transform().SetLocalRotation(WheelPose(currentRotation));
}

int SlotNumber::GetNumber() const {
  return std::abs(RoundToInt(WrapDegrees(currentRotation) / POSITION_DEGREES));
}

float SlotNumber::GetDecimal() const {
  const float positions = WrapDegrees(currentRotation) / POSITION_DEGREES;
  return positions - std::floor(positions);
}

std::string SlotNumber::GetCode() const { return std::to_string(GetNumber() + 1); }

void SlotNumber::StartDrag() {
  isDragging = true;
  isSnapping = false;
}

void SlotNumber::EndDrag() {
  isDragging = false;
  isSnapping = true;
  targetNumber = GetNumber();
  lastDecimal = GetDecimal();
  currentRotation = WrapDegrees(static_cast<float>(targetNumber) * POSITION_DEGREES);
}

// --- code ------------------------------------------------------------------------------

bool PuzzleSlots::IsValidCode(const std::string& text) {
  if (text.size() != WHEELS) return false;
  for (char c : text)
    if (c < '1' || c > '8') return false;
  return true;
}

void PuzzleSlots::InitCode() {
  InitCodeFrom([](int min, int max) { return Random::Global().Range(min, max); });
}

// Keeps a code that is long enough and not UNTOUCHED, else draws all digits again; the hints get
// the code either way. range must leave out its upper bound, since IsValidCode accepts 1 to 8
// only.
void PuzzleSlots::InitCodeFrom(const RangeSource& range) {
  while (code.size() < WHEELS || code == UNTOUCHED) {
    code.clear();
    for (int i = 0; i < WHEELS; ++i) code += std::to_string(range(1, 9));
  }
  for (const Ref<PuzzleSlotsHint>& hint : hints)
    if (PuzzleSlotsHint* h = hint.Get()) h->Init(code);
}

std::string PuzzleSlots::Reading() const {
  std::string reading;
  for (const SlotNumber& slot : slots) reading += slot.GetCode();
  return reading;
}

// --- start and frame ---------------------------------------------------------------------

void PuzzleSlots::Start() {
  PuzzleBase::Start();
  if (Canvas* canvas = myCanvas.Get()) {
    PuzzleManager* manager = PuzzleManager::Instance();
    Camera* camera = manager ? manager->puzzleCamera.Get() : nullptr;
    canvas->eventCamera = camera ? &camera->gameObject() : nullptr;
  }
  ReportBadData();
}

void PuzzleSlots::ReportBadData() const {
  if (slots.size() != WHEELS)
    LogWarning(Describe(), ": slots has ", slots.size(), " wheels, not ", WHEELS, "; the puzzle cannot be solved");
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].myTouch) LogWarning(Describe(), ": slots[", i, "].myTouch is not set; that wheel cannot be turned");
    if (!slots[i].myTransform) LogWarning(Describe(), ": slots[", i, "].myTransform is not set; that wheel shows nothing");
  }
  for (size_t i = 0; i < hints.size(); ++i) {
    const PuzzleSlotsHint* hint = hints[i].Get();
    if (!hint) {
      LogWarning(Describe(), ": hints[", i, "] is not set; it is skipped");
      continue;
    }
    const std::string missing = hint->MissingParts();
    if (!missing.empty())
      LogWarning(Describe(), ": hints[", i, "] on '", hint->gameObject().name, "': ", missing,
                 "; those digits are not shown");
  }
}

void PuzzleSlots::Update() {
  PuzzleBase::Update();
  if (!isActive) return;
  for (SlotNumber& slot : slots) slot.Step();
}

// --- drags -----------------------------------------------------------------------------

SlotNumber* PuzzleSlots::DraggedSlot() {
  if (draggingSlot < 0 || static_cast<size_t>(draggingSlot) >= slots.size()) return nullptr;
  return &slots[static_cast<size_t>(draggingSlot)];
}

void PuzzleSlots::OnBeginDrag(const PointerEventData& e) {
  if (!isActive || isCompleted) return;
  // A second finger leaves the owner's wheel alone.
  if (draggingSlot >= 0) return;
  GameObject* under = e.objectUnderPointer.Get();
  if (!under) return;
  for (size_t i = 0; i < slots.size(); ++i) {
    // Only the myTouch object itself counts; a hit on a child of it starts no drag.
    if (slots[i].myTouch.Get() != under) continue;
    draggingSlot = static_cast<int>(i);
    _dragPointer = e.pointerId;
    slots[i].StartDrag();
    return;
  }
}

void PuzzleSlots::OnDrag(const PointerEventData& e) {
  if (!isActive || isCompleted || draggingSlot < 0 || e.pointerId != _dragPointer) return;
  if (SlotNumber* slot = DraggedSlot()) slot->Rotate(e.delta.y);
}

// isActive is not asked here, so a drag under way when the puzzle turns inactive still snaps its
// wheel and frees draggingSlot; otherwise OnBeginDrag would refuse the next drag.
void PuzzleSlots::OnEndDrag(const PointerEventData& e) {
  if (isCompleted) return;
  if (draggingSlot >= 0) {
    if (e.pointerId != _dragPointer) return;
    if (SlotNumber* slot = DraggedSlot()) slot->EndDrag();
  }
  draggingSlot = -1;
  CheckCompleted();
}

// --- completion ----------------------------------------------------------------------------

void PuzzleSlots::CheckCompleted() {
  // Validity is tested first because with no wheels and no code both strings are empty and would
  // match.
  if (isCompleted || !IsValidCode(code) || Reading() != code) return;
  StartCompletion(IE_Complete(), "the wheels reading the code");
}

Sequence PuzzleSlots::IE_Complete() {
  PlayEffect(true);
  co_await Seconds(BEFORE_COMPLETE);
  Complete();
}

void PuzzleSlots::Complete() {
  // Set before the callbacks run, so drags and checks during them are already refused.
  isCompleted = true;
  InvokeAfterCompletion();
  OnExitClicked();
}

void PuzzleSlots::SetCompleted() {
  if (!IsValidCode(code)) {
    LogWarning(Describe(), ": SetCompleted before a code was made (code \"", code, "\"); InitCode makes it first");
    // InitCodeFrom keeps a code of full length, so one holding a 9, say, must be cleared to be
    // replaced.
    code.clear();
    InitCode();
  }
  isCompleted = true;
  for (size_t i = 0; i < slots.size() && i < WHEELS; ++i) slots[i].SetNumber(code[i] - '0');
}

}  // namespace tv
