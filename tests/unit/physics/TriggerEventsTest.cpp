// Trigger enter/exit: exactly once per entry and per exit, whatever ends the
// overlap, and nothing for volumes a warp jumps over.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "support/AllocationCounter.h"

namespace tv {
namespace {

// A trigger box T (half size 1 at the origin), a second trigger U beside it
// (overlapping T for x in [0.5, 1]), a small sphere P tagged "Player" and a
// character body C, both parked far away.
struct Scene {
  // Ids grow in creation order, so T, U, P, C is also the order in which a step's sorted events
  // name the bodies; the expected strings depend on it.
  Scene() {
    BodyDesc trigger;
    trigger.isTrigger = true;
    trigger.tag = "Plate";
    trigger.userData = 7;
    T = world.AddBox({1, 1, 1}, trigger);
    // The same descriptor is reused, so U keeps isTrigger and userData 7 from T. At x = 2.5 with
    // half size 2 it spans 0.5 to 4.5.
    trigger.position = {2.5f, 0, 0};
    trigger.tag = "Other";
    U = world.AddBox({2, 1, 1}, trigger);

    BodyDesc player;
    player.position = FAR;
    player.tag = "Player";
    player.userData = 42;
    P = world.AddSphere(0.25f, player);

    CharacterBodyDesc character;
    character.position = FAR + Vector3{0, 0, 10};
    character.gravity = 0.0f;
    character.tag = "Player";
    C = world.AddCharacter(character)->Id();

    names = {{T, "T"}, {U, "U"}, {P, "P"}, {C, "C"}};
  }

  void Place(BodyId id, Vector3 position) { world.SetPose(id, position, Quaternion::Identity(), Vector3::One()); }
  void Warp(Vector3 position) { world.FindCharacter(C)->Warp(position); }

  // The events of one step as "enter T P, exit U C".
  std::string StepEvents() {
    std::string out;
    for (const TriggerEvent& e : world.Step(1.0f / 60.0f)) {
      if (!out.empty()) out += ", ";
      out += e.kind == TriggerEventKind::Enter ? "enter " : "exit ";
      // An id missing from the map would get an empty name from operator[] and so show up as a
      // mismatch in the compared string.
      out += names[e.triggerId] + " " + names[e.otherId];
    }
    return out;
  }

