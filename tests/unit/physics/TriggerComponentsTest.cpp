// Trigger callbacks through components: once per entry and per exit,
// whatever ends the overlap (movement, disabling, deactivating, destroying
// either side), and nothing for volumes a warp jumps over.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsComponentTestUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace tv::test {
namespace {

// T: trigger box x in [-1, 1]; U: trigger box x in [0.5, 4.5] (overlapping T
// for x in [0.5, 1]); both y, z in [-1, 1]. P: the player (capsule radius
// 0.35, centre 0.9 above the feet), parked far away. S: a small sphere
// collider moved by its transform.
const Vector3 FEET_INSIDE_T{-0.5f, -0.9f, 0};
// The feet are at y = -0.9 so that the capsule centre, 0.9 higher, is level with both trigger
// centres. With radius 0.35 the capsule here spans x 0.4 to 1.1 and reaches into T (up to 1) and U
// (from 0.5); at x = -0.5 it ends at -0.15, short of U.
const Vector3 FEET_INSIDE_BOTH{0.75f, -0.9f, 0};
const Vector3 FEET_INSIDE_U{3.5f, -0.9f, 0};
const Vector3 FEET_OUTSIDE{-5, -0.9f, 0};
const Vector3 FEET_BEYOND{8, -0.9f, 0};
const Vector3 FAR{0, 0, -50};

class Room;
struct Frame {
  std::function<void(Room&)> action;  // before the frame
  // Joined in delivery order and compared once, after all frames of the entry have run; an empty
  // string demands that nothing was delivered.
  std::string events;                 // delivered during the action and the frame
  int frames = 1;
};
struct TriggerCase {
  std::string name;
  std::vector<Frame> frames;
};

class Room : public PhysicsHarness {
 public:
  // The two triggers overlap each other from the start, and the player and the sphere are parked
  // tens of units away from both, so a fresh room has nothing to report.
  Room() {
    T = &MakeTrigger("T", {0, 0, 0}, {2, 2, 2});
    U = &MakeTrigger("U", {2.5f, 0, 0}, {4, 2, 2});
    P = &MakePlayer(FAR);
    GameObject& s = world.CreateObject("S");
    s.transform().SetPosition(FAR + Vector3{0, 0, 10});
    S = &s.AddComponent<SphereCollider>();
    S->radius = 0.25f;
    S->Refresh();
  }
  // The recorder goes on before anything a test adds later; the callback test relies on T's
  // recorder hearing an event ahead of a component added afterwards.
  BoxCollider& MakeTrigger(const char* name, Vector3 position, Vector3 size) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<TriggerRecorder>();
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    box.Refresh();
    return box;
  }
  BoxCollider* T = nullptr;
  BoxCollider* U = nullptr;
  FirstPersonController* P = nullptr;
  SphereCollider* S = nullptr;
};

void WarpTo(Room& r, Vector3 feet) { r.P->Warp(feet); }
std::function<void(Room&)> Warp(Vector3 feet) {
  return [feet](Room& r) { WarpTo(r, feet); };
}
void Nothing(Room&) {}

class TriggerTable : public ::testing::TestWithParam<TriggerCase> {};

