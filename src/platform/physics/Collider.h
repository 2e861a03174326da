#pragma once
// Collider: base of the collider components (BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider). A collider has a body in the World's
// PhysicsSystem exactly while it is enabled and its object is active in the
// hierarchy: the component's enabled flag is the collider's on/off switch.
//
// The body follows the object's transform: position = the transform's world
// point of `center`, rotation = its world rotation, scale = its lossy scale
// (absolute values). Moves are noticed through Transform::Version() and
// pushed at the next physics step or ray cast. The body's layer and tag are
// the object's (re-read every step). Changing a shape field (sizes,
// isTrigger, mesh fields) from code rebuilds the body at the next step
// without reporting trigger exits and enters for an overlap that holds.
//
// Bad sizes (zero, negative) are raised to MIN_COLLIDER_SIZE with one
// warning naming the component and its object; the fields keep what the
// data said.
//
// Scene data, common to every kind: "isTrigger": false, "center": [x, y, z]
// (local units). Main thread only.
#include <array>

#include "platform/engine/Reflection.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv {

class PhysicsSystem;
class PhysicsWorld;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center;

  // The common fields, inherited by each kind's Reflect.
  static void Reflect(Reflector<Collider>& r) { r.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center); }

  // The body while the collider is on; NO_BODY otherwise (or when no
  // PhysicsSystem runs in the current World).
  BodyId bodyId() const;
  // Takes the current field values and pose at once (otherwise picked up at
  // the next step). Needed after editing a MeshCollider's vertex lists.
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Values that decide the shape; a change rebuilds the body.
  using ShapeKey = std::array<float, 8>;
  virtual ShapeKey Shape() const = 0;
  // Creates the body (sizes clamped and warned about by the subclass);
  // NO_BODY when the shape has nothing to collide with.
  virtual BodyId CreateBody(PhysicsWorld& world, const BodyDesc& desc) = 0;

  // "BoxCollider on 'Wall'" for warnings.
  std::string Describe() const;
  // A size that may be used: at least MIN_COLLIDER_SIZE (and finite). Sets
  // `bad` when it had to change.
  static float UsableSize(float value, bool& bad);

 private:
  friend class PhysicsSystem;
  // Called by the system every step: pose, layer, tag, shape.
  void Sync(PhysicsSystem& system, bool force);
  void AddBody(PhysicsSystem& system);
  void DropBody();
  BodyDesc MakeDesc() const;
  // A new body from MakeDesc(); remembers what it was built from.
  BodyId BuildBody(PhysicsWorld& world);

  BodyId _body = NO_BODY;
  bool _tracked = false;  // known to the system of _systemSerial
  uint64_t _systemSerial = 0;
  uint64_t _poseVersion = 0;
  Vector3 _center;
  ShapeKey _shape{};
  bool _trigger = false;
  int _layer = 0;
  std::string _tag;
};

}  // namespace tv
