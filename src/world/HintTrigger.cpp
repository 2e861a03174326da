/*
 * Turns the player's entry and exit into a delayed offer of the hint button. The two handlers and
 * the delay share _delaySequence: non-zero means the offer is still pending.
 */
#include "world/HintTrigger.h"

#include "gui/GameGUI.h"
#include "platform/engine/GameObject.h"

namespace tv {

void HintTrigger::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag(PLAYER_TAG)) return;
  if (_delaySequence != 0) StopSequence(_delaySequence);
  _delaySequence = 0;
  const SequenceId id = StartSequence(IE_DelayTrigger());
  // A sequence that has already ended must not leave its id here, or the exit would cancel a
  // finished delay instead of hiding the button.
  if (IsSequenceRunning(id)) _delaySequence = id;
}

Sequence HintTrigger::IE_DelayTrigger() {
  co_await Seconds(_triggerDelay);
  _delaySequence = 0;
  if (GameGUI* gui = GameGUI::Instance()) gui->ShowHintButton(_hintIndex);
}

void HintTrigger::OnTriggerExit(GameObject& other) {
  if (!other.CompareTag(PLAYER_TAG)) return;
  if (_delaySequence != 0) {
    StopSequence(_delaySequence);
    _delaySequence = 0;
    return;
  }
  if (GameGUI* gui = GameGUI::Instance()) gui->HideHintButton(false, false);
}

}  // namespace tv
