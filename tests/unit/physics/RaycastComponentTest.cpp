// Ray casts by object: the nearest non-trigger collider through a camera's
// screen point, skipping triggers, the player's capsule, other layers and
// switched-off colliders; poses moved this frame count.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsComponentTestUtil.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace tv::test {
namespace {

constexpr int WALL_LAYER = 8;

// Looking down +z from the origin: a trigger at z 2, the player at z 3, a
// crate (sphere) at z 5, a wall (box, layer 8) at z 8, a back plane
// (mesh) at z 12.
class RayScene : public PhysicsComponentTest {
 public:
  RayScene() {
    Screen::SetSize(1280, 720);
    GameObject& cam = world.CreateObject("Eye");
    camera = &cam.AddComponent<Camera>();
    trigger = &Box("Trigger", {0, 0, 2}, {4, 4, 0.5f});
    trigger->isTrigger = true;
    trigger->Refresh();
    player = &MakePlayer({0, -0.9f, 3});
    GameObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0, 0, 5});
    sphere = &crate.AddComponent<SphereCollider>();
    wall = &Box("Wall", {0, 0, 8}, {10, 10, 1});
    wall->gameObject().layer = WALL_LAYER;
    GameObject& back = world.CreateObject("Back");
    back.transform().SetPositionAndRotation({0, 0, 12}, Quaternion::Euler(-90, 0, 0));
    auto& plane = back.AddComponent<MeshCollider>();
    plane.kind = MeshColliderKind::Plane;
    plane.size = {40, 1, 40};
    plane.Refresh();
    Tick();
  }
  BoxCollider& Box(const char* name, Vector3 position, Vector3 size) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    auto& b = go.AddComponent<BoxCollider>();
    b.size = size;
    b.Refresh();
    return b;
  }
  std::string HitName(Vector2 screen, LayerMask mask = ALL_LAYERS) {
    auto hit = Physics::RaycastFromCamera(*camera, screen, mask);
    return hit ? hit->gameObject->name : "nothing";
  }

  Camera* camera = nullptr;
  BoxCollider* trigger = nullptr;
  FirstPersonController* player = nullptr;
  SphereCollider* sphere = nullptr;
  BoxCollider* wall = nullptr;
};

const Vector2 CENTRE{640, 360};

struct RayCase {
  const char* name;
  std::function<void(RayScene&)> change;
  Vector2 screen;
  LayerMask mask;
  std::string hit;
};

class RayTable : public RayScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTable, FirstColliderHit) {
  GetParam().change(*this);
  EXPECT_EQ(HitName(GetParam().screen, GetParam().mask), GetParam().hit);
}

void Same(RayScene&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayTable,
    ::testing::Values(
        RayCase{"TriggerAndPlayerAreSkipped", Same, CENTRE, ALL_LAYERS, "Crate"},
        RayCase{"DisabledColliderIsSkipped", [](RayScene& s) { s.sphere->SetEnabled(false); }, CENTRE, ALL_LAYERS,
                "Wall"},
        RayCase{"DeactivatedObjectIsSkipped", [](RayScene& s) { s.sphere->gameObject().SetActive(false); }, CENTRE,
                ALL_LAYERS, "Wall"},
        RayCase{"MovedThisFrameCountsAtOnce",
                [](RayScene& s) { s.sphere->transform().SetPosition({6, 0, 5}); }, CENTRE, ALL_LAYERS, "Wall"},
        RayCase{"LayerOutsideTheMaskIsSkipped",
                [](RayScene& s) { s.sphere->SetEnabled(false); }, CENTRE, ~(1u << WALL_LAYER), "Back"},
        RayCase{"LayerChangedFromCode",
                [](RayScene& s) {
                  s.sphere->SetEnabled(false);
                  s.wall->gameObject().layer = 0;
                },
                CENTRE, ~(1u << WALL_LAYER), "Wall"},
        // The left edge at 60 degrees vertical: about 46 degrees off-axis
        // horizontally, past the crate and the wall's 5 m half width.
        RayCase{"OffCentrePointMissesTheCrate", Same, {0, 360}, ALL_LAYERS, "Back"},
        RayCase{"LookingAwayHitsNothing",
                [](RayScene& s) { s.camera->transform().SetRotation(Quaternion::Euler(0, 180, 0)); }, CENTRE,
                ALL_LAYERS, "nothing"}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return info.param.name; });

TEST_F(RayScene, HitReportsPointDistanceNormalAndCollider) {
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, sphere);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f).has_value()) << "beyond maxDistance";
}

TEST_F(RayScene, PlayerCapsuleIsSkippedFromAnySideButStaysACollider) {
  EXPECT_FALSE(Physics::Raycast({5, 0, 3}, {-1, 0, 0}, 20).has_value());
  // The body itself is in the collider world for everything else.
  auto raw = physics->physicsWorld().RayCast({5, 0, 3}, {-1, 0, 0}, 20);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->id, player->bodyId());
  EXPECT_EQ(physics->OwnerOf(raw->id), player);
}

TEST(RayWithoutSystem, HitsNothing) {
  World world;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
}

}  // namespace
}  // namespace tv::test
