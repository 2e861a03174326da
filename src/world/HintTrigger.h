#pragma once
// HintTrigger: a volume that offers the hint button when the player lingers
// in it. Entering (tag "Player") restarts the delay; after `_triggerDelay`
// seconds GameGUI.ShowHintButton(_hintIndex). Leaving while the delay runs
// only cancels it (the button was never offered, another volume's button is
// left alone); leaving later fades the button out and forgets the index
// (GameGUI.HideHintButton(false, false)). The volume is the trigger collider
// of this object, usually its hint's `_myCollider`.
// Main thread only; the delay is a sequence of this component.
#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"

namespace tv {

class HintTrigger : public Component {
  TV_COMPONENT(HintTrigger)
 public:
  static constexpr const char* PLAYER_TAG = "Player";

  float _triggerDelay = 0.0f;  // level data (seconds)
  int _hintIndex = 0;          // level data: index into the level's hints
  // The running delay (0: none).
  SequenceId _delaySequence = 0;

  Sequence IE_DelayTrigger();

  static void Reflect(Reflector<HintTrigger>& r) {
    r.Field("_triggerDelay", &HintTrigger::_triggerDelay).Field("_hintIndex", &HintTrigger::_hintIndex);
  }

 protected:
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;
};

}  // namespace tv
