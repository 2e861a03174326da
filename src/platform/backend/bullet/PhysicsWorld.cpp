/*
 * Keeps a set of posed collision bodies in a Bullet collision world and answers two questions
 * about them: which bodies touch a trigger, and what a ray hits first. The public methods clean
 * their input, build a Body and register it, mostly through Impl::Add; character bodies take a
 * path of their own. Each object's user pointer leads back to its Body and its user index repeats
 * the layer for ray filtering. Step compares the touching pairs with those of the step before and
 * turns the differences into Enter and Exit events. Pose versions let it reuse earlier
 * narrow-phase answers, so code that changes a pose or shape must draw a new version.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

#include "platform/backend/bullet/BulletFilters.h"
#include "platform/backend/bullet/CharacterBodyImpl.h"
#include "platform/base/Log.h"

namespace tv {

namespace {

using namespace bullet;

enum class Kind { Box, Sphere, Capsule, Mesh, Character };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Box: return "box";
    case Kind::Sphere: return "sphere";
    case Kind::Capsule: return "capsule";
    case Kind::Mesh: return "mesh";
    case Kind::Character: return "character";
  }
  return "body";
}

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

bool AllFinite(Vector3 v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }
bool AllFinite(Quaternion q) { return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w); }

// Rotations handed to Bullet must have unit length. (0, 0, 0, 2) becomes (0, 0, 0, 1); a
// non-finite or almost zero quaternion names no rotation and becomes the identity.
Quaternion UnitRotation(Quaternion q) {
  if (!AllFinite(q)) return Quaternion::Identity();
  float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length < 1e-6f) return Quaternion::Identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Raises one size to the minimum; `bad` remembers that something was raised.
float AtLeastMinimum(float value, bool& bad) {
  // Infinity fails this test as well, so it ends up at the minimum and not at some large size.
  if (IsFinite(value) && value >= MIN_COLLIDER_SIZE) return value;
  bad = true;
  return MIN_COLLIDER_SIZE;
}

// Scale factors are used by absolute value; zero and non-finite are raised.
Vector3 UsableScale(Vector3 scale, bool& bad) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    // A mirrored scale of -2 counts as 2 and is not reported as bad. NaN and infinity turn into 0
    // here so that the next steps raise them like any other too small factor.
    float s = IsFinite(scale[i]) ? std::fabs(scale[i]) : 0.0f;
    if (!IsFinite(scale[i])) bad = true;
    out[i] = AtLeastMinimum(s, bad);
  }
  return out;
}

std::string Describe(Vector3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Lives on the heap behind a unique_ptr because the Bullet object's user pointer holds its
// address, which must not change while the body is registered. The order of the owning members
// matters: they are destroyed from last to first, so the character goes before the object it
// moves, the object before its shape, and the scaled mesh shape before the mesh and triangles it
// reads.
struct Body {
  BodyId id = NO_BODY;
  Kind kind = Kind::Box;
  bool isTrigger = false;
  bool enabled = true;
  bool scaleWarned = false;
  // Changes whenever the body's pose or shape does (character bodies move
  // on their own and are never cached).
  uint64_t poseVersion = 0;
  // Kept equal to the object's user index, which is the copy that ray casts read.
  int layer = 0;
  uint64_t userData = 0;
  std::string tag;
  // Size before scale: box half extents; (radius, height, -) for spheres
  // and capsules.
  Vector3 size;
  // Holds the result of UsableScale, so factors are positive. Character bodies keep 1 on each
  // axis.
  Vector3 scale{1, 1, 1};
  std::unique_ptr<btTriangleMesh> triangles;
  // Built once from the unscaled triangles. For a mesh, `shape` is a thin scaled wrapper around
  // it, so a change of scale does not rebuild the tree.
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<CharacterBody> character;

  // Bullet takes group and mask when an object is added and forgets them when it is removed, so
  // each place that adds the object again has to pass both.
  int Group() const {
    if (kind == Kind::Character) return GROUP_CHARACTER;
    return isTrigger ? GROUP_TRIGGER : GROUP_SOLID;
  }
  int Mask() const {
    if (kind == Kind::Character) return MASK_CHARACTER;
    return isTrigger ? MASK_TRIGGER : MASK_SOLID;
  }
};

// Any point of real overlap (negative distance) between two objects.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet may also report points where the surfaces are still slightly apart: a distance of
    // 0.01 is no overlap, -0.01 is one.
    if (cp.getDistance() < 0.0f) overlapping = true;
    return 0;
  }
  bool overlapping = false;
};

// Finds the closest hit among the bodies that needsCollision lets through. The override replaces
// Bullet's own group and mask test, so the ray's own filter group has no effect.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, LayerMask mask, const btCollisionObject* ignore)
      : ClosestRayResultCallback(from, to), mask(mask), ignore(ignore) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The group is tested first: a body outside MASK_BLOCKING lets the ray through whatever its
    // layer is.
    if ((proxy->m_collisionFilterGroup & MASK_BLOCKING) == 0) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    int layer = object->getUserIndex();
    // The range test keeps the shift defined and rejects objects with Bullet's default user index
    // of -1. Layer 3, for example, needs bit 8 in the mask.
    return layer >= 0 && layer <= MAX_LAYER && (mask & (1u << layer)) != 0;
  }

  LayerMask mask;
  const btCollisionObject* ignore;
};

// Narrow-phase answer for a pair, valid while neither body has moved.
struct CachedContact {
  uint64_t triggerVersion = 0;
  uint64_t otherVersion = 0;
  bool overlapping = false;
};

// A copy of what an event reports, taken while the pair was touching. An Exit can therefore still
// be built after one of the bodies has been destroyed.
struct PairInfo {
  uint64_t triggerUserData = 0;
  uint64_t otherUserData = 0;
  std::string otherTag;
};

using Pair = std::pair<BodyId, BodyId>;  // (trigger, other)

}  // namespace

struct PhysicsWorld::Impl {
  Impl() {
    // Without this callback the ghost objects would not be told about broad-phase pairs, and Step
    // would find their overlap lists empty.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    // Bounding boxes are refreshed where bodies move, never wholesale.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& [id, body] : bodies) {
      // The world holds plain pointers to the objects, so they have to leave it before the bodies
      // are freed. Disabled bodies are not in the world and must not be removed a second time.
      if (body->enabled) world.removeCollisionObject(body->object.get());
    }
    bodies.clear();
  }

  // Passing a null `operation` makes the lookup silent. Queries do that, since asking about an
  // unknown id is a normal case, while most modifying calls pass their name for the warning.
  Body* Find(BodyId id, const char* operation) const {
    auto it = bodies.find(id);
    if (it != bodies.end()) return it->second.get();
    if (operation != nullptr) LogWarning("physics: ", operation, ": unknown body ", id);
    return nullptr;
  }

  int ValidLayer(int layer, BodyId id) const {
    if (layer >= 0 && layer <= MAX_LAYER) return layer;
    LogWarning("physics: body ", id, ": layer ", layer, " out of range 0..", MAX_LAYER, ", using 0");
    return 0;
  }

  // Builds a new shape from the unscaled size and the current scale, and gives it to the caller.
  // The scale must already have passed UsableScale, and a mesh needs its meshShape set beforehand.
  std::unique_ptr<btCollisionShape> MakeShape(Body& body) const {
    const Vector3 s = body.scale;
    switch (body.kind) {
      case Kind::Box: {
        Vector3 half = Vector3::Scale(body.size, s);
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // The margin lies inside the box; thin boxes need a thinner one.
        float thinnest = std::min({half.x, half.y, half.z});
        // With half extents (1, 0.05, 1) the margin becomes 0.0125. From a thinnest half extent of
        // 0.16 upwards the limit of 0.04 applies.
        box->setMargin(std::min(0.04f, 0.25f * thinnest));
        return box;
      }
      case Kind::Sphere:
        // A sphere cannot be stretched, so the largest factor wins: radius 0.5 with scale (1, 3,
        // 2) gives radius 1.5.
        return std::make_unique<btSphereShape>(body.size.x * std::max({s.x, s.y, s.z}));
      case Kind::Capsule:
      case Kind::Character: {
        // The capsule stands along Y, so X and Z widen it and Y lengthens it. Bullet wants the
        // distance between the cap centres, not the full height. Radius 0.5 and height 2 with
        // scale (2, 1, 1) give radius 1, height 2 and a distance of 0, which is a sphere.
        float radius = body.size.x * std::max(s.x, s.z);
        float height = std::max(body.size.y * s.y, 2.0f * radius);
        return std::make_unique<btCapsuleShape>(radius, height - 2.0f * radius);
      }
      case Kind::Mesh:
        // An empty shape lets a mesh without triangles be posed, tagged and removed like other
        // bodies.
        if (!body.meshShape) return std::make_unique<btEmptyShape>();
        return std::make_unique<btScaledBvhTriangleMeshShape>(body.meshShape.get(), ToBt(s));
    }
    return std::make_unique<btEmptyShape>();
  }

  // Shared last step of the Add methods for boxes, spheres, capsules and meshes. The caller has
  // set kind and size, and the mesh data where there is some. The order is fixed: the scale is
  // cleaned before the shape is built from it, and shape, pose and user pointer are set before the
  // world sees the object, because adding it computes its bounding box.
  BodyId Add(std::unique_ptr<Body> body, const BodyDesc& desc) {
    // Ids only count up and are not given out again after Remove, so an old id cannot come to mean
    // a newer body.
    const BodyId id = nextId++;
    body->id = id;
    body->isTrigger = desc.isTrigger;
    body->layer = ValidLayer(desc.layer, id);
    body->userData = desc.userData;
    body->tag = desc.tag;
    bool badScale = false;
    body->scale = UsableScale(desc.scale, badScale);
    if (badScale) {
      LogWarning("physics: body ", id, " (", KindName(body->kind), "): scale ", Describe(desc.scale),
                 " set to ", Describe(body->scale));
    }
    Vector3 position = desc.position;
    if (!AllFinite(position)) {
      LogWarning("physics: body ", id, " (", KindName(body->kind), "): non-finite position, using the origin");
      position = Vector3::Zero();
    }
    body->shape = MakeShape(*body);
    if (body->isTrigger) {
      // Step casts the object of a trigger to this type without a check, so the two must stay in
      // agreement.
      body->object = std::make_unique<btPairCachingGhostObject>();
      body->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
      body->object = std::make_unique<btCollisionObject>();
      body->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    Configure(*body, position, UnitRotation(desc.rotation));
    world.addCollisionObject(body->object.get(), body->Group(), body->Mask());
    // Only the owning pointer moves into the map. The Body stays at its address, so the user
    // pointer set in Configure remains valid.
    bodies.emplace(id, std::move(body));
    return id;
  }

  // Needs body.object and body.shape to exist, and has to run before the object is added to the
  // world.
  void Configure(Body& body, Vector3 position, Quaternion rotation) {
    // The counter is shared by the whole world, so two poses never get the same number, not even
    // poses of different bodies. It starts handing out at 1, which leaves the 0 of a default
    // CachedContact matching nothing.
    body.poseVersion = ++poseVersions;
    btCollisionObject& object = *body.object;
    object.setCollisionShape(body.shape.get());
    object.setWorldTransform(btTransform(ToBt(rotation), ToBt(position)));
    object.setUserPointer(&body);
    object.setUserIndex(body.layer);
    object.setActivationState(DISABLE_DEACTIVATION);
  }

  // Keeps the exit events of a body about to vanish naming it as it is now.
  void RefreshPairs(const Body& body) {
    // The pair stays in `overlaps` after the body is gone. The next Step no longer finds it among
    // the current pairs and builds the Exit from this copy, so a tag set since the last Step is
    // still reported.
    for (auto& [pair, info] : overlaps) {
      if (pair.first == body.id) info.triggerUserData = body.userData;
      if (pair.second == body.id) {
        info.otherUserData = body.userData;
        info.otherTag = body.tag;
      }
    }
  }

  // Steady frames allocate nothing: the pair lists are sorted vectors whose
  // storage is kept from frame to frame (swapped with last frame's).
  void Step() {
    // Brings the broad-phase pairs, and with them the ghosts' overlap lists, up to date with what
    // has moved since the last step.
    world.computeOverlappingPairs();
    checked.clear();
    current.clear();
    for (auto& [id, body] : bodies) {
      // A disabled trigger adds no current pairs, so the pairs it had last step end with an Exit
      // below.
      if (!body->isTrigger || !body->enabled) continue;
      auto* ghost = static_cast<btPairCachingGhostObject*>(body->object.get());
      for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
        btCollisionObject* other = ghost->getOverlappingObject(i);
        auto* otherBody = static_cast<Body*>(other->getUserPointer());
        // Pairs of two triggers are left out. A disabled body is skipped too, which ends its pairs
        // in the same way as for a disabled trigger.
        if (otherBody == nullptr || otherBody->isTrigger || !otherBody->enabled) continue;
        // The ghost's pairs are bounding-box overlaps; only real contact
        // counts. Pairs of bodies that have not moved keep their answer.
        const Pair pair{id, otherBody->id};
        bool overlapping = false;
        const CachedContact* cached = FindPair(contacts, pair);
        // An answer stored for versions (7, 9) holds until one of the bodies is posed again. If
        // the other body then gets version 12, the pair is tested anew. Characters are tested in
        // each step because their own movement draws no version.
        if (otherBody->kind != Kind::Character && cached && cached->triggerVersion == body->poseVersion &&
            cached->otherVersion == otherBody->poseVersion) {
          overlapping = cached->overlapping;
        } else {
          OverlapCallback contact;
          world.contactPairTest(ghost, other, contact);
          overlapping = contact.overlapping;
        }
        // Negative answers are stored as well. Otherwise two resting bodies whose boxes overlap
        // but whose shapes do not would go through the narrow phase in each step.
        checked.push_back({pair, CachedContact{body->poseVersion, otherBody->poseVersion, overlapping}});
        if (!overlapping) continue;
        current.push_back({pair, PairInfo{body->userData, otherBody->userData, otherBody->tag}});
      }
    }
    // The ghosts list their objects in no useful order, and the binary search in FindPair needs
    // sorted lists.
    SortPairs(checked);
    SortPairs(current);
    // Only pairs seen in this step keep an answer. Once the boxes of two bodies part, their entry
    // is dropped, so the cache does not grow with old pairs.
    contacts.swap(checked);

    // Exits come before Enters, each group ordered by trigger id and then by the other id. If the
    // last step had (1,4) and (1,5) and this one has (1,5) and (2,4), the result is Exit (1,4) and
    // Enter (2,4), with nothing for (1,5).
    events.clear();
    for (const auto& [pair, info] : overlaps) {
      if (!FindPair(current, pair)) events.push_back(MakeEvent(pair, info, TriggerEventKind::Exit));
    }
    for (const auto& [pair, info] : current) {
      if (!FindPair(overlaps, pair)) events.push_back(MakeEvent(pair, info, TriggerEventKind::Enter));
    }
    // Has to come after both loops, which need the old and the new list side by side. A pair that
    // goes on touching takes over its newer user data and tag here.
    overlaps.swap(current);
  }

  // Pair lists: (pair, value), sorted by pair, one entry per pair.
  template <typename T> using PairList = std::vector<std::pair<Pair, T>>;
  template <typename T> static void SortPairs(PairList<T>& list) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  // Needs a list sorted by SortPairs. The pointer returned is good only until that list changes;
  // Step reads `contacts` this way and does not swap it until the loop is done.
  template <typename T> static const T* FindPair(const PairList<T>& list, const Pair& pair) {
    auto it = std::lower_bound(list.begin(), list.end(), pair, [](const auto& e, const Pair& p) { return e.first < p; });
    return it != list.end() && it->first == pair ? &it->second : nullptr;
  }

  static TriggerEvent MakeEvent(const Pair& pair, const PairInfo& info, TriggerEventKind kind) {
    TriggerEvent e;
    e.triggerId = pair.first;
    e.otherId = pair.second;
    e.kind = kind;
    e.triggerUserData = info.triggerUserData;
    e.otherUserData = info.otherUserData;
    e.otherTag = info.otherTag;
    return e;
  }

  // The world keeps pointers to the configuration, dispatcher and broad phase. Being declared
  // before it, they are built earlier and destroyed later.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btGhostPairCallback ghostPairs;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::map<BodyId, std::unique_ptr<Body>> bodies;
  PairList<PairInfo> overlaps, current;       // last frame's, and this frame's being built
  PairList<CachedContact> contacts, checked;  // the same for the narrow-phase answers
  // The public Step and LastTriggerEvents return references to this vector, so its contents last
  // only until the next Step.
  std::vector<TriggerEvent> events;
  uint64_t poseVersions = 0;
  BodyId nextId = 1;
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::AddBox(Vector3 halfExtents, const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->kind = Kind::Box;
  bool bad = false;
  body->size = {AtLeastMinimum(halfExtents.x, bad), AtLeastMinimum(halfExtents.y, bad),
                AtLeastMinimum(halfExtents.z, bad)};
  if (bad) {
    // Add has not run yet, but nextId is the id it will assign, so the warning names the right
    // body.
    LogWarning("physics: body ", _impl->nextId, " (box): half extents ", Describe(halfExtents),
               " set to ", Describe(body->size));
  }
  return _impl->Add(std::move(body), desc);
}

BodyId PhysicsWorld::AddSphere(float radius, const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->kind = Kind::Sphere;
  bool bad = false;
  body->size = {AtLeastMinimum(radius, bad), 0.0f, 0.0f};
  if (bad) {
    LogWarning("physics: body ", _impl->nextId, " (sphere): radius ", radius, " set to ", body->size.x);
  }
  return _impl->Add(std::move(body), desc);
}

BodyId PhysicsWorld::AddCapsule(float radius, float height, const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->kind = Kind::Capsule;
  bool bad = false;
  float r = AtLeastMinimum(radius, bad);
  float h = AtLeastMinimum(height, bad);
  // The height includes both caps and cannot be less than the diameter. Radius 0.5 with height 0.6
  // becomes height 1, a sphere.
  if (h < 2.0f * r) {
    bad = true;
    h = 2.0f * r;
  }
  body->size = {r, h, 0.0f};
  if (bad) {
    LogWarning("physics: body ", _impl->nextId, " (capsule): radius ", radius, ", height ", height,
               " set to radius ", r, ", height ", h);
  }
  return _impl->Add(std::move(body), desc);
}

// Builds a mesh from groups of three indices. Bad triangles are left out and counted, and the rest
// of the mesh is still used.
BodyId PhysicsWorld::AddStaticMesh(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices,
                                   const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->kind = Kind::Mesh;
  auto triangles = std::make_unique<btTriangleMesh>(true, false);
  size_t dropped = 0;
  // Rounds down to whole triangles: of 10 indices 9 are used, and 1 is reported as trailing.
  const size_t complete = indices.size() / 3 * 3;
  for (size_t i = 0; i < complete; i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // The index tests come first, so the finite tests never read past the end of `vertices`.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size() || !AllFinite(vertices[a]) ||
        !AllFinite(vertices[b]) || !AllFinite(vertices[c])) {
      ++dropped;
      continue;
    }
    triangles->addTriangle(ToBt(vertices[a]), ToBt(vertices[b]), ToBt(vertices[c]), false);
  }
  if (dropped > 0 || complete != indices.size()) {
    LogWarning("physics: body ", _impl->nextId, " (mesh): dropped ", dropped,
               " triangle(s) with a bad index or vertex and ", indices.size() - complete,
               " trailing index(es) of ", indices.size());
  }
  // Bullet cannot build its tree over zero triangles. meshShape then stays null and MakeShape
  // falls back to the empty shape.
  if (triangles->getNumTriangles() > 0) {
    body->meshShape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    // The mesh shape points at the triangle data without owning it, so the body keeps both. Moving
    // the unique_ptr does not move the data itself.
    body->triangles = std::move(triangles);
  } else {
    LogWarning("physics: body ", _impl->nextId, " (mesh): no triangles, it collides with nothing");
  }
  return _impl->Add(std::move(body), desc);
}

// Does not go through Add: the id is taken at once, there is no scale or rotation, and the object
// is kinematic. The world owns the character returned, and the pointer ends with Remove or with
// the world.
CharacterBody* PhysicsWorld::AddCharacter(const CharacterBodyDesc& input) {
  CharacterBodyDesc desc = input;
  const BodyId id = _impl->nextId++;
  bool bad = false;
  desc.radius = AtLeastMinimum(input.radius, bad);
  desc.height = AtLeastMinimum(input.height, bad);
  if (desc.height < 2.0f * desc.radius) {
    bad = true;
    desc.height = 2.0f * desc.radius;
  }
  desc.skinWidth = AtLeastMinimum(input.skinWidth, bad);
  // Zero is allowed here, unlike for the sizes, so this does not use AtLeastMinimum.
  if (!IsFinite(input.stepHeight) || input.stepHeight < 0.0f) {
    bad = true;
    desc.stepHeight = 0.0f;
  }
  if (!IsFinite(input.slopeLimitDegrees) || input.slopeLimitDegrees < 0.0f || input.slopeLimitDegrees > 85.0f) {
    bad = true;
    // A finite angle goes to the nearer limit, so 90 becomes 85. NaN and infinity have no nearer
    // limit and become 45.
    desc.slopeLimitDegrees = IsFinite(input.slopeLimitDegrees) ? Clamp(input.slopeLimitDegrees, 0.0f, 85.0f) : 45.0f;
  }
  if (!IsFinite(input.gravity)) {
    bad = true;
    desc.gravity = 9.81f;
  }
  if (!AllFinite(input.position)) {
    bad = true;
    desc.position = Vector3::Zero();
  }
  if (bad) {
    LogWarning("physics: body ", id, " (character): radius ", input.radius, ", height ", input.height,
               ", step ", input.stepHeight, ", slope ", input.slopeLimitDegrees, ", gravity ", input.gravity,
               ", skin ", input.skinWidth, ", position ", Describe(input.position), " set to radius ",
               desc.radius, ", height ", desc.height, ", step ", desc.stepHeight, ", slope ",
               desc.slopeLimitDegrees, ", gravity ", desc.gravity, ", skin ", desc.skinWidth, ", position ",
               Describe(desc.position));
  }
  // ValidLayer writes its own warning, which is why a bad layer does not set `bad`.
  desc.layer = _impl->ValidLayer(input.layer, id);

  auto body = std::make_unique<Body>();
  body->id = id;
  body->kind = Kind::Character;
  body->layer = desc.layer;
  body->userData = desc.userData;
  body->tag = desc.tag;
  body->size = {desc.radius, desc.height, 0.0f};
  body->shape = _impl->MakeShape(*body);
  body->object = std::make_unique<btCollisionObject>();
  body->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
  _impl->Configure(*body, desc.position, Quaternion::Identity());
  _impl->world.addCollisionObject(body->object.get(), body->Group(), body->Mask());
  // Made last because the character keeps references to the world and the object. By now the
  // object has its shape and pose and is in the world.
  body->character = std::make_unique<CharacterBody>(
      std::make_unique<CharacterBody::Impl>(*this, id, desc, _impl->world, *body->object));
  CharacterBody* character = body->character.get();
  _impl->bodies.emplace(id, std::move(body));
  return character;
}

CharacterBody* PhysicsWorld::FindCharacter(BodyId id) {
  Body* body = _impl->Find(id, nullptr);
  return body != nullptr ? body->character.get() : nullptr;
}

// Moves a body, and rebuilds its shape when the scale differs. Non-finite input is refused as a
// whole, leaving the previous pose in place.
void PhysicsWorld::SetPose(BodyId id, Vector3 position, Quaternion rotation, Vector3 scale) {
  Body* body = _impl->Find(id, "SetPose");
  if (body == nullptr) return;
  if (!AllFinite(position) || !AllFinite(rotation) || !AllFinite(scale)) {
    LogWarning("physics: SetPose of body ", id, " refused: non-finite position, rotation or scale");
    return;
  }
  if (body->character) {
    // Characters ignore rotation and scale. The squared limit of 1e-10 is a distance of 1e-5, so
    // handing a character its own position back does not warp it.
    if ((position - body->character->Position()).SqrMagnitude() > 1e-10f) body->character->Warp(position);
    return;
  }
  bool badScale = false;
  Vector3 usable = UsableScale(scale, badScale);
  if (badScale && !body->scaleWarned) {
    // Once per body: an animated scale may pass through zero every frame.
    body->scaleWarned = true;
    LogWarning("physics: body ", id, " (", KindName(body->kind), "): scale ", Describe(scale), " set to ",
               Describe(usable));
  }
  btCollisionObject& object = *body->object;
  // Drawn for each call that gets this far, even with an unchanged pose, so the pairs of this body
  // are tested again in the next Step.
  body->poseVersion = ++_impl->poseVersions;
  if (usable != body->scale) {
    // A new shape: take the object out of the broad phase while it changes.
    body->scale = usable;
    // The object leaves the world while its old shape still exists, since the next assignment
    // frees that shape. Taking it out and adding it back causes no events by itself, because Step
    // compares only the results of whole steps.
    if (body->enabled) _impl->world.removeCollisionObject(&object);
    body->shape = _impl->MakeShape(*body);
    object.setCollisionShape(body->shape.get());
    object.setWorldTransform(btTransform(ToBt(UnitRotation(rotation)), ToBt(position)));
    if (body->enabled) _impl->world.addCollisionObject(&object, body->Group(), body->Mask());
    return;
  }
  object.setWorldTransform(btTransform(ToBt(UnitRotation(rotation)), ToBt(position)));
  // Automatic box updates are off, so a move is invisible to the broad phase without this call. A
  // disabled body has no box to update; it gets one from its current pose when it is enabled
  // again.
  if (body->enabled) _impl->world.updateSingleAabb(&object);
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  Body* body = _impl->Find(id, "SetEnabled");
  // `enabled` mirrors whether the object is in the world. Without this early return a repeated
  // call would add or remove the object twice.
  if (body == nullptr || body->enabled == enabled) return;
  body->enabled = enabled;
  if (enabled) {
    _impl->world.addCollisionObject(body->object.get(), body->Group(), body->Mask());
  } else {
    _impl->world.removeCollisionObject(body->object.get());
  }
}

void PhysicsWorld::Remove(BodyId id) {
  Body* body = _impl->Find(id, "Remove");
  if (body == nullptr) return;
  // Must run while the body still exists, as it copies the user data and tag for the coming Exit
  // events.
  _impl->RefreshPairs(*body);
  if (body->enabled) _impl->world.removeCollisionObject(body->object.get());
  // Frees the Body together with its object, shapes and character, so `body` must not be used
  // after this.
  _impl->bodies.erase(id);
}

void PhysicsWorld::SetTag(BodyId id, std::string tag) {
  // Pairs already recorded keep the old tag until the next Step records them again or Remove
  // refreshes them.
  if (Body* body = _impl->Find(id, "SetTag")) body->tag = std::move(tag);
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
  Body* body = _impl->Find(id, "SetLayer");
  if (body == nullptr) return;
  body->layer = _impl->ValidLayer(layer, id);
  // Ray casts read the layer from here. It plays no part in the group and mask, so the object need
  // not be added again.
  body->object->setUserIndex(body->layer);
}

void PhysicsWorld::SetUserData(BodyId id, uint64_t userData) {
  if (Body* body = _impl->Find(id, "SetUserData")) body->userData = userData;
}

bool PhysicsWorld::Exists(BodyId id) const { return _impl->Find(id, nullptr) != nullptr; }

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const Body* body = _impl->Find(id, nullptr);
  return body != nullptr && body->enabled;
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
  const Body* body = _impl->Find(id, nullptr);
  return body != nullptr && body->isTrigger;
}

std::string PhysicsWorld::Tag(BodyId id) const {
  const Body* body = _impl->Find(id, nullptr);
  return body != nullptr ? body->tag : std::string();
}

uint64_t PhysicsWorld::UserData(BodyId id) const {
  const Body* body = _impl->Find(id, nullptr);
  return body != nullptr ? body->userData : 0;
}

Vector3 PhysicsWorld::Position(BodyId id) const {
  const Body* body = _impl->Find(id, nullptr);
  // An unknown id looks like a body at the origin; Exists tells the two apart.
  if (body == nullptr) return Vector3::Zero();
  if (body->character) return body->character->Position();
  return FromBt(body->object->getWorldTransform().getOrigin());
}

size_t PhysicsWorld::BodyCount() const { return _impl->bodies.size(); }

// Time plays no part in finding overlaps, so dt is not used. The reference returned shows the new
// events after the next Step.
const std::vector<TriggerEvent>& PhysicsWorld::Step(float /*dt*/) {
  _impl->Step();
  return _impl->events;
}