  static constexpr Vector3 FAR{0, 0, -50};
  PhysicsWorld world;
  BodyId T, U, P, C;
  std::map<BodyId, std::string> names;
};

struct Frame {
  std::function<void(Scene&)> action;  // before the step
  std::string events;                  // of that step
};

struct TriggerCase {
  std::string name;
  std::vector<Frame> frames;
};

// The sphere's radius is 0.25, so at x = -0.5 it spans -0.75 to -0.25 and ends short of U, while
// at 0.75 it fills exactly the strip from 0.5 to 1 that T and U share.
const Vector3 INSIDE_T{-0.5f, 0, 0};   // in T only
const Vector3 INSIDE_U{3.5f, 0, 0};    // in U only
const Vector3 INSIDE_BOTH{0.75f, 0, 0};
const Vector3 OUTSIDE{-5, 0, 0};
const Vector3 BEYOND{8, 0, 0};  // the far side of both triggers

void Nothing(Scene&) {}

// TouchingBoundingBoxesOnlyIsNoOverlap hangs on exact figures: at (-1.2, 1.2) the sphere's centre
// is 0.2 from T's edge along both x and y, so 0.28 away, more than the radius 0.25, though the
// bounding boxes overlap. At (-1.1, 1.1) the distance is 0.14 and it enters.
const std::vector<TriggerCase> CASES = {
    {"WalkIn",
     {{[](Scene& s) { s.Place(s.P, OUTSIDE); }, ""},
      {[](Scene& s) { s.Place(s.P, {-1.5f, 0, 0}); }, ""},
      {[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) { s.Place(s.P, {-0.4f, 0, 0}); }, ""},
      {Nothing, ""}}},
    {"WalkOut",
     {{[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) { s.Place(s.P, OUTSIDE); }, "exit T P"},
      {Nothing, ""}}},
    {"WalkThroughBothInOrder",
     {{[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) { s.Place(s.P, INSIDE_BOTH); }, "enter U P"},
      {[](Scene& s) { s.Place(s.P, INSIDE_U); }, "exit T P"},
      {[](Scene& s) { s.Place(s.P, BEYOND); }, "exit U P"}}},
    {"JumpFromOneTriggerToTheOtherExitsFirst",
     {{[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) { s.Place(s.P, INSIDE_U); }, "exit T P, enter U P"}}},
    {"EnterBothAtOnceSortedById",
     {{[](Scene& s) { s.Place(s.P, INSIDE_BOTH); }, "enter T P, enter U P"}}},
    {"TouchingBoundingBoxesOnlyIsNoOverlap",
     {{[](Scene& s) { s.Place(s.P, {-1.2f, 1.2f, 0}); }, ""},
      {[](Scene& s) { s.Place(s.P, {-1.1f, 1.1f, 0}); }, "enter T P"}}},
    {"DisableColliderInside",
     {{[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) { s.world.SetEnabled(s.P, false); }, "exit T P"},
      {Nothing, ""},
      {[](Scene& s) { s.world.SetEnabled(s.P, true); }, "enter T P"}}},
    {"DisableTriggerInside",
     {{[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) { s.world.SetEnabled(s.T, false); }, "exit T P"},
      {Nothing, ""},
      {[](Scene& s) { s.world.SetEnabled(s.T, true); }, "enter T P"}}},
    {"EnableTriggerAroundBodyReportsEnter",
     {{[](Scene& s) { s.world.SetEnabled(s.T, false); }, ""},
      {[](Scene& s) { s.Place(s.P, INSIDE_T); }, ""},
      {[](Scene& s) { s.world.SetEnabled(s.T, true); }, "enter T P"}}},
    {"DisableAndEnableWithinOneFrameIsNoChange",
     {{[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) {
         // The world compares overlaps from one step to the next and no step falls between these
         // two calls, so the pair counts as unbroken. Components behave differently: there the
         // exit has been delivered by the time the second call runs.
         s.world.SetEnabled(s.P, false);
         s.world.SetEnabled(s.P, true);
       },
       ""}}},
    {"DisabledBodyMovingInReportsNothing",
     {{[](Scene& s) { s.world.SetEnabled(s.P, false); }, ""},
      {[](Scene& s) { s.Place(s.P, INSIDE_T); }, ""},
      {[](Scene& s) { s.Place(s.P, OUTSIDE); }, ""}}},
    {"RemoveBodyInside",
     {{[](Scene& s) { s.Place(s.P, INSIDE_T); }, "enter T P"},
      {[](Scene& s) { s.world.Remove(s.P); }, "exit T P"},
      {Nothing, ""}}},
    {"RemoveTriggerInside",
     {{[](Scene& s) { s.Place(s.P, INSIDE_BOTH); }, "enter T P, enter U P"},
      {[](Scene& s) { s.world.Remove(s.T); }, "exit T P"},
      {Nothing, ""}}},
    {"RemoveCharacterInside",
     {{[](Scene& s) { s.Warp(INSIDE_T); }, "enter T C"},
      {[](Scene& s) { s.world.Remove(s.C); }, "exit T C"}}},
    {"TwoTriggersOverlappingNeverReportEachOther",
     {{Nothing, ""},
      {[](Scene& s) { s.Place(s.U, {0, 0, 0}); }, ""},
      {[](Scene& s) { s.world.SetEnabled(s.U, false); }, ""},
      {[](Scene& s) { s.world.SetEnabled(s.U, true); }, ""}}},
    {"WarpIntoAndOutOf",
     {{[](Scene& s) { s.Warp(OUTSIDE); }, ""},
      {[](Scene& s) { s.Warp(INSIDE_T); }, "enter T C"},
      {Nothing, ""},
      {[](Scene& s) { s.Warp(OUTSIDE); }, "exit T C"}}},
    {"WarpAcrossBothTriggersReportsNothing",
     {{[](Scene& s) { s.Warp(OUTSIDE); }, ""},
      {[](Scene& s) { s.Warp(BEYOND); }, ""},
      {[](Scene& s) { s.Warp(OUTSIDE); }, ""}}},
    {"WarpFromOneTriggerAcrossToTheOther",
     {{[](Scene& s) { s.Warp(INSIDE_T); }, "enter T C"},
      {[](Scene& s) { s.Warp(BEYOND); }, "exit T C"},
      {[](Scene& s) { s.Warp(INSIDE_U); }, "enter U C"}}},
    {"CharacterWithCollisionOffLeaves",
     {{[](Scene& s) { s.Warp(INSIDE_T); }, "enter T C"},
      {[](Scene& s) { s.world.FindCharacter(s.C)->SetCollisionEnabled(false); }, "exit T C"},
      {[](Scene& s) { s.world.FindCharacter(s.C)->SetCollisionEnabled(true); }, "enter T C"}}},
    {"CharacterWalksInOnce",
     {{[](Scene& s) { s.Warp({-2, 0, 0}); }, ""},
      {[](Scene& s) {
         // Thirty moves of 1/60 s at 2 m/s cover 1 m, from x = -2 to -1, which brings the body's
         // front into T. Only one step follows, so the thirty moves yield a single enter, and the
         // further move in the next entry yields none.
         for (int i = 0; i < 30; ++i) s.world.FindCharacter(s.C)->Move({2, 0, 0}, 1.0f / 60.0f);
       },
       "enter T C"},
      {[](Scene& s) { s.world.FindCharacter(s.C)->Move({2, 0, 0}, 1.0f / 60.0f); }, ""}}},
    {"MovingTheTriggerOntoTheBody",
     {{[](Scene& s) { s.Place(s.P, OUTSIDE); }, ""},
      {[](Scene& s) { s.Place(s.T, OUTSIDE); }, "enter T P"},
      {[](Scene& s) { s.Place(s.T, {0, 0, 0}); }, "exit T P"}}},
};

class TriggerEventsTest : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerEventsTest, EventsPerStep) {
  Scene scene;
  const auto& frames = GetParam().frames;
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i].action(scene);
    EXPECT_EQ(scene.StepEvents(), frames[i].events) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerEventsTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

TEST(TriggerEvents, CarryTagAndUserDataAlsoForARemovedBody) {
  Scene s;
  s.Place(s.P, INSIDE_T);
  // A step of zero length still compares overlaps, so a test that only needs pairs can let no time
  // pass.
  auto enter = s.world.Step(0.0f);
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_EQ(enter[0].otherTag, "Player");
  EXPECT_EQ(enter[0].otherUserData, 42u);
  EXPECT_EQ(enter[0].triggerUserData, 7u);

  // Renames after the enter so that the exit can show which tag it carries: the one held at
  // removal, not the one seen on entering.
  s.world.SetTag(s.P, "Renamed");
  s.world.Remove(s.P);
  // The body is gone at once, but its exit waits for the next step. Whoever receives that event
  // has to rely on its fields, because the id no longer leads to a body.
  EXPECT_FALSE(s.world.Exists(s.P));
  auto exit = s.world.Step(0.0f);
  ASSERT_EQ(exit.size(), 1u);
  EXPECT_EQ(exit[0].kind, TriggerEventKind::Exit);
  EXPECT_EQ(exit[0].otherId, s.P);
  EXPECT_EQ(exit[0].otherTag, "Renamed");
  EXPECT_EQ(exit[0].otherUserData, 42u);
}

// Neither body ever moves: a plain box created inside the trigger, spanning x 0.3 to 0.7, enters
// in the first step, so an overlap present from the start counts as an entry.
TEST(TriggerEvents, StaticColliderInsideATriggerSetsItOff) {
  PhysicsWorld world;
  BodyDesc trigger;
  trigger.isTrigger = true;
  BodyId t = world.AddBox({1, 1, 1}, trigger);
  BodyDesc crate;
  crate.position = {0.5f, 0, 0};
  BodyId c = world.AddBox({0.2f, 0.2f, 0.2f}, crate);
  auto events = world.Step(0.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].triggerId, t);
  EXPECT_EQ(events[0].otherId, c);
}