// Runs one case as a timeline in a fresh room. Events() empties the journal as it reads it, so an
// entry is compared only with what was delivered since the previous read, and the first read
// proves that the untouched room is silent.
TEST_P(TriggerTable, EventsPerFrame) {
  Room room;
  room.Tick();
  ASSERT_EQ(room.Events(), "");
  int index = 0;
  for (const Frame& f : GetParam().frames) {
    f.action(room);
    room.Tick(f.frames);
    EXPECT_EQ(room.Events(), f.events) << "frame " << index;
    ++index;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerTable,
    ::testing::Values(
        TriggerCase{"WalkInStayWalkOut",
                    {{Warp(FEET_OUTSIDE), ""},
                     // 3 m/s to the right for 1.5 s: from x = -5 to -0.5 (inside T only).
                     {[](Room& r) { r.P->SetMoveInput({1, 0}); }, "T.enter P", 90},
                     {[](Room& r) { r.P->SetMoveInput({0, 0}); }, "", 10},
                     {[](Room& r) { r.P->SetMoveInput({-1, 0}); }, "T.exit P", 90},
                     {[](Room& r) { r.P->SetMoveInput({0, 0}); }, ""}}},
        TriggerCase{"ColliderMovedByItsTransform",
                    {{[](Room& r) { r.S->transform().SetPosition({-0.5f, 0, 0}); }, "T.enter S"},
                     {[](Room& r) { r.S->transform().SetPosition({-3, 0, 0}); }, "T.exit S"}}},
        TriggerCase{"DisableTriggerInsideExitsAtOnceEnableEntersAgain",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) {
                        r.T->SetEnabled(false);
                        // Reading the journal inside the action proves that the exit was delivered
                        // synchronously. The read also drains it, which is why the entry itself
                        // expects an empty string.
                        EXPECT_EQ(r.Events(), "T.exit P") << "the exit comes before SetEnabled returns";
                      },
                      ""},
                     {Nothing, ""},
                     {[](Room& r) { r.T->SetEnabled(true); }, "T.enter P"}}},
        TriggerCase{"DisableAndEnableInOneFrameStillReportsBoth",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) {
                        // The exit is delivered by SetEnabled itself, so switching back on before
                        // the frame cannot cancel it, and the frame then finds the overlap anew.
                        // The bare PhysicsWorld, which compares from step to step, reports nothing
                        // for the same two calls.
                        r.T->SetEnabled(false);
                        r.T->SetEnabled(true);
                      },
                      "T.exit P, T.enter P"}}},
        TriggerCase{"DeactivateTriggerObjectInside",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) { r.T->gameObject().SetActive(false); }, "T.exit P"},
                     {Warp(FEET_OUTSIDE), ""},
                     {Warp(FEET_INSIDE_T), ""},
                     {[](Room& r) { r.T->gameObject().SetActive(true); }, "T.enter P"}}},
        TriggerCase{"DeactivatePlayerInside",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) { r.P->gameObject().SetActive(false); }, "T.exit P"},
                     {[](Room& r) { r.P->gameObject().SetActive(true); }, "T.enter P"}}},
        TriggerCase{"PlayerWithControlsOffIsStillACollider",
                    {{[](Room& r) {
                        // Neither switch takes the body out of the world: the warp still moves it
                        // and T still reports it.
                        r.P->SetControlsEnabled(false);
                        r.P->SetEnabled(false);
                        WarpTo(r, FEET_INSIDE_T);
                      },
                      "T.enter P"},
                     {Warp(FEET_OUTSIDE), "T.exit P"}}},
        TriggerCase{"DeactivatePlayerWhileItsComponentIsDisabled",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) {
                        // The component is already disabled when the object goes inactive, so the
                        // exit has to come from the object's change of state. It stays disabled in
                        // the next entry too, where reactivating the object alone brings the enter
                        // back.
                        r.P->SetEnabled(false);
                        r.P->gameObject().SetActive(false);
                      },
                      "T.exit P"},
                     {[](Room& r) { r.P->gameObject().SetActive(true); }, "T.enter P"}}},
        TriggerCase{"DestroyPlayerInside",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) { Destroy(r.P->gameObject()); }, "T.exit P"},
                     {Nothing, ""}}},
        TriggerCase{"DestroyTriggerInside",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) { Destroy(r.T->gameObject()); }, "T.exit P"},
                     {Warp(FEET_OUTSIDE), ""}}},
        TriggerCase{"DestroyTriggerColliderOnly",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) { Destroy(*r.T); }, "T.exit P"},
                     {Warp(FEET_OUTSIDE), ""}}},
        TriggerCase{"TwoOverlappingTriggers",
                    {{Warp(FEET_INSIDE_BOTH), "T.enter P, U.enter P"},
                     {Warp(FEET_INSIDE_U), "T.exit P"},
                     {Warp(FEET_INSIDE_BOTH), "T.enter P"},
                     {Warp(FEET_OUTSIDE), "T.exit P, U.exit P"}}},
        TriggerCase{"WarpAcrossBothTriggersReportsNothing",
                    {{Warp(FEET_OUTSIDE), ""}, {Warp(FEET_BEYOND), ""}, {Warp(FEET_OUTSIDE), ""}}},
        TriggerCase{"WarpIntoAndOutOf",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {Warp(FEET_INSIDE_U), "T.exit P, U.enter P"},
                     {Warp(FEET_BEYOND), "U.exit P"}}},
        TriggerCase{"MovingTheTransformWarpsToo",
                    {{[](Room& r) { r.P->transform().SetPosition(FEET_BEYOND); }, ""},
                     {[](Room& r) { r.P->transform().SetPosition(FEET_INSIDE_U); }, "U.enter P"}}},
        TriggerCase{"ResizingKeepsAnOverlapSilentAndShrinkingAwayExits",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     {[](Room& r) { r.T->size = {2.5f, 2, 2}; }, ""},
                     {[](Room& r) { r.T->center = {0.6f, 0, 0}; }, ""},
                     {[](Room& r) { r.T->size = {0.5f, 2, 2}; }, "T.exit P"}}},
        TriggerCase{"TurningIntoASolidEndsTheOverlap",
                    {{Warp(FEET_INSIDE_T), "T.enter P"},
                     // ...and a solid inside U now sets U off.
                     {[](Room& r) { r.T->isTrigger = false; }, "T.exit P, U.enter T"}}}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return info.param.name; });