const std::vector<TriggerEvent>& PhysicsWorld::LastTriggerEvents() const { return _impl->events; }

std::optional<RayHit> PhysicsWorld::RayCast(Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask layerMask, BodyId ignore) const {
  // Only NaN is refused as a distance. Infinity is accepted and cut to the longest ray below.
  if (!AllFinite(origin) || !AllFinite(direction) || std::isnan(maxDistance)) {
    LogWarning("physics: ray cast refused: non-finite origin, direction or distance");
    return std::nullopt;
  }
  Vector3 unit = direction.Normalized();
  // A normalised vector has squared length 1, so a value under 0.5 means the direction gave
  // nothing to follow.
  if (unit.SqrMagnitude() < 0.5f || maxDistance <= 0.0f) return std::nullopt;
  // Far enough for any level, near enough for the broad phase's arithmetic.
  maxDistance = std::min(maxDistance, 1.0e5f);
  // An unknown id leaves this null, and the cast then ignores no body.
  const Body* ignored = ignore != NO_BODY ? _impl->Find(ignore, nullptr) : nullptr;
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(origin + unit * maxDistance);
  RayCallback callback(from, to, layerMask, ignored != nullptr ? ignored->object.get() : nullptr);
  _impl->world.rayTest(from, to, callback);
  if (!callback.hasHit() || callback.m_collisionObject == nullptr) return std::nullopt;
  const auto* body = static_cast<const Body*>(callback.m_collisionObject->getUserPointer());
  RayHit hit;
  hit.id = body != nullptr ? body->id : NO_BODY;
  hit.point = FromBt(callback.m_hitPointWorld);
  Vector3 normal = FromBt(callback.m_hitNormalWorld).Normalized();
  // Makes the normal face back along the ray. A downward ray (0, -1, 0) with normal (0, -1, 0) has
  // a dot product of 1 and reports (0, 1, 0).
  if (Vector3::Dot(normal, unit) > 0.0f) normal = -normal;
  hit.normal = normal;
  // The fraction refers to the shortened ray, so it is multiplied by the cut distance: 0.25 of a
  // 40 long ray is 10.
  hit.distance = callback.m_closestHitFraction * maxDistance;
  return hit;
}

}  // namespace tv