TEST(TriggerEvents, RotatedTriggerUsesItsShapeNotItsBoundingBox) {
  PhysicsWorld world;
  BodyDesc trigger;
  trigger.isTrigger = true;
  trigger.rotation = Quaternion::AngleAxis(45.0f, Vector3::Up());
  world.AddBox({1, 1, 1}, trigger);
  BodyDesc probe;
  // Inside the axis-aligned bounding box (half width ~1.41) but outside the
  // turned box (its faces are 1 from the centre along the diagonals).
  probe.position = {0.9f, 0, 0.9f};
  // Along the diagonal the centre is 0.9 * 1.414 = 1.27 out, and with the radius taken off still
  // 1.17, beyond the face at 1.
  BodyId p = world.AddSphere(0.1f, probe);
  EXPECT_TRUE(world.Step(0.0f).empty());
  // On the x axis the turned box reaches out to 1.41. The centre at 1.2 projects to 1.2 * 0.707 =
  // 0.85 on the face normals, below 1, so it is inside.
  world.SetPose(p, {1.2f, 0, 0}, Quaternion::Identity(), Vector3::One());
  EXPECT_EQ(world.Step(0.0f).size(), 1u);
}

TEST(TriggerEvents, MeshTriggerDetectsTheCharacter) {
  PhysicsWorld world;
  BodyDesc trigger;
  trigger.isTrigger = true;
  // A floor-sized square of two triangles.
  BodyId t = world.AddStaticMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3}, trigger);
  CharacterBodyDesc desc;
  desc.position = {0, 5, 0};
  desc.gravity = 0.0f;
  CharacterBody* c = world.AddCharacter(desc);
  EXPECT_TRUE(world.Step(0.0f).empty());
  // The square is a surface at y = 0 without thickness, so the enter comes from the body reaching
  // that plane, not from being enclosed by a volume.
  c->Warp({0, 0.5f, 0});
  auto events = world.Step(0.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].triggerId, t);
  EXPECT_EQ(events[0].otherId, c->Id());
}

