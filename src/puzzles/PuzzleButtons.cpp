/*
 * Runs a puzzle of stones that toggle between up and pressed until the pressed set equals the
 * code. A press arrives by id in StoneButtonPressed and flips the stone's flag at once; Update
 * then eases the stone's position and colours frame by frame. When a stone settles it asks the
 * puzzle to compare all flags with the code, and a match starts the completion sequence. Start
 * must have run Init on the stones first, since a stone without its puzzle reference ignores
 * presses.
 */
#include "puzzles/PuzzleButtons.h"

#include <string>

#include "audio/AudioGame.h"
#include "audio/AudioManager.h"
#include "core/Functions.h"
#include "platform/base/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "puzzles/PuzzleCues.h"

namespace tv {

namespace {

constexpr const char* MAIN_COLOR = "_Color";
constexpr const char* EMISSION = "_Emission";

void PlayClick() { AudioGame::PlayClip(&AudioGame::puzzleSlotClick); }

}  // namespace

// --- stone ----------------------------------------------------------------------------

void StoneButton::Reflect(Reflector<StoneButton>& r) {
  r.Field("myTransform", &StoneButton::myTransform)
      .Field("myButton", &StoneButton::myButton)
      .Field("myRenderer", &StoneButton::myRenderer)
      .Field("myPuzzle", &StoneButton::myPuzzle)
      .Field("pressedPosition", &StoneButton::pressedPosition)
      .Field("id", &StoneButton::id)
      .Field("isPressed", &StoneButton::isPressed)
      .Field("isAnimating", &StoneButton::isAnimating);
}

// Ids start at 1, so buttons[0] answers to id 1. A stone that is already pressed here jumps
// straight to its pressed look, because Step only moves stones that are animating.
void StoneButton::Init(int buttonID, PuzzleButtons& puzzle) {
  pressedPosition = PRESSED_POSITION;
  id = buttonID;
  myPuzzle = &puzzle;
  GameObject* stone = myTransform.Get();
  myRenderer = stone ? stone->GetComponent<MeshRenderer>() : nullptr;
  if (isPressed) InitPressed();
}

void StoneButton::OnButtonPressed() {
  PuzzleButtons* puzzle = myPuzzle.Get();
  // Completion is marked before its sequence ends, so the completed test keeps the solved pattern
  // fixed while the flash plays. A moving stone also refuses presses until it settles.
  if (!puzzle || puzzle->IsCompleted() || !puzzle->IsActive() || isAnimating) return;
  PlayClick();
  isAnimating = true;
  isPressed = !isPressed;
}

void StoneButton::InitPressed() {
  PuzzleButtons* puzzle = myPuzzle.Get();
  if (GameObject* stone = myTransform.Get()) stone->transform().SetLocalPosition(pressedPosition);
  MeshRenderer* renderer = myRenderer.Get();
  if (!renderer || !puzzle) return;
  renderer->SetColor(0, MAIN_COLOR, puzzle->pressedColor);
  renderer->SetColor(0, EMISSION, puzzle->pressedEmmisiveColor);
}

void StoneButton::Step() {
  if (!isAnimating) return;
  PuzzleButtons* puzzle = myPuzzle.Get();
  if (!puzzle) return;
  GameObject* stone = myTransform.Get();
  // With no object to move, the press settles immediately, so the stone still counts toward the
  // code.
  if (!stone) {
    isAnimating = false;
    puzzle->CheckCompleted();
    return;
  }
  const Vector3 target = isPressed ? pressedPosition : Vector3{};
  // EASING applies per frame, not per second, so the motion takes longer at a low frame rate.
  const Vector3 position = Vector3::Slerp(stone->transform().localPosition(), target, EASING);
  stone->transform().SetLocalPosition(position);
  if (MeshRenderer* renderer = myRenderer.Get()) {
    const Color main = isPressed ? puzzle->pressedColor : puzzle->normalColor;
    const Color glow = isPressed ? puzzle->pressedEmmisiveColor : puzzle->emmisiveColor;
    renderer->SetColor(0, MAIN_COLOR, Color::Lerp(renderer->GetColor(0, MAIN_COLOR), main, EASING));
    renderer->SetColor(0, EMISSION, Color::Lerp(renderer->GetColor(0, EMISSION), glow, EASING));
  }
  // Easing only approaches the target, so arrival means z within SETTLE_RANGE; x and y are not
  // tested.
  if (Functions::IsInRange(position.z, target.z, SETTLE_RANGE)) {
    isAnimating = false;
    puzzle->CheckCompleted();
  }
}

bool StoneButton::OutlineShown() const {
  const GameObject* outline = pressedOutline.Get();
  return outline && outline->activeSelf();
}

void StoneButton::ShowOutline(bool shown) {
  if (OutlineShown() == shown) return;
  GameObject* outline = pressedOutline.Get();
  if (!outline) {
    if (!shown) return;
    Button* control = myButton.Get();
    auto* rect = control ? dynamic_cast<RectTransform*>(&control->transform()) : nullptr;
    if (!rect) return;
    const Vector2 size = rect->size();
    constexpr float RIM = 1.25f;  // the outline stands just outside the stone
    // Made once, at the first showing, and afterwards only switched on or off. A 100 by 80 control
    // gets a 125 by 100 outline.
    UIImage* image = cues::MakeImage(*rect, cues::OUTLINE_NAME, cues::PressedSprite(), size * RIM);
    image->SetColor({1, 1, 1, 0.95f});
    outline = &image->gameObject();
    pressedOutline = outline;
  }
  outline->SetActive(shown);
}

// --- puzzle ---------------------------------------------------------------------------

void PuzzleButtons::Start() {
  PuzzleBase::Start();
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i].Init(static_cast<int>(i) + 1, *this);
  _stonesStarted = true;
  // Runs after Init, which is what fills myRenderer.
  ReportBadData();
}

