/*
 * Loads prefab scenes and drives the objects in them through their main actions, checking pose,
 * sound, materials and active state. A shared fixture loads the menu scene and then the level, and
 * each test makes that call before it looks up objects by name. A typical test triggers an action,
 * steps simulated time and compares the result with fixed numbers. Tests that count clips clear
 * the device's events just before the action, so that earlier sounds don't add to the count.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/Material.h"
#include "unit/world/TovrinWorld.h"

namespace tv {
namespace {

using worldtest::DT;

// The shipped prefabs, placed by a fixture level (baked) beside the fixture menu.
class WorldPrefabs : public worldtest::TovrinWorld {
 protected:
  void LoadPrefabs() {
    Load("../world/tovrin_menu.scene.json");
    // Only the second load is kept in level, so the prefab level, not the menu, becomes the active
    // scene.
    level = Load("../../levels/tovrin_prefabs/scenes/tovrin_prefabs.scene.json");
    world.SetActiveScene(level);
    PlayerController::Instance()->Init();
    PlayerController::Instance()->SetControlsState(true, true);
    // Sound goes on at full volume because several tests count heard clips.
    GameSettings::Instance()->saveData.options.sound = true;
    GameSettings::Instance()->saveData.options.soundVolume = 1.0f;
    Tick();
  }
};

TEST_F(WorldPrefabs, TovrinsOfOneTwoAndThreeTiersRiseUpright) {
  LoadPrefabs();
  const std::vector<std::pair<std::string, int>> tovrins = {{"One", 1}, {"Two", 2}, {"Three", 3}};
  for (const auto& [name, count] : tovrins) {
    Tovrin* t = Find<Tovrin>(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->tierCount, count) << name;
    EXPECT_NEAR(t->model->transform().position().y, -8.8f, 1e-4f) << name << ": sunk along world up";
    EXPECT_FALSE(t->effectMesh->enabled());
    EXPECT_EQ(t->roots->materialCount(), 3);
    // Unlocking as many tiers as the tovrin has should bring the model to the rest height that
    // RestZ gives for the same 8.8 depth.
    t->SetUnlockedTier(count);
    EXPECT_NEAR(t->model->transform().position().y, Tovrin::RestZ(8.8f, count, count), 1e-4f) << name;
  }
}

TEST_F(WorldPrefabs, TheTwoTierTovrinBringsEachTiersPuzzleToEyeHeight) {
  LoadPrefabs();
  Tovrin& t = *Find<Tovrin>("Two");
  PuzzleBase& a = *Find<PuzzleBase>("TwoA");
  PuzzleBase& b = *Find<PuzzleBase>("TwoB");
  // Without a delay the rise has to finish within the five seconds stepped below.
  t.delay = 0;
  device->ClearEvents();
  t.Unlock(1);
  EXPECT_TRUE(t.dust->isPlaying());
  Seconds(5.0f);
  EXPECT_TRUE(a.gameObject().activeSelf());
  EXPECT_FALSE(b.gameObject().activeSelf());
  EXPECT_NEAR(a.transform().position().y, 1.5f, 1e-3f);
  EXPECT_EQ(HeardCount("tovrin_rise"), 1);
  EXPECT_EQ(HeardCount("tovrin_debris"), 1);
  t.Unlock(2);
  Seconds(5.0f);
  EXPECT_NEAR(b.transform().position().y, 1.5f, 1e-3f);
  // Zero local z after the last tier means that nothing is left of the depth the model began sunk
  // by.
  EXPECT_NEAR(t.model->transform().localPosition().z, 0.0f, 1e-4f);
  t.CompleteTovrin();
  // The flash must be showing 1.7 seconds after completion and be gone by 2.7 seconds.
  Seconds(1.7f);
  EXPECT_TRUE(t.effectMesh->enabled());
  Seconds(1.0f);
  EXPECT_FALSE(t.effectMesh->enabled());
  EXPECT_NEAR(t.effectPivot->transform().localScale().z, 1.05f, 1e-4f);
  EXPECT_NEAR(Vector3::Dot(t.effectPivot->transform().forward(), Vector3::Up()), 1.0f, 1e-4f)
      << "the flash shell grows least along the body";
  // Any one of the three clips will do, but a second one playing would raise the sum and fail.
  EXPECT_EQ(HeardCount("tovrin_complete_01") + HeardCount("tovrin_complete_02") + HeardCount("tovrin_complete_03"), 1);
  t.ActivateTovrinRoots(0);
  Color glow;
  ASSERT_TRUE(t.roots->sharedMaterial(0)->TryGetColor("_Emission", glow));
  EXPECT_GT(glow.b, 0.5f) << "a lit root glows";
}

TEST_F(WorldPrefabs, PlateSinksAndFiresWithItsClip) {
  LoadPrefabs();
  Trigger& plate = *Find<Trigger>("Plate");
  int fired = 0;
  plate.TriggerAction() += [&] { ++fired; };
  device->ClearEvents();
  StepOn({0, 0, 6});
  EXPECT_TRUE(PuzzleCamera()->enabled()) << "looks at its target";
  Seconds(2.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(HeardCount("stone_trigger_1") + HeardCount("stone_trigger_2"), 1);
  EXPECT_NEAR(plate.transform().position().y, -0.1f, 1e-4f);
  EXPECT_FALSE(Object("PlateBlocker")->activeSelf());
}

TEST_F(WorldPrefabs, DoorSwingsAboutTheVerticalWithItsClips) {
  LoadPrefabs();
  Door& door = *Find<Door>("Door");
  Transform& slab = Object("Door")->transform().Find("Slab")->gameObject().transform();
  // The axes are copied before the door moves, so the checks below can compare them with the
  // turned slab.
  const Vector3 slabUp = slab.up();
  const Vector3 slabRight = slab.right();
  device->ClearEvents();
  door.Unlock();
  door.Open();
  Seconds(4.1f);
  EXPECT_EQ(HeardCount("door_unlock"), 1);
  EXPECT_EQ(HeardCount("door_open"), 1);
  EXPECT_NEAR(Vector3::Dot(slab.up(), slabUp), 1.0f, 1e-4f) << "hinged upright";
  // A 45 degree swing gives a dot product of about 0.7071. The cosine is the same for either
  // direction, so this checks the angle and not the side.
  EXPECT_NEAR(Vector3::Dot(slab.right(), slabRight), std::cos(45.0f * 3.14159265f / 180.0f), 1e-3f);
  EXPECT_EQ(Object("DoorCarried")->transform().parent(), &door.transform());
}

TEST_F(WorldPrefabs, GateIsATransparentTintedVeilThatFades) {
  LoadPrefabs();
  Gate& gate = *Find<Gate>("Gate");
  ASSERT_NE(gate.myRenderer.Get(), nullptr);
  EXPECT_EQ(gate.myRenderer->gameObject().name, "Veil");
  EXPECT_EQ(gate.myCollider->gameObject().name, "Veil");
  const MaterialRef veil = gate.myRenderer->sharedMaterial(0);
  EXPECT_EQ(veil->shader, MaterialShader::Transparent);
  EXPECT_TRUE(veil->HasProperty(Gate::TINT));
  device->ClearEvents();
  gate.Open(0.0f);
  Seconds(2.0f);
  EXPECT_EQ(HeardCount("gate_open"), 1);
  EXPECT_FALSE(gate.myCollider->enabled());
  // This comparison is exact: the fade must land on zero alpha, not merely near it. The tint is
  // read through the renderer, not from the shared material in veil.
  EXPECT_EQ(gate.myRenderer->GetColor(0, Gate::TINT).a, 0.0f);
}

TEST_F(WorldPrefabs, AmbienceAndAnalyticsVolumes) {
  LoadPrefabs();
  Seconds(0.6f);
  device->ClearEvents();
  StepOn({8, 0, 0});
  EXPECT_EQ(HeardCount("ambient_drip"), 1);
  StepOn({-8, 0, 0});
  Tick(3);
  // A count of exactly one also fails if the event is sent again on a later tick inside the
  // volume.
  EXPECT_EQ(std::count(analytics->sent.begin(), analytics->sent.end(), "tutorial_before_stairs"), 1);
}

}  // namespace
}  // namespace tv