// A callback that switches the other side off ends the pair once, and the
// batch does not report it again.
class Deactivator : public Component {
 protected:
  // Logs before switching the other object off, because SetActive(false) delivers the exits before
  // it returns; the other order would put them ahead of this enter in the journal.
  void OnTriggerEnter(GameObject& other) override {
    TriggerJournal().push_back(gameObject().name + ".enter " + other.name);
    other.SetActive(false);
  }
  void OnTriggerExit(GameObject& other) override { TriggerJournal().push_back(gameObject().name + ".exit " + other.name); }
};

TEST(TriggerCallbacks, CallbackDeactivatingTheOtherSideEndsThePairOnce) {
  Room room;
  // T now has two listeners, so one enter and one exit give two journal lines each.
  room.T->gameObject().AddComponent<Deactivator>();
  room.P->Warp(FEET_INSIDE_BOTH);
  room.Tick();
  // T's recorder, then T's deactivator (which turns the player off: exits
  // for T now), then U never sees the player enter.
  EXPECT_EQ(room.Events(), "T.enter P, T.enter P, T.exit P, T.exit P");
  room.Tick(2);
  EXPECT_EQ(room.Events(), "");
  // An empty journal would also fit a pair that is kept but silent; the count shows that the pairs
  // are gone.
  EXPECT_EQ(room.physics->OverlapCount(), 0u);
}

TEST(TriggerCallbacks, DisabledComponentsGetNothing) {
  Room room;
  room.T->gameObject().GetComponent<TriggerRecorder>()->SetEnabled(false);
  room.P->Warp(FEET_INSIDE_T);
  room.Tick();
  EXPECT_EQ(room.Events(), "");
  // The pair is tracked although no callback ran: disabling the component mutes it and leaves the
  // overlap in place.
  EXPECT_EQ(room.physics->OverlapCount(), 1u);
}

TEST(TriggerCallbacks, CollidersLiveBeforeTheSystemGetBodiesOnInstall) {
  Room room;
  room.P->Warp(FEET_INSIDE_T);
  room.Tick();
  EXPECT_EQ(room.Events(), "T.enter P");
  // Destroys the system while the colliders live on. They fall back to NO_BODY, and the last
  // comparison also shows that no exit was delivered for the pair that was open.
  room.physics.reset();
  EXPECT_EQ(room.T->bodyId(), NO_BODY);
  room.physics = PhysicsSystem::Install(room.world);
  ASSERT_NE(room.physics, nullptr);
  EXPECT_NE(room.T->bodyId(), NO_BODY);
  EXPECT_NE(room.P->bodyId(), NO_BODY);
  room.Tick();
  EXPECT_EQ(room.Events(), "T.enter P") << "a new system starts with nothing reported";
}

TEST(TriggerCallbacks, SecondInstallIsRefused) {
  Room room;
  std::vector<std::string> lines;
  log::SetCapture(&lines);
  EXPECT_EQ(PhysicsSystem::Install(room.world), nullptr);
  // Ends the capture before the first ASSERT, which returns from the test on failure and would
  // otherwise leave the log pointing at a local vector that is gone.
  log::SetCapture(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("already installed"), std::string::npos);
  EXPECT_EQ(PhysicsSystem::Of(room.world), room.physics.get());
}

}  // namespace
}  // namespace tv::test
