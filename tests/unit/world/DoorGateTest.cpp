/*
 * Puts a door, a gate, an ambience volume, an analytics volume and two small components through
 * their paces and judges them by what they leave behind: poses, tint, collider state, audio
 * events, log lines and sent analytics events. Tests load the world first, act on an object, let
 * simulated time pass with Tick, Seconds or StepOn, and then read the outcome. The audio device's
 * event list is shared by all sources, so it is cleared just before the action being measured.
 * Several waits and tolerances are derived from one another, so changing a duration means redoing
 * the sums beside it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "unit/world/TovrinWorld.h"
#include "world/EnvironmentParticles.h"
#include "world/InteractableObject.h"

namespace tv {
namespace {

using worldtest::DT;
using worldtest::TovrinWorld;

class PiecesTest : public TovrinWorld {
 protected:
  // The angle to the identity rotation in degrees, so it has no sign: it tells how far the door
  // has turned, not about which axis. The swing test checks the axis on its own.
  float DoorAngle() const { return Quaternion::Angle(Quaternion::Identity(), door->transform().localRotation()); }
  // Dereferences myRenderer without a check, so the gate must have found its renderer before this
  // is called.
  float GateAlpha() const { return gate->myRenderer->GetColor(0, Gate::TINT).a; }
  // The clips played on the door's own source, with their volumes.
  std::vector<std::pair<std::string, float>> DoorPlays() {
    std::vector<std::pair<std::string, float>> plays;
    // Matching on the source id keeps out clips that other sources play in the same frames. The
    // door must have a source here, because _source is dereferenced for each Play event.
    for (const AudioEvent& e : device->Events())
      if (e.kind == AudioEventKind::Play && e.source == door->_source->sourceId()) plays.emplace_back(e.clip, e.volume);
    return plays;
  }
};

TEST_F(PiecesTest, DoorUnlockIsHeardWithTheSoundOff) {
  LoadWorld();
  GameSettings::Instance()->saveData.options.sound = false;
  device->ClearEvents();
  door->Unlock();
  // The second call has to be heard as well: unlocking is not a one-time action, so two calls give
  // two events.
  door->Unlock();
  const auto plays = DoorPlays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].first, "door_unlock");
  EXPECT_FLOAT_EQ(plays[0].second, 0.9f) << "the clip's volume scale";
  EXPECT_EQ(DoorAngle(), 0.0f) << "unlocking does not open";
}

TEST_F(PiecesTest, DoorSwingsItsAngleInFourSecondsCarryingItsObjects) {
  LoadWorld();
  GameSettings::Instance()->saveData.options.sound = false;
  Transform& attached = Object("DoorPuzzle")->transform();
  const Vector3 worldPos = attached.position();
  // The object's place as seen from the door, taken before Open. If re-parenting keeps the world
  // pose, this must equal the local position afterwards.
  const Vector3 inDoor = door->transform().InverseTransformPoint(worldPos);
  // The same for rotation: undoing the door's rotation leaves the object's rotation relative to
  // the door.
  const Quaternion rotInDoor = door->transform().rotation().Inverse() * attached.rotation();
  device->ClearEvents();
  door->Open();
  EXPECT_EQ(attached.parent(), &door->transform());
  EXPECT_LT(Vector3::Distance(attached.localPosition(), inDoor), 1e-4f) << "world pose kept when re-parented";
  EXPECT_LT(Quaternion::Angle(attached.localRotation(), rotInDoor), 0.05f);
  const auto plays = DoorPlays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].first, "door_open");
  EXPECT_FLOAT_EQ(plays[0].second, 0.8f);
  EXPECT_EQ(LinesContaining("rotateObjects[1] is empty"), 1);
  // 45 degrees in 4 s is 11.25 degrees a second, so 2 s gives 22.5. The tolerance of 0.5 degrees
  // is worth about 0.04 s of swing.
  Seconds(2.0f);
  EXPECT_NEAR(DoorAngle(), 22.5f, 0.5f);
  // 4.1 s in total, just past the end. The tight tolerance then shows that the door stops at 45
  // degrees and does not run on.
  Seconds(2.1f);
  EXPECT_NEAR(DoorAngle(), 45.0f, 1e-3f);
  // A turn about z leaves the forward vector where it was, giving a dot product of 1; a turn about
  // another axis would tilt it.
  const Vector3 axis = door->transform().rotation() * Vector3::Forward();
  EXPECT_NEAR(Vector3::Dot(axis, Vector3::Forward()), 1.0f, 1e-4f) << "about its local z";
  // The old offset from the door's pivot, turned by 45 degrees about forward: where a rigidly
  // carried object has to end up.
  const Vector3 expected = door->transform().position() +
                           Quaternion::AngleAxis(45.0f, Vector3::Forward()) * (worldPos - door->transform().position());
  EXPECT_LT(Vector3::Distance(attached.position(), expected), 1e-3f) << "the attached object swung with it";
}

TEST_F(PiecesTest, ADoorWithoutSourceIsSilentAndSwings) {
  LoadWorld();
  GameObject& object = world.CreateObject("MuteDoor");
  Door& mute = object.AddComponent<Door>();
  Tick();
  device->ClearEvents();
  mute.Unlock();
  mute.Open();
  // Longer than the four-second swing. Nothing was configured on this door, so the 45 degrees
  // expected below come from the component's defaults.
  Seconds(4.1f);
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(LinesContaining("no AudioSource on its object"), 1);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), object.transform().localRotation()), 45.0f, 1e-3f);
}

TEST_F(PiecesTest, GateLooksFadesAndOnlyThenStopsBlocking) {
  LoadWorld();
  ASSERT_NE(gate->myRenderer.Get(), nullptr);
  ASSERT_NE(gate->myCollider.Get(), nullptr);
  ASSERT_NE(gate->myParticles.Get(), nullptr);
  device->ClearEvents();
  // With a delay of 0.5 s the look is due at 0.5 s, the clip and the sparks 0.7 s later at 1.2 s,
  // half alpha at 1.75 s and a free passage at 2.3 s.
  gate->Open(0.5f);
  // -1 stands for "not seen yet". Each value keeps the first frame in which its condition held, so
  // a moment that never comes stays at -1 and fails its comparison.
  float look = -1, clip = -1, sparks = -1, passable = -1, halfAlpha = -1;
  bool blockedDuringFade = true;
  for (int f = 1; f <= int(3.0f / DT); ++f) {
    Tick();
    const float now = f * DT;
    if (look < 0 && PuzzleCamera()->enabled()) look = now;
    if (clip < 0 && HeardCount("gate_open") > 0) clip = now;
    if (sparks < 0 && gate->myParticles->isPlaying()) sparks = now;
    if (halfAlpha < 0 && GateAlpha() <= 0.5f) halfAlpha = now;
    const bool on = gate->myCollider->enabled();
    if (passable < 0 && !on) passable = now;
    // From the clip on, the collider may be off only in a frame where the alpha has already
    // reached 0. Both changing in the same frame is accepted.
    if (clip >= 0 && GateAlpha() > 0.0f && !on) blockedDuringFade = false;
  }
  // Moments are read after whole frames, so they can be off by about one. The fade moments also
  // depend on when the clip started and get twice the allowance.
  const float tol = 1.5f * DT;
  EXPECT_NEAR(look, 0.5f, tol);
  EXPECT_NEAR(clip, 1.2f, tol);
  EXPECT_NEAR(sparks, 1.2f, tol);
  EXPECT_NEAR(halfAlpha, 1.2f + 0.55f, 2 * tol);
  EXPECT_NEAR(passable, 1.2f + 1.1f, 2 * tol);
  EXPECT_TRUE(blockedDuringFade);
  EXPECT_EQ(GateAlpha(), 0.0f);
  // Only the alpha may fade; the red channel has to keep its full value.
  EXPECT_EQ(gate->myRenderer->GetColor(0, Gate::TINT).r, 1.0f);
}

TEST_F(PiecesTest, GateRestoredOpenAtOnceAndQuietly) {
  LoadWorld();
  device->ClearEvents();
  gate->SetOpened();
  // Read with no frame in between, so SetOpened itself must put the end state in place. The second
  // that follows is there to catch a late sound, look or burst.
  EXPECT_FALSE(gate->myCollider->enabled());
  EXPECT_EQ(GateAlpha(), 0.0f);
  Seconds(1.0f);
  EXPECT_TRUE(Heard().empty());
  EXPECT_FALSE(PuzzleCamera()->enabled());
  EXPECT_FALSE(gate->myParticles->isPlaying());
}

struct ShortGateCase {
  // Used both as the test's suffix and as the switch that leaves a component out, so it must match
  // the strings compared in the test body.
  const char* name;
  const char* line;
};
class ShortGate : public PiecesTest, public ::testing::WithParamInterface<ShortGateCase> {};

TEST_P(ShortGate, OpensWithWhatItHas) {
  const std::string c = GetParam().name;
  LoadWorld();
  GameObject& object = world.CreateObject("ShortGate");
  // Kept inactive until the parts and the camera target are in place. The line about the missing
  // part is expected straight after activation.
  object.SetActive(false);
  GameObject& wall = world.CreateObject("Wall", &object.transform());
  if (c != "NoRenderer") wall.AddComponent<MeshRenderer>().SetSharedMaterials({std::make_shared<Material>("gate")});
  if (c != "NoCollider") wall.AddComponent<BoxCollider>();
  if (c != "NoParticles") wall.AddComponent<ParticleSystem>().playOnAwake = false;
  Gate& g = object.AddComponent<Gate>();
  g.cameraTarget = Object("GateView");
  object.SetActive(true);
  EXPECT_EQ(LinesContaining(GetParam().line), 1);
  g.Open(0.0f);
  // With no delay the clip comes at 0.7 s and the fade ends 1.1 s later, at 1.8 s, so 2 s covers
  // the whole opening.
  Seconds(2.0f);
  // The case without a collider has nothing to dereference here; it still has to play the clip.
  if (c != "NoCollider") {
    EXPECT_FALSE(g.myCollider->enabled());
  }
  if (c != "NoRenderer") {
    EXPECT_EQ(g.myRenderer->GetColor(0, Gate::TINT).a, 0.0f);
  }
  EXPECT_EQ(HeardCount("gate_open"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortGate,
                         ::testing::Values(ShortGateCase{"NoRenderer", "no MeshRenderer on or below it"},
                                           ShortGateCase{"NoCollider", "no Collider on or below it"},
                                           ShortGateCase{"NoParticles", "no ParticleSystem on or below it"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- ambience -------------------------------------------------------------------

struct AmbienceCase {
  const char* name;
  float chance;
  // 0 means no limit.
  int count;
  int entries;
  int fired;
};
class AmbienceTable : public PiecesTest, public ::testing::WithParamInterface<AmbienceCase> {};

TEST_P(AmbienceTable, FiresByChanceUpToItsCount) {
  const AmbienceCase& c = GetParam();
  LoadWorld();
  EnvironmentTrigger& ambience = *Find<EnvironmentTrigger>("Ambience");
  ambience.triggerChance = c.chance;
  ambience.triggerCount = c.count;
  Random draws(5);
  ambience.random = &draws;
  const Vector3 inside = ambience.transform().position();
  int sounds = 0;
  for (int i = 0; i < c.entries; ++i) {
    Seconds(0.6f);  // past the 0.5 s interval
    // Armed before every entry unless a nonzero count is used up. With a count of 2, the entries
    // numbered 2, 3 and 4 find the counter at 2 and need not be armed.
    EXPECT_TRUE(ambience.canTrigger || (c.count != 0 && ambience.triggeredCounter >= c.count)) << "entry " << i;
    // Starting with a stopped source and an empty event list makes the count below belong to this
    // entry alone.
    Find<AudioSource>("Ambience/Sound")->Stop();
    device->ClearEvents();
    StepOn(inside);
    sounds += HeardCount("ambient_drip");
  }
  EXPECT_EQ(ambience.triggeredCounter, c.fired);
  EXPECT_EQ(sounds, c.fired);
}

INSTANTIATE_TEST_SUITE_P(Cases, AmbienceTable,
                         ::testing::Values(AmbienceCase{"NeverAtChance0", 0.0f, 0, 4, 0},
                                           AmbienceCase{"AlwaysAtChance1NoLimit", 1.0f, 0, 5, 5},
                                           AmbienceCase{"StopsAfterCount2", 1.0f, 2, 5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PiecesTest, AmbienceArmsAfterItsIntervalAndAnUnluckyDrawStaysArmed) {
  LoadWorld();
  EnvironmentTrigger& ambience = *Find<EnvironmentTrigger>("Ambience");
  ambience.triggerChance = 0.5f;
  ambience.triggerCount = 0;
  // Seeds whose first draw misses and hits a chance of 0.5.
  uint64_t missSeed = 1, hitSeed = 1;
  while (Random(missSeed).Value() < 0.5f) ++missSeed;
  while (!(Random(hitSeed).Value() < 0.5f)) ++hitSeed;
  const Vector3 inside = ambience.transform().position();
  // 0.3 s falls short of the 0.5 s interval; the 0.4 s added later makes 0.7 s and passes it.
  Seconds(0.3f);
  EXPECT_FALSE(ambience.canTrigger) << "before the interval";
  Random miss(missSeed);
  // The same generator serves the armed entry further down. That entry is certain to miss only if
  // the unarmed one has used up no draw.
  ambience.random = &miss;
  StepOn(inside);
  EXPECT_EQ(ambience.triggeredCounter, 0) << "not armed yet";
  Seconds(0.4f);
  ASSERT_TRUE(ambience.canTrigger);
  StepOn(inside);
  EXPECT_EQ(ambience.triggeredCounter, 0);
  EXPECT_TRUE(ambience.canTrigger) << "an unlucky draw leaves it armed";
  Random hit(hitSeed);
  ambience.random = &hit;
  device->ClearEvents();
  StepOn(inside);
  EXPECT_EQ(ambience.triggeredCounter, 1);
  EXPECT_FALSE(ambience.canTrigger);
  EXPECT_NEAR(ambience.timer, DT, 1e-6f) << "restarted; the frame tick of the entry frame counts";
  EXPECT_EQ(HeardCount("ambient_drip"), 1);
  EXPECT_TRUE(Find<ParticleSystem>("Ambience/Motes")->isPlaying());
}

TEST_F(PiecesTest, EnvironmentParticlesDoNotRestartWhilePlaying) {
  LoadWorld();
  EnvironmentParticles& motes = *Find<EnvironmentParticles>("Ambience/Motes");
  ParticleSystem& system = *motes._particleSystem;
  motes.Play();
  ASSERT_TRUE(system.isPlaying());
  Seconds(0.5f);
  // Play is called again with no frame in between, so a change in the particle count could come
  // only from that call.
  const size_t out = system.particles().size();
  motes.Play();
  EXPECT_EQ(system.particles().size(), out) << "no second burst";
  motes._particleSystem = nullptr;
  // Two calls without a particle system must give one line between them, not one each.
  motes.Play();
  motes.Play();
  EXPECT_EQ(LinesContaining("_particleSystem is not set"), 1);
}

// --- analytics volume -------------------------------------------------------------

TEST_F(PiecesTest, AnalyticsVolumeSendsItsEventOnTheFirstEntryOnly) {
  LoadWorld();
  const Vector3 inside = Object("Stairs")->transform().position();
  StepOn(inside);
  EXPECT_TRUE(Find<OnTriggerAnalyticsLogEvent>("Stairs")->_isTriggered);
  // The flag is set by the time StepOn returns, while the event itself is looked for only after
  // three more frames.
  Tick(3);
  EXPECT_EQ(std::count(analytics->sent.begin(), analytics->sent.end(), "tutorial_before_stairs"), 1);
  StepOn(inside);
  StepOn(inside);
  Tick(3);
  EXPECT_EQ(std::count(analytics->sent.begin(), analytics->sent.end(), "tutorial_before_stairs"), 1);
  EXPECT_EQ(Analytics::Instance()->QueuedCount(), 0u);
}

TEST_F(PiecesTest, AnAnalyticsVolumeNamingNoOperationIsReportedAtLoadAndSendsNothing) {
  LoadWorld();
  GameObject& object = world.CreateObject("Nowhere");
  // The event name is set after the component is added, and the report on activation quotes it, so
  // activation has to come last.
  object.SetActive(false);
  object.transform().SetPosition({-3, 0, -12});
  BoxCollider& volume = object.AddComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.size = {2, 2, 2};
  // The box reaches from 0 to 2 in y and one unit to each side in x and z, so the object's own
  // position, stepped on below, lies on its floor.
  volume.center = {0, 1, 0};
  object.AddComponent<OnTriggerAnalyticsLogEvent>()._eventName = "LogNothingAtAll";
  object.SetActive(true);
  EXPECT_EQ(LinesContaining("'LogNothingAtAll' names no Analytics operation"), 1);
  const size_t lines = logLines.size();
  StepOn({-3, 0, -12});
  Tick(3);
  EXPECT_EQ(std::count(analytics->sent.begin(), analytics->sent.end(), "tutorial_before_stairs"), 0);
  EXPECT_EQ(Analytics::Instance()->QueuedCount(), 0u);
  EXPECT_EQ(LinesContaining("LogNothingAtAll"), 1) << "entering logs nothing more";
  // The log may grow but not shrink: had it been cleared, the count of one line above would prove
  // nothing.
  EXPECT_GE(logLines.size(), lines);
}

TEST_F(PiecesTest, InteractableObjectDoesNothing) {
  LoadWorld();
  GameObject& object = world.CreateObject("Prop");
  InteractableObject& prop = object.AddComponent<InteractableObject>();
  Tick();
  // Despite its name, _transform is compared with the game object itself, not with its Transform.
  EXPECT_EQ(prop._transform.Get(), &object);
  const Vector3 before = object.transform().position();
  prop.Init();
  prop.Interact();
  EXPECT_EQ(object.transform().position(), before);
}

}  // namespace
}  // namespace tv
