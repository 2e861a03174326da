/*
 * Keeps a hint's availability in step with its collider and guards the start of its run.
 * StartShowing stores the callback and the id of the started sequence; IsShowing tests that id to
 * refuse a second run, and InvokeCompleted calls what was stored.
 */
#include "world/HintBase.h"

#include <string>
#include <utility>

#include "gui/GameGUI.h"
#include "platform/base/Log.h"

namespace tv {

void HintBase::Awake() {
  if (Collider* collider = _myCollider.Get()) collider->SetEnabled(_isAvailable);
}

void HintBase::SetAvailable(bool value) {
  if (Collider* collider = _myCollider.Get())
    collider->SetEnabled(value);
  else
    LogWarning(Describe(), ": no _myCollider; the availability (", value ? "true" : "false",
               ") is kept, but no volume follows it");
  _isAvailable = value;
}

void HintBase::ShowHint(std::function<void()> onCompleted) { OnHintCompleted = std::move(onCompleted); }

void HintBase::StartShowing(std::function<void()> onCompleted, Sequence run) {
  if (!_isAvailable) return;
  // A second run would start a second camera move and call back twice.
  if (IsShowing()) {
    LogInfo(Describe(), ": ShowHint ignored, the hint is already showing");
    return;
  }
  // Stored before the run starts, so even a run that finishes at once finds its callback.
  OnHintCompleted = std::move(onCompleted);
  _showSequence = StartSequence(std::move(run));
}

void HintBase::InvokeCompleted() {
  if (!OnHintCompleted) return;
  // Starting the hint again assigns OnHintCompleted, which without the copy would destroy the
  // function while it is still running.
  const std::function<void()> callback = OnHintCompleted;
  callback();
}

std::uint64_t HintBase::CameraEpoch() {
  GameGUI* gui = GameGUI::Instance();
  return gui ? gui->cameraMoves().epoch() : 0;
}

std::string HintBase::Describe() const {
  return std::string(TypeName().empty() ? "HintBase" : TypeName()) + " on '" + gameObject().name + "'";
}

}  // namespace tv