// Events name bodies by id even after removal, so a reused id could let a late exit be taken for
// one about the new body. Ids that only grow also keep the sorted order equal to the creation
// order.
TEST(TriggerEvents, IdsAreNeverReused) {
  PhysicsWorld world;
  BodyId a = world.AddSphere(1, {});
  world.Remove(a);
  BodyId b = world.AddSphere(1, {});
  EXPECT_NE(a, NO_BODY);
  EXPECT_GT(b, a);
  EXPECT_FALSE(world.Exists(a));
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// Steady frames with bodies resting in triggers (and the character, whose
// pairs are tested every step) allocate nothing; the pair lists keep their
// storage from frame to frame.
TEST(TriggerEvents, SteadyStepsAllocateNothing) {
  if (!test::AllocationCounter::Available()) GTEST_SKIP() << "no allocation counter under ASan";
  Scene s;
  s.Place(s.P, INSIDE_BOTH);
  s.Warp(INSIDE_T);
  // P was placed in both triggers before C was warped, yet T C comes ahead of U P: events are
  // sorted by trigger id first and by the other id second.
  EXPECT_EQ(s.StepEvents(), "enter T P, enter T C, enter U P");
  // Warm-up steps let the lists reach their lasting size before counting starts.
  for (int i = 0; i < 3; ++i) s.world.Step(1.0f / 60.0f);
  test::AllocationCounter counter;
  // Calls Step directly because StepEvents builds strings, whose allocations could be counted too.
  for (int i = 0; i < 10; ++i) s.world.Step(1.0f / 60.0f);
  EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
}  // namespace tv
