#pragma once
// Component: behaviour attached to a GameObject.
//
// LIFECYCLE CONTRACT (the one place it is written down)
//  Creation  Loading a scene or instantiating a template first constructs
//            every object and component and sets every serialised field,
//            references included; only then do callbacks run. Callback lists
//            and events are usable from construction.
//  Awake     Once per component, when its object is first active in the
//            hierarchy, immediately followed by OnEnable for that component
//            (if enabled). Objects go in file order (parent before children),
//            components in declaration order; ExecutionOrder() sorts the whole
//            pass (lower first, ties keep file order). An object inactive in the
//            file gets Awake/OnEnable when it is first activated. A component
//            disabled during Awake gets no OnEnable.
//  Scenes    After the Awake/OnEnable pass of a loaded scene the scene-loaded
//            handlers run (registration order), then the load operation
//            completes, so a sequence waiting on it resumes after them.
//  Start     Once, at the start of the next update phase after the first
//            OnEnable, before the first Update; in the order components were
//            enabled. A component disabled before its Start gets Start on its
//            next enable.
//  OnEnable/OnDisable  On every change of `enabled` or of the object's
//            active-in-hierarchy state, and on scene load/unload.
//  Sequences Disabling a component stops its Update/LateUpdate but not its
//            sequences; deactivating or destroying its object stops them
//            (nested ones too).
//  Destroy   Deferred to the end of the frame: OnDisable (if enabled), then
//            OnDestroy, children too. Until then the object still exists
//            (found, its handles resolve) and what it already runs goes on
//            (Update, LateUpdate, its running sequences), but a doomed
//            component or one on a doomed object starts nothing new:
//            StartSequence returns 0 without a warning and the sequence does
//            not run, and it is no pointer-event handler (events go to the
//            nearest live handler above it). Unloading a scene destroys its
//            objects the same way. Event and scene-handler subscriptions made
//            by a component end when it is destroyed.
//  Frame     input & UI events -> physics step & trigger callbacks -> Start ->
//            Update -> sequences (next-frame, timed, until) -> LateUpdate ->
//            render -> end-of-frame sequences -> deferred destroys and scene
//            (un)load steps.
//  Also      OnApplicationPause(paused) on focus loss/regain for every enabled
//            component of an active object; OnTriggerEnter/Exit(other) from the
//            physics step on the trigger's components.
#include <string>
#include <string_view>

#include "platform/engine/Handle.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

namespace tv {

class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  // The registered type name ("GameSettings"); empty for unregistered types.
  virtual std::string_view TypeName() const { return {}; }
  // Lower runs first in each Awake/OnEnable pass.
  virtual int ExecutionOrder() const { return 0; }

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // enabled and the object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const;

  // Sequences belong to this component. Starting one runs it at once up to
  // its first wait. The returned id may be passed to StopSequence; stopping a
  // finished (or unknown) sequence does nothing.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  bool IsSequenceRunning(SequenceId id) const;

  template <typename T> T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _live = false;  // OnEnable called and OnDisable not since
  bool _inUpdateList = false;
  size_t _updateIndex = 0;
  bool _destroyed = false;
  bool _destroyCalled = false;
};

}  // namespace tv

#include "platform/engine/GameObject.h"

namespace tv {
template <typename T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
}  // namespace tv