void PuzzleButtons::ReportBadData() const {
  if (code.size() < buttons.size())
    LogWarning(Describe(), ": code has ", code.size(), " entries for ", buttons.size(),
               " buttons; the missing entries read as up");
  for (size_t i = 0; i < buttons.size(); ++i) {
    const StoneButton& stone = buttons[i];
    if (!stone.myTransform)
      LogWarning(Describe(), ": buttons[", i, "].myTransform is not set; the stone does not move and settles at once");
    else if (!stone.myRenderer)
      LogWarning(Describe(), ": buttons[", i, "].myRenderer: '", stone.myTransform->name,
                 "' has no MeshRenderer; the stone shows no colour");
  }
}

void PuzzleButtons::Update() {
  PuzzleBase::Update();
  const bool cuesOn = cues::On();
  // Placed before the active test so outlines also follow the option and the flags while nobody is
  // at the puzzle.
  for (StoneButton& stone : buttons) stone.ShowOutline(cuesOn && stone.isPressed);
  // A stone caught in motion when the puzzle goes inactive stays put with isAnimating set, and
  // resumes once it is active again.
  if (!isActive) return;
  for (StoneButton& stone : buttons) stone.Step();
}

void PuzzleButtons::StoneButtonPressed(int id) {
  if (!isActive) return;
  // Listeners hear of the press before the lookup, so also when the stone then refuses it.
  if (OnButtonPressed) OnButtonPressed();
  for (StoneButton& stone : buttons)
    if (stone.id == id) {
      stone.OnButtonPressed();
      return;
    }
  LogInfo(Describe(), ": StoneButtonPressed(", id, ") names no stone of its ", buttons.size(), " buttons");
}

// Compares flags, not positions: another stone may still be moving when the match is found. With
// code {true, false} and three buttons, only the first may be pressed.
void PuzzleButtons::CheckCompleted() {
  if (isCompleted) return;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].isPressed != CodeAt(i)) return;
  StartCompletion(IE_Complete(), "the pressed stones matching the code");
}

Sequence PuzzleButtons::IE_Complete() {
  PlayEffect(true);
  co_await Seconds(BEFORE_COMPLETE);
  Complete();
}

void PuzzleButtons::Complete() {
  InvokeAfterCompletion();
  OnExitClicked();
}

// Puts the puzzle in its solved state directly, without the flash, the after-completion action or
// the exit. Before Start only the flags are set, and Init draws them later.
void PuzzleButtons::SetCompleted() {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!CodeAt(i)) continue;
    StoneButton& stone = buttons[i];
    stone.isPressed = true;
    // After the start step nothing would redraw a resting stone: show it now.
    if (_stonesStarted) {
      stone.isAnimating = false;
      stone.InitPressed();
    }
  }
  isCompleted = true;
}

}  // namespace tv
