/*
 * Forwards a component's queries to its object and its sequence calls to the current world, and
 * turns a change of the enabled flag into lifecycle callbacks. The flag is stored even when the
 * object is not in a world, so no callback runs then.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace tv {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->activeInHierarchy(); }

bool Component::IsDestroyed() const { return _destroyed || (_gameObject && _gameObject->IsDestroyed()); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!_gameObject || !_gameObject->_inWorld || !World::HasCurrent()) return;
  World& w = World::Current();
  if (enabled) {
    if (_gameObject->activeInHierarchy() && !_live && !_destroyed) {
      if (!_awoken) {
        // Set before the call, so a nested SetEnabled inside Awake cannot run Awake twice.
        _awoken = true;
        Awake();
      }
      // Awake may have disabled the component, deactivated its object or already made it live, so
      // these are checked again.
      if (_enabled && !_live && _gameObject->activeInHierarchy()) w.EnableComponent(*this);
    }
  } else if (_live) {
    w.DisableComponent(*this);
  }
}

SequenceId Component::StartSequence(Sequence sequence) { return World::Current().StartSequence(*this, std::move(sequence)); }
void Component::StopSequence(SequenceId id) { World::Current().StopSequence(id); }
void Component::StopAllSequences() { World::Current().StopAllSequences(*this); }
bool Component::IsSequenceRunning(SequenceId id) const { return World::Current().IsSequenceRunning(id); }

}  // namespace tv
