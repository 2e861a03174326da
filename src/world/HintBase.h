#pragma once
// HintBase: one hint of a level, listed in its LevelBase's `hints`. A hint
// is available or not; availability switches `_myCollider`, which is the
// hint's trigger volume (a HintTrigger beside it offers the hint button), so
// making the hint of the volume the player stands in unavailable reports the
// exit at once and withdraws the button. Hints start unavailable.
//
// ShowHint(onCompleted) runs the hint; the kinds (Level0LookHint,
// Level0PeekHint) run a camera move and then call `OnHintCompleted` once.
// A hint that is unavailable or already running ignores ShowHint (nothing
// kept, nothing called). A run cut short by the way back to the menu or by
// the level's unload ends without its callback.
// Main thread only; the run is a sequence of this component.
#include <cstdint>
#include <functional>

#include "platform/engine/Reflection.h"
#include "platform/engine/Sequence.h"
#include "platform/physics/Collider.h"

namespace tv {

class HintBase : public Component {
  TV_COMPONENT(HintBase)
 public:
  // Called when a shown hint has finished (no arguments).
  std::function<void()> OnHintCompleted;
  Ref<Collider> _myCollider;  // level data
  bool _isAvailable = false;

  bool IsAvailable() const { return _isAvailable; }
  // Enables or disables `_myCollider` (without one: a line), then stores the value.
  void SetAvailable(bool value);
  // The base only stores the callback.
  virtual void ShowHint(std::function<void()> onCompleted);
  // The hint's run is going on.
  bool IsShowing() const { return _showSequence != 0 && IsSequenceRunning(_showSequence); }

  static void Reflect(Reflector<HintBase>& r) {
    r.Field("_myCollider", &HintBase::_myCollider)
        .Field("_isAvailable", &HintBase::_isAvailable)
        .Method("SetAvailable", &HintBase::SetAvailable);
  }

 protected:
  // The volume follows the availability from the start (hints start unavailable).
  void Awake() override;
  // What a kind's ShowHint does: refused while unavailable or running, else
  // the callback stored and `run` started.
  void StartShowing(std::function<void()> onCompleted, Sequence run);
  // The callback, if set, through a copy (it may start the hint again).
  void InvokeCompleted();
  // The camera moves' epoch now; a run compares it after each wait to tell
  // whether it was cut short (0 without a GUI).
  static std::uint64_t CameraEpoch();
  // "Level0LookHint 'Hints/Look'" for log lines.
  std::string Describe() const;

 private:
  SequenceId _showSequence = 0;
};

}  // namespace tv
